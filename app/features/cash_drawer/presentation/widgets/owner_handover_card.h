#pragma once

// The owner's handovers as painted cards, one delegate for both lists: the
// source chip ("SAFE (Path A)" in blue, anything else "TILL (Path B)" in
// orange) and branch, the status badge (red while waiting, green when accepted,
// amber otherwise), the number and cashier, the amount in the business
// currency, the time, and on a waiting card an amber outline and "Tap to Count
// & Acknowledge →".

#include "features/cash_drawer/data/models/owner_handover_model.h"
#include "features/cash_drawer/presentation/widgets/drawer_list_model.h"

#include <QStyledItemDelegate>

class OwnerHandoverListModel : public DrawerListModel<OwnerHandoverModel> {
 public:
  OwnerHandoverListModel(bool waiting, QObject* parent) : DrawerListModel(parent), m_waiting(waiting) {}
  void setHandovers(QList<OwnerHandoverModel> handovers, QString currencySymbol) {
    setRows(std::move(handovers), std::move(currencySymbol));
  }
  [[nodiscard]] bool isWaiting() const { return m_waiting; }
  // DisplayRole and AccessibleTextRole: the card's texts in reading order.
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

  // What a card shows.
  [[nodiscard]] static QString sourceText(const OwnerHandoverModel& handover);
  [[nodiscard]] static QString branchText(const OwnerHandoverModel& handover);
  [[nodiscard]] static QString cashierText(const OwnerHandoverModel& handover);
  [[nodiscard]] QString amountText(const OwnerHandoverModel& handover) const;
  // "Mar 08, 2026 · 1:45 AM"; empty without a time.
  [[nodiscard]] static QString timeText(const OwnerHandoverModel& handover);

 private:
  bool m_waiting;
};

class OwnerHandoverCardDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kWaitingHeight = 164;  // a 12 px gap included
  static constexpr int kAnsweredHeight = 124;

  OwnerHandoverCardDelegate(const OwnerHandoverListModel* model, bool isDark, QObject* parent);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const OwnerHandoverListModel* m_model;
  bool m_dark;
};
