#pragma once

// What the appointment form holds and what it sends: the entries (the day and
// the time of day in Sri Lanka time), their defaults for a new appointment and
// their values from a stored one, the create record and the edit's changes, and
// the choices of the drop-downs with their labels. No widgets.

#include "features/appointments/data/models/appointment_model.h"
#include "features/customers/data/models/customer_model.h"

#include "core/utils/ordered_json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

struct AppointmentFormInput {
  QString title;
  QString description;
  QString notes;
  QDate date;  // Sri Lanka day
  QTime time;  // Sri Lanka hour and minute
  int durationMinutes = 30;
  QString status = QStringLiteral("scheduled");
  QString type = QStringLiteral("service");
  // The customer the appointment is for: its id, and its record once known (an
  // edit of a record that carries only the id keeps the id until the record is
  // found or the user clears it).
  std::optional<QString> customerId;
  std::optional<CustomerModel> customer;
  // The stored instant an edit started from: sent back unchanged while the day
  // and the time of day are those it showed.
  std::optional<QDateTime> loadedAt;

  // A new appointment: an hour from `nowSriLanka` (the next day after 23:00),
  // 30 minutes, "service", "scheduled", no customer.
  [[nodiscard]] static AppointmentFormInput defaultsAt(const QDateTime& nowSriLanka);
  // The stored appointment's values.
  [[nodiscard]] static AppointmentFormInput of(const AppointmentModel& appointment);

  // The day and the time of day as one Sri Lanka instant, seconds zero; the
  // loaded instant while neither changed.
  [[nodiscard]] QDateTime combinedDateTime() const;
  // The record a create sends: no id or number, status "scheduled", active,
  // the texts trimmed.
  [[nodiscard]] AppointmentModel newAppointment() const;
  // What an edit sends, exactly these keys in this order: "title",
  // "description", "appointmentDate" (UTC), "durationMinutes", "status",
  // "type", "customerId" (null without a customer), "notes"; empty texts as "".
  [[nodiscard]] OrderedJson editChanges() const;

  // The choices, in order: 15 to 120 minutes; the six types; the five statuses.
  [[nodiscard]] static const QList<int>& durations();
  [[nodiscard]] static const QStringList& types();
  [[nodiscard]] static const QStringList& statuses();
  // The same with a held value outside them added at the end.
  [[nodiscard]] static QList<int> durationChoices(int held);
  [[nodiscard]] static QStringList typeChoices(const QString& held);
  [[nodiscard]] static QStringList statusChoices(const QString& held);
  // A listed type or status with its first letter upper-cased and every "_" a
  // blank ("follow_up" reads "Follow up"); a value outside the lists as it is.
  [[nodiscard]] static QString choiceLabel(const QString& value);
};
