#pragma once

// The appointments screen's day view (the calendars' day): the day's
// appointments as blocks in its hours, each a button named after the
// appointment's title, type, time, customer, status and length.

#include "features/appointments/data/models/appointment_model.h"

#include "core/utils/growing_list.h"
#include "shared/utils/calendar_layout.h"
#include "shared/widgets/calendar_day_view.h"

#include <memory>

class DayTimelineDelegate;
struct AppointmentState;

using AppointmentLayoutItem = calendar_layout::LayoutItem<AppointmentModel>;

class DayTimelineView : public CalendarDayView {
  Q_OBJECT

 public:
  DayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~DayTimelineView() override;

  void setState(const AppointmentState& state);

  [[nodiscard]] const QList<AppointmentLayoutItem>& items() const { return m_items; }

 signals:
  void opened(const AppointmentModel& appointment);

 protected:
  QList<TimelineBlock> layoutDay(QDate day) override;

 private:
  GrowingList<AppointmentModel> m_held;  // shared with the list state, not copied
  QList<AppointmentLayoutItem> m_items;
  std::unique_ptr<DayTimelineDelegate> m_blocks;
};
