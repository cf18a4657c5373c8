#pragma once

// The register's list: the cheques shown, numbered from the count down to 1,
// and ChequeCard, the delegate that paints each one as a card (number, type
// arrow, "Chq #", amount; party; bank and due day; the status badge and, for a
// grandfathered pending cheque, "Pending Realization").

#include "features/cheques/data/models/cheque_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class ChequeListModel : public QAbstractListModel {
 public:
  enum Role { RowNumberRole = Qt::UserRole + 1, IdRole };

  explicit ChequeListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setCheques(QList<ChequeModel> cheques);
  [[nodiscard]] const ChequeModel& chequeAt(int row) const { return m_cheques.at(row); }
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<ChequeModel> m_cheques;
};

struct ChequeCardStyle {
  bool isDark = false;
  QString currencyCode = QStringLiteral("LKR");
};

class ChequeCard : public QStyledItemDelegate {
 public:
  static constexpr int kCardHeight = 104;

  explicit ChequeCard(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void setStyle(ChequeCardStyle style) { m_style = std::move(style); }

  // The texts a card shows, for its accessible name and for tests.
  [[nodiscard]] static QString amountText(const ChequeModel& c, const QString& currencyCode);
  [[nodiscard]] static QString dueLine(const ChequeModel& c);
  [[nodiscard]] static bool showsPendingRealization(const ChequeModel& c);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ChequeCardStyle m_style;
};
