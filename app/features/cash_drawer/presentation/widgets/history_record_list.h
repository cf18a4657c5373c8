#pragma once

// The record cards of the reconciliation history, painted on a FitListView
// (one row each, a fixed height): the status tile, the drawer date with the
// shift and branch badges, counted against expected cash, who reconciled it,
// and the variance pill with "View Details". The whole card opens the record.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include <QStyledItemDelegate>

// The records with the business currency's code (in the symbol's place).
class HistoryRecordModel : public DrawerListModel<DrawerEODHistoryItem> {
 public:
  using DrawerListModel::DrawerListModel;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  // The lines a card shows, in order (what assistive technology reads).
  [[nodiscard]] static QStringList cardTexts(const DrawerEODHistoryItem& record, const QString& currencyCode);
};

class HistoryRecordDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kRowHeight = 96;  // the card and the gap under it

  HistoryRecordDelegate(const HistoryRecordModel* model, bool isDark, QObject* parent);
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const HistoryRecordModel* m_model;
  bool m_dark;
};
