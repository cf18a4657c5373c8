#pragma once

// One appointment as the back end sends it, and one entry of its change log.
// Immutable values: a change is made on the back end and the record it returns
// replaces the held one.
//
// Reading (fromJson): texts take any value's text form ("" when missing); the
// customer, the assignee, the linked repair, invoice and quotation and the
// creator may come as an id text or as a populated object; the date is ISO 8601
// (a text with a zone an instant, one without a Sri Lanka wall-clock time; the
// current time when missing); the length any number cut to whole minutes (30
// when missing). A date that is no ISO 8601 text, a length that is no number and
// an "isActive" that is no boolean fail the read with JsonReadError.

#include "features/customers/data/models/customer_model.h"

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// Where an appointment stands; a value outside these is kept as sent.
enum class AppointmentStatusValue { scheduled, confirmed, completed, cancelled, noShow, other };
std::span<const StatusSpelling<AppointmentStatusValue>> statusSpellings(AppointmentStatusValue);
// How each shows on every appointment view (chips, cards, calendar dots and
// blocks, the history): sky scheduled, teal confirmed, green completed, red
// cancelled, orange a no-show, grey any other.
std::span<const StatusLookRow<AppointmentStatusValue>> statusLooks(AppointmentStatusValue);

// The moves of an appointment's status that its page offers (the event is the
// status sent): a scheduled one is confirmed or cancelled, a confirmed one
// completed, marked a no-show or cancelled; no other status moves.
std::span<const StatusTransition<AppointmentStatusValue, AppointmentStatusValue>> appointmentStatusMoves();
// The statuses `from` may move to, in the table's order; none for a status the
// table does not start from (an unknown one included).
[[nodiscard]] QList<AppointmentStatusValue> nextAppointmentStatuses(AppointmentStatusValue from);

struct AppointmentModel {
  QString id{};
  QString appointmentNumber{};
  std::optional<QString> customerId{};
  std::optional<CustomerModel> customer{};
  QString title{};
  QString description{};
  QDateTime appointmentDate{};
  int durationMinutes = 30;
  WireStatus<AppointmentStatusValue> status = AppointmentStatusValue::scheduled;
  QString type = QStringLiteral("service");
  std::optional<QString> assignedTo{};
  std::optional<QString> assignedToName{};
  std::optional<QString> linkedRepairId{};
  std::optional<QString> linkedRepairNumber{};
  std::optional<QString> linkedInvoiceId{};
  std::optional<QString> linkedInvoiceNumber{};
  std::optional<QString> linkedQuotationId{};
  std::optional<QString> linkedQuotationNumber{};
  std::optional<QString> notes{};
  std::optional<QString> createdByName{};
  bool isActive = true;
  std::optional<QDateTime> createdAt{};

  [[nodiscard]] static AppointmentModel fromJson(const QJsonObject& json);
  // Fifteen keys: "_id", "appointmentNumber", "customerId", "title",
  // "description", "appointmentDate" (UTC), "durationMinutes", "status",
  // "type", "assignedTo", "linkedRepairId", "linkedInvoiceId",
  // "linkedQuotationId", "notes", "isActive"; none as null.
  [[nodiscard]] OrderedJson toJson() const;

  // "Scheduled", "Confirmed", "Completed", "Cancelled", "No Show"; another
  // status as it came.
  [[nodiscard]] QString statusLabel() const;
  // "Service", "Consultation", "Pickup", "Delivery", "Follow-Up", "Other";
  // another type as it came.
  [[nodiscard]] QString typeLabel() const;
  // "45 min", "1h", "1h 30min".
  [[nodiscard]] QString durationLabel() const;

  // The status label of a status text.
  [[nodiscard]] static QString statusLabelOf(const QString& status);
  // An appointment's date read as fromJson reads it: none when the text is no
  // ISO 8601 date.
  [[nodiscard]] static std::optional<QDateTime> parseDate(const QString& text);
};

// One entry of an appointment's change log.
struct AppointmentHistoryModel {
  QString id{};
  QString userName = QStringLiteral("Staff");  // of a populated "userId" with a name
  QString action = QStringLiteral("UPDATED");
  QString details{};
  WireStatus<AppointmentStatusValue> status = AppointmentStatusValue::scheduled;
  QDateTime createdAt{};

  // As AppointmentModel: a "createdAt" that is no ISO 8601 text fails the read.
  [[nodiscard]] static AppointmentHistoryModel fromJson(const QJsonObject& json);
};
