/*
 * Carries an appointment between its stored record, the form's entries and what is sent back. A
 * form starts from defaultsAt or of, and its entries then leave through newAppointment or
 * editChanges. Both of these take the instant from combinedDateTime, which depends on loadedAt
 * having been set by of. The choice functions start from fixed lists and make room for a stored
 * value outside them.
 */
#include "features/appointments/presentation/utils/appointment_form_input.h"

#include "core/services/time_sync_service.h"

namespace {

// Uses a fixed offset from UTC, so the machine's own time zone has no effect on the result.
QDateTime appointmentFormSriLanka(QDate day, QTime time) {
  return QDateTime(day, time, Qt::OffsetFromUTC, int(TimeSyncService::kSriLankaOffsetSeconds));
}

}  // namespace

AppointmentFormInput AppointmentFormInput::defaultsAt(const QDateTime& nowSriLanka) {
  AppointmentFormInput in;
  // Day and time are both read from the shifted instant, so 23:20 on the 14th gives 00:20 on the
  // 15th.
  const QDateTime start = nowSriLanka.addSecs(3600);
  in.date = start.date();
  in.time = QTime(start.time().hour(), start.time().minute());
  return in;
}

AppointmentFormInput AppointmentFormInput::of(const AppointmentModel& a) {
  AppointmentFormInput in;
  in.title = a.title;
  in.description = a.description;
  in.notes = a.notes.value_or(QString());
  const QDateTime at = TimeSyncService::toSriLanka(a.appointmentDate);
  in.date = at.date();
  in.time = QTime(at.time().hour(), at.time().minute());
  // The fields above hold only hour and minute; the full instant is kept here so that its seconds
  // are not lost.
  in.loadedAt = a.appointmentDate;
  in.durationMinutes = a.durationMinutes;
  in.status = a.status.wire();
  in.type = a.type;
  in.customer = a.customer;
  // The id inside the customer record wins over the appointment's own customerId when both are
  // present.
  in.customerId = a.customer ? std::optional<QString>(a.customer->id) : a.customerId;
  return in;
}

QDateTime AppointmentFormInput::combinedDateTime() const {
  if (loadedAt) {
    const QDateTime shown = TimeSyncService::toSriLanka(*loadedAt);
    // A stored 10:15:42 shows as 10:15. While the form still reads that day and 10:15, the stored
    // instant goes back with its 42 seconds; rebuilding it would send 10:15:00 and change a record
    // the user left alone.
    if (shown.date() == date && shown.time().hour() == time.hour() && shown.time().minute() == time.minute()) {
      return *loadedAt;
    }
  }
  return appointmentFormSriLanka(date, QTime(time.hour(), time.minute()));
}

AppointmentModel AppointmentFormInput::newAppointment() const {
  AppointmentModel a;
  a.customerId = customerId;
  a.customer = customer;
  a.title = title.trimmed();
  a.description = description.trimmed();
  a.appointmentDate = combinedDateTime();
  a.durationMinutes = durationMinutes;
  // Set regardless of the form's own status entry, which only editChanges sends.
  a.status = AppointmentStatusValue::scheduled;
  a.type = type;
  a.notes = notes.trimmed();
  a.isActive = true;
  return a;
}

OrderedJson AppointmentFormInput::editChanges() const {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("title"), title.trimmed());
  body.insert(QStringLiteral("description"), description.trimmed());
  body.insert(QStringLiteral("appointmentDate"), OrderedJson::instant(combinedDateTime()));
  body.insert(QStringLiteral("durationMinutes"), durationMinutes);
  body.insert(QStringLiteral("status"), status);
  body.insert(QStringLiteral("type"), type);
  body.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(customerId));
  body.insert(QStringLiteral("notes"), notes.trimmed());
  return body;
}

const QList<int>& AppointmentFormInput::durations() {
  static const QList<int> list{15, 30, 45, 60, 90, 120};
  return list;
}

const QStringList& AppointmentFormInput::types() {
  static const QStringList list{QStringLiteral("service"),  QStringLiteral("consultation"), QStringLiteral("pickup"),
                                QStringLiteral("delivery"), QStringLiteral("follow_up"),    QStringLiteral("other")};
  return list;
}

const QStringList& AppointmentFormInput::statuses() {
  static const QStringList list{QStringLiteral("scheduled"), QStringLiteral("confirmed"), QStringLiteral("completed"),
                                QStringLiteral("cancelled"), QStringLiteral("no_show")};
  return list;
}

QList<int> AppointmentFormInput::durationChoices(int held) {
  QList<int> out = durations();
  // A held 50 gives 15, 30, 45, 60, 90, 120, 50; a held 45 adds nothing, so no value appears
  // twice.
  if (!out.contains(held)) out.append(held);
  return out;
}

QStringList AppointmentFormInput::typeChoices(const QString& held) {
  QStringList out = types();
  if (!out.contains(held)) out.append(held);
  return out;
}

QStringList AppointmentFormInput::statusChoices(const QString& held) {
  QStringList out = statuses();
  if (!out.contains(held)) out.append(held);
  return out;
}

QString AppointmentFormInput::choiceLabel(const QString& value) {
  if (!types().contains(value) && !statuses().contains(value)) return value;
  // "no_show" splits into "N" and "o_show", which joins up again as "No show".
  return value.left(1).toUpper() + value.mid(1).replace(QLatin1Char('_'), QLatin1Char(' '));
}
