#pragma once

// The appointments screen's agenda (the calendars' agenda): the loaded
// appointments as painted cards in list order, the progress row last while a
// further page loads, and near the list's end a request for the next page.
// While a load runs, only the progress ring; with nothing held, the load's
// failure with "Retry", or "No Appointments Yet".

#include "shared/widgets/calendar_agenda_view.h"

class AppointmentListModel;
struct AppointmentModel;
struct AppointmentState;

class AgendaListView : public CalendarAgendaView {
  Q_OBJECT

 public:
  AgendaListView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);

  void setState(const AppointmentState& state);

  [[nodiscard]] AppointmentListModel* listModel() const { return m_model; }

 signals:
  void opened(const AppointmentModel& appointment);

 private:
  AppointmentListModel* m_model;
};
