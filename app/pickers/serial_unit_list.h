#pragma once

// The serial picker's list: a model of the shown units (with the units carried
// in that the back end no longer holds, tagged, at the top) over the picker's
// selection, and the delegate that paints a row in either of the picker's looks.

#include "features/grn/data/models/grn_serial_entry.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class SerialSelection;

class SerialUnitListModel : public QAbstractListModel {
 public:
  enum Role { SelectedRole = Qt::UserRole + 1, StaleRole };

  // A row of the list: a unit, and whether it was carried in but is not in stock.
  struct Row {
    GrnSerialEntry unit;
    bool stale = false;
  };

  SerialUnitListModel(const SerialSelection* selection, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void setRows(QList<Row> rows);
  // The selection changed: every row's tick is read again.
  void selectionChanged();
  [[nodiscard]] const Row* at(int row) const;
  // The row of the unit, or -1.
  [[nodiscard]] int rowOf(const GrnSerialEntry& unit) const;

 private:
  const SerialSelection* m_selection;
  QList<Row> m_rows;
};

class SerialUnitDelegate : public QStyledItemDelegate {
 public:
  // Unit cards with a tick box and "Status: IN STOCK"; or serial rows with a
  // check circle, the "Unit Serial / IMEI" caption and a tag, between dividers.
  enum class Look { unitCards, serialRows };
  static constexpr int kCardHeight = 64;
  static constexpr int kCardGap = 8;
  static constexpr int kRowHeight = 60;

  SerialUnitDelegate(Look look, bool isDark, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paintCard(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void paintRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;

  Look m_look;
  bool m_dark;
};
