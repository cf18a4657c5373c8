#pragma once

// The bookings screen's day view (the calendars' day): the day's bookings as
// blocks in its hours (their start in Sri Lanka time, their end by their
// length), each a button named after the booking's title, category, times,
// resource, customer, status and length.

#include "features/bookings/data/models/booking_model.h"

#include "core/utils/growing_list.h"
#include "shared/utils/calendar_layout.h"
#include "shared/widgets/calendar_day_view.h"

#include <memory>

class DayTimelineDelegate;
struct BookingState;

using BookingLayoutItem = calendar_layout::LayoutItem<BookingModel>;

class BookingDayTimelineView : public CalendarDayView {
  Q_OBJECT

 public:
  BookingDayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~BookingDayTimelineView() override;

  void setState(const BookingState& state);

  [[nodiscard]] const QList<BookingLayoutItem>& items() const { return m_items; }

 signals:
  void opened(const BookingModel& booking);

 protected:
  QList<TimelineBlock> layoutDay(QDate day) override;

 private:
  GrowingList<BookingModel> m_held;  // shared with the list state, not copied
  QList<BookingLayoutItem> m_items;
  std::unique_ptr<DayTimelineDelegate> m_blocks;
};
