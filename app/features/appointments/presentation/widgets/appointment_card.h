#pragma once

// One appointment as a card, painted: a 4 px bar in the status colour at the
// left, a date block (the day over the month's short name) on a tint of it, the
// title, the type with its icon and the time, the customer when the record
// holds one, and at the right the status pill over the length. The agenda and
// the month view's day panel draw their rows with it, the agenda's progress row
// last.

#include <QStyledItemDelegate>

class QPainter;
struct AppointmentModel;

class AppointmentCard : public QStyledItemDelegate {
 public:
  explicit AppointmentCard(bool isDark, QObject* parent = nullptr);

  static constexpr int kHeight = 84;  // without a customer line, the gap included
  static constexpr int kCustomerLineHeight = 20;

  [[nodiscard]] static int heightOf(const AppointmentModel& appointment);
  static void paintCard(QPainter& p, const QRect& row, const AppointmentModel& appointment, bool isDark, bool hovered,
                        bool focused);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};
