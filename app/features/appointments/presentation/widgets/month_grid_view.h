#pragma once

// The appointments screen's month view (the calendars' month): up to three
// dots under a day in the status colours of its first appointments, and the
// picked day's appointments as cards beside or below the month.

#include "core/utils/growing_list.h"
#include "shared/widgets/calendar_month_view.h"

class AppointmentListModel;
struct AppointmentModel;
struct AppointmentState;

class MonthGridView : public CalendarMonthView {
  Q_OBJECT

 public:
  MonthGridView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~MonthGridView() override;

  void setState(const AppointmentState& state);

  [[nodiscard]] AppointmentListModel* dayModel() const { return m_dayModel; }

 signals:
  void opened(const AppointmentModel& appointment);

 protected:
  int fillDay(QDate day) override;
  [[nodiscard]] QString emptyDayText(QDate day) const override;

 private:
  GrowingList<AppointmentModel> m_held;  // shared with the list state, not copied
  AppointmentListModel* m_dayModel;
};
