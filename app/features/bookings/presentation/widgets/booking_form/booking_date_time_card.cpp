/*
 * Builds the schedule part of the booking form as rows of touch fields, with a duration drop-down
 * for non-hotel bookings. A touch field only asks for its picker through an action; its text
 * changes when the owner calls show(). The duration is different: its field holds its own value,
 * is registered with the form and reports each valid edit in minutes.
 */
#include "features/bookings/presentation/widgets/booking_form/booking_date_time_card.h"

#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/utils/duration_label.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/touch_field.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

BookingDateTimeCard::BookingDateTimeCard(Form* form, bool isHotel, int durationMinutes, bool isDark, Actions actions,
                                         QWidget* parent)
    : BookingFormPanel(
          isHotel ? QStringLiteral("Check-in & Check-out Schedules") : QStringLiteral("Date & Time Selection"), isDark,
          parent) {
  // Makes one row of a day and a time field and stores them in the members passed by reference.
  // The click handlers copy the actions, because the constructor's parameter does not outlive it.
  const auto pair = [this, isDark](const QString& dayName, const QString& timeName, TouchField*& day, TouchField*& time,
                                   const std::function<void()>& onDay, const std::function<void()>& onTime) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    day = new TouchField(LineIcon::calendar, dayName, isDark, this);
    time = new TouchField(LineIcon::clock, timeName, isDark, this);
    QObject::connect(day, &QAbstractButton::clicked, this, [onDay] {
      if (onDay) onDay();
    });
    QObject::connect(time, &QAbstractButton::clicked, this, [onTime] {
      if (onTime) onTime();
    });
    row->addWidget(day, 1);
    row->addWidget(time, 1);
    content()->addLayout(row);
  };
  pair(isHotel ? QStringLiteral("Check-in date") : QStringLiteral("Start date"),
       isHotel ? QStringLiteral("Check-in time") : QStringLiteral("Start time"), m_startDate, m_startTime,
       actions.pickStartDate, actions.pickStartTime);
  if (isHotel) {
    pair(QStringLiteral("Check-out date"), QStringLiteral("Check-out time"), m_endDate, m_endTime, actions.pickEndDate,
         actions.pickEndTime);
    // A hotel stay ends on a chosen day and time, so it gets no duration and m_duration stays
    // null.
    return;
  }
  ChoiceFormField::Options o;
  o.label = QStringLiteral("Duration");
  for (int minutes : BookingFormInput::durationChoices(durationMinutes)) {
    o.entries.emplace_back(QString::number(minutes), durationLabel(minutes));
  }
  // Each key is the minutes as decimal text, so 90 selects the entry keyed "90", and the handler
  // below parses that back to 90.
  o.value = QString::number(durationMinutes);
  o.isDark = isDark;
  m_duration = form->add(new ChoiceFormField(std::move(o), this));
  ChoiceFormField* choice = m_duration;
  auto changed = actions.durationChanged;
  QObject::connect(choice, &FormFieldBase::edited, this, [choice, changed] {
    // Text that is not a whole number, including an empty value, fails the conversion and is not
    // reported.
    bool ok = false;
    const int minutes = choice->value().toInt(&ok);
    if (ok && changed) changed(minutes);
  });
  content()->addWidget(m_duration->widget());
}

void BookingDateTimeCard::show(QDate startDate, QTime startTime, QDate endDate, QTime endTime) {
  m_startDate->setValue(dayText(startDate));
  m_startTime->setValue(timeText(startTime));
  // The end fields exist only for a hotel stay; for other bookings the end arguments are ignored.
  if (m_endDate) m_endDate->setValue(dayText(endDate));
  if (m_endTime) m_endTime->setValue(timeText(endTime));
}

// Both formats are tied to the English locale, so the text does not follow the system language.
QString BookingDateTimeCard::dayText(QDate day) { return QLocale(QLocale::English).toString(day, "ddd, d MMM yyyy"); }

// The AP marker makes the clock twelve-hour: 13:05 shows as "1:05 PM".
QString BookingDateTimeCard::timeText(QTime time) { return QLocale(QLocale::English).toString(time, "h:mm AP"); }
