#pragma once

// One booking as a card, painted: a 4 px bar in the status colour at the left,
// a date block (the day over the month's short name) on a tint of it, the
// title, the category with its icon and the start and end, the resource in
// italics and the customer when the record holds them, and at the right the
// status pill over the length. Days and times are Sri Lanka time. The agenda
// and the month view's day panel draw their rows with the delegate (the
// agenda's progress row last); a screen that shows one booking alone uses the
// button, which paints the same card and opens it by a click, Return or Space.

#include <QAbstractButton>
#include <QStyledItemDelegate>

#include <memory>

class QPainter;
struct BookingModel;

class BookingCard : public QStyledItemDelegate {
 public:
  explicit BookingCard(bool isDark, QObject* parent = nullptr);

  static constexpr int kHeight = 84;  // the title and the category line, the gap included
  static constexpr int kLineHeight = 20;

  [[nodiscard]] static int heightOf(const BookingModel& booking);
  static void paintCard(QPainter& p, const QRect& row, const BookingModel& booking, bool isDark, bool hovered,
                        bool focused);

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool m_dark;
};

class BookingCardButton : public QAbstractButton {
 public:
  BookingCardButton(const BookingModel& booking, bool isDark, QWidget* parent = nullptr);
  ~BookingCardButton() override;

  [[nodiscard]] const BookingModel& booking() const;
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Held;
  std::unique_ptr<Held> m_held;
  bool m_dark;
};
