#pragma once

// The bookings screen's agenda (the calendars' agenda): the loaded bookings as
// painted cards in list order, the progress row last while a further page
// loads, and near the list's end a request for the next page. The ring shows
// while a first load runs with nothing held (a reload keeps the cards shown);
// with nothing held, a failed load shows its error with "Retry", and an empty
// list "No bookings found".

#include "shared/widgets/calendar_agenda_view.h"

class BookingListModel;
struct BookingModel;
struct BookingState;

class BookingAgendaView : public CalendarAgendaView {
  Q_OBJECT

 public:
  BookingAgendaView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);

  void setState(const BookingState& state);

  [[nodiscard]] BookingListModel* listModel() const { return m_model; }

 signals:
  void opened(const BookingModel& booking);

 private:
  BookingListModel* m_model;
};
