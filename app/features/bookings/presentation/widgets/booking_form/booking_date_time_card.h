#pragma once

// The booking form's days and times: the start day and time and, for a hotel
// stay, the end day and time ("Check-in & Check-out Schedules"), otherwise the
// length drop-down ("Date & Time Selection"). Each day or time is a field that
// opens its picker; the form owns the values and shows them through show().

#include "features/bookings/presentation/widgets/booking_form/booking_form_panel.h"

#include <QDate>
#include <QTime>

#include <functional>

class ChoiceFormField;
class Form;
class TouchField;

class BookingDateTimeCard : public BookingFormPanel {
 public:
  struct Actions {
    std::function<void()> pickStartDate, pickStartTime, pickEndDate, pickEndTime;
    std::function<void(int)> durationChanged;
  };
  BookingDateTimeCard(Form* form, bool isHotel, int durationMinutes, bool isDark, Actions actions,
                      QWidget* parent = nullptr);

  void show(QDate startDate, QTime startTime, QDate endDate, QTime endTime);

  [[nodiscard]] TouchField* startDateField() const { return m_startDate; }
  [[nodiscard]] TouchField* startTimeField() const { return m_startTime; }
  // None but for a hotel stay.
  [[nodiscard]] TouchField* endDateField() const { return m_endDate; }
  [[nodiscard]] TouchField* endTimeField() const { return m_endTime; }
  // None for a hotel stay.
  [[nodiscard]] ChoiceFormField* durationChoice() const { return m_duration; }

  // "Fri, 3 May 2024" and "9:00 AM".
  [[nodiscard]] static QString dayText(QDate day);
  [[nodiscard]] static QString timeText(QTime time);

 private:
  TouchField* m_startDate = nullptr;
  TouchField* m_startTime = nullptr;
  TouchField* m_endDate = nullptr;
  TouchField* m_endTime = nullptr;
  ChoiceFormField* m_duration = nullptr;
};
