#pragma once

// The bookings screen's month view (the calendars' month): up to three dots
// under a day in the status colours of its first bookings, and the picked
// day's bookings as cards beside or below the month ("Select a day" while none
// is picked). A booking belongs to the Sri Lanka day of its start.

#include "core/utils/growing_list.h"
#include "shared/widgets/calendar_month_view.h"

class BookingListModel;
struct BookingModel;
struct BookingState;

class BookingMonthGridView : public CalendarMonthView {
  Q_OBJECT

 public:
  BookingMonthGridView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~BookingMonthGridView() override;

  void setState(const BookingState& state);

  [[nodiscard]] BookingListModel* dayModel() const { return m_dayModel; }

 signals:
  void opened(const BookingModel& booking);

 protected:
  int fillDay(QDate day) override;
  [[nodiscard]] QString emptyDayText(QDate day) const override;

 private:
  GrowingList<BookingModel> m_held;  // shared with the list state, not copied
  BookingListModel* m_dayModel;
};
