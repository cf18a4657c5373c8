/*
 * Turns appointment JSON from the back end into records and back, and holds the fixed facts about
 * a status: its spelling, its look and its permitted moves. Each of the two structs has one field
 * table, and fromJson and toJson are thin calls that run over it, so a key is added or changed in
 * the table rather than in the reading or writing code. Small helpers above the tables deal with
 * people, who may arrive as populated objects. The label methods turn stored codes into the words
 * shown on screen.
 */
#include "features/appointments/data/models/appointment_model.h"

#include "features/appointments/data/models/appointment_fields.h"

#include "core/utils/back_end_time.h"
#include "core/utils/duration_label.h"
#include "core/utils/json_reader.h"

namespace {

using AppointmentFieldsM = AppointmentModel;

// The text of a value as the record reads its texts; none when absent.
std::optional<QString> appointmentTextOf(const QJsonValue& v) {
  // An explicit null counts as absent, so an optional field stays empty instead of holding some
  // text form of null.
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  return JsonReader::textOf(v);
}

// "fullName", else "name" (read only when "fullName" holds no value), as text.
std::optional<QString> appointmentPersonName(const QJsonObject& o) {
  // The test is for presence, not content: a "fullName" of "" is still a value, and "name" is then
  // not looked at.
  if (auto full = appointmentTextOf(o.value(QStringLiteral("fullName")))) return full;
  return appointmentTextOf(o.value(QStringLiteral("name")));
}

// An ISO 8601 date: missing, the current time; no ISO 8601 text, a failure of
// the read (leniently, the current time).
using AppointmentDateKind = fieldkind::BackEndTimeOrNow<>;

// The member is a template argument, so each instance is a plain function whose address a table
// row can hold. It writes the id alone, or null when none is set; a name read from a populated
// object does not go back.
template <std::optional<QString> AppointmentFieldsM::*Id>
std::optional<OrderedJson> appointmentWriteId(const AppointmentFieldsM& a, unsigned) {
  return OrderedJson::textOrNull(a.*Id);
}

// These are named arrays because a string literal cannot itself be a template argument, and
// linkField takes the number's key as one.
constexpr char kAppointmentRepairNumber[] = "repairNumber";
constexpr char kAppointmentInvoiceNumber[] = "invoiceNumber";
constexpr char kAppointmentQuotationNumber[] = "quotationNumber";

}  // namespace

// The parameter has no name and only selects the overload; its value plays no part. The table is
// static, so the returned span stays valid after the call. `other` has no row, since it stands for
// any text that is not listed.
std::span<const StatusSpelling<AppointmentStatusValue>> statusSpellings(AppointmentStatusValue) {
  static constexpr StatusSpelling<AppointmentStatusValue> table[] = {
      {AppointmentStatusValue::scheduled, "scheduled"}, {AppointmentStatusValue::confirmed, "confirmed"},
      {AppointmentStatusValue::completed, "completed"}, {AppointmentStatusValue::cancelled, "cancelled"},
      {AppointmentStatusValue::noShow, "no_show"},
  };
  return table;
}

// Unlike the spellings, this table has a row for `other`, so an unknown status still gets a colour
// and an icon. Its label is empty because no fixed word fits.
std::span<const StatusLookRow<AppointmentStatusValue>> statusLooks(AppointmentStatusValue) {
  using S = AppointmentStatusValue;
  static constexpr StatusLookRow<S> table[] = {
      {S::scheduled, {"Scheduled", StatusRole::sky, LineIcon::calendar}},
      {S::confirmed, {"Confirmed", StatusRole::teal, LineIcon::checkCircle}},
      {S::completed, {"Completed", StatusRole::success, LineIcon::check}},
      {S::cancelled, {"Cancelled", StatusRole::danger, LineIcon::close}},
      {S::noShow, {"No Show", StatusRole::orange, LineIcon::warning}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

// In each row the last two values are the same, because the status sent is also the status
// reached. The order of the rows is the order in which nextAppointmentStatuses returns the
// choices.
std::span<const StatusTransition<AppointmentStatusValue, AppointmentStatusValue>> appointmentStatusMoves() {
  using S = AppointmentStatusValue;
  static constexpr StatusTransition<S, S> table[] = {
      {S::scheduled, S::confirmed, S::confirmed}, {S::scheduled, S::cancelled, S::cancelled},
      {S::confirmed, S::completed, S::completed}, {S::confirmed, S::noShow, S::noShow},
      {S::confirmed, S::cancelled, S::cancelled},
  };
  return table;
}

// Collects the targets of the rows that start at `from`: confirmed gives completed, noShow,
// cancelled; completed gives an empty list.
QList<AppointmentStatusValue> nextAppointmentStatuses(AppointmentStatusValue from) {
  QList<AppointmentStatusValue> out;
  // No row starts from `other`, so the loop would find nothing either; the early return states the
  // rule openly.
  if (from == AppointmentStatusValue::other) return out;
  for (const auto& move : appointmentStatusMoves()) {
    if (move.from == from) out.append(move.to);
  }
  return out;
}

// The unnamed pointer only selects the overload. The table is built on the first call and shared
// from then on. Moving a row moves its key in the written JSON.
const RecordFields<AppointmentModel>& recordFields(const AppointmentModel*) {
  using M = AppointmentModel;
  using fieldkind::AnyText;
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id", {.alternate = "id"}),
      field<&M::appointmentNumber, AnyText>("appointmentNumber"),
      customerRefField<M>(),
      field<&M::title, AnyText>("title"),
      field<&M::description, AnyText>("description"),
      field<&M::appointmentDate, AppointmentDateKind>("appointmentDate", {}, readAlways),
      field<&M::durationMinutes, fieldkind::Whole>("durationMinutes"),
      field<&M::status, fieldkind::Status<AppointmentStatusValue, AnyText>>("status"),
      field<&M::type, AnyText>("type"),
      // The assignee's id, or the populated user with its name.
      customField<M>(
          "assignedTo",
          [](M& a, const FieldInput& in) {
            // A text is the id itself, with no name known. An object fills both fields: {"_id":
            // "u1", "name": "Ann"} gives the id u1 and the name Ann. A value of another kind
            // leaves both fields unset.
            const QJsonValue v = in.value();
            if (v.isString()) {
              a.assignedTo = v.toString();
            } else if (v.isObject()) {
              const QJsonObject o = v.toObject();
              a.assignedTo = appointmentTextOf(o.value(QStringLiteral("_id")));
              // "id" is tried only when "_id" is missing or null.
              if (!a.assignedTo) a.assignedTo = appointmentTextOf(o.value(QStringLiteral("id")));
              a.assignedToName = appointmentPersonName(o);
            }
          },
          &appointmentWriteId<&M::assignedTo>),
      linkField<&M::linkedRepairId, &M::linkedRepairNumber, kAppointmentRepairNumber>("linkedRepairId"),
      linkField<&M::linkedInvoiceId, &M::linkedInvoiceNumber, kAppointmentInvoiceNumber>("linkedInvoiceId"),
      linkField<&M::linkedQuotationId, &M::linkedQuotationNumber, kAppointmentQuotationNumber>("linkedQuotationId"),
      field<&M::notes, AnyText>("notes"),
      // The creator's name, from the populated user or as the text sent.
      customField<M>("createdBy",
                     [](M& a, const FieldInput& in) {
                       // Only the name is kept from a populated user, not the id. The row names no
                       // write function, and "createdBy" is not among the keys toJson sends.
                       const QJsonValue v = in.value();
                       a.createdByName = v.isObject() ? appointmentPersonName(v.toObject()) : appointmentTextOf(v);
                     }),
      field<&M::isActive>("isActive"),
      field<&M::createdAt, fieldkind::Instant>("createdAt", kAny, notWritten),
  };
  return table;
}

const RecordFields<AppointmentHistoryModel>& recordFields(const AppointmentHistoryModel*) {
  using H = AppointmentHistoryModel;
  using fieldkind::AnyText;
  static const RecordFields<H> table{
      field<&H::id, AnyText>("_id"),
      // A populated user's name; a bare id, or no name, reads as "Staff".
      customField<H>("userId",
                     [](H& h, const FieldInput& in) {
                       const QJsonValue v = in.value();
                       if (!v.isObject()) return;
                       // An empty name is refused as well as a missing one, so the default "Staff"
                       // is not overwritten with a blank.
                       const std::optional<QString> name = appointmentPersonName(v.toObject());
                       if (name && !name->isEmpty()) h.userName = *name;
                     }),
      field<&H::action, AnyText>("action"),
      field<&H::details, AnyText>("details"),
      field<&H::status, fieldkind::Status<AppointmentStatusValue, AnyText>>("status"),
      field<&H::createdAt, AppointmentDateKind>("createdAt", {}, readAlways),
  };
  return table;
}

// The strict read refuses the whole record on a wrong shape, where a lenient one would, for
// example, put the current time in place of an unreadable date.
AppointmentModel AppointmentModel::fromJson(const QJsonObject& json) {
  return fieldsOf<AppointmentModel>().strict(json);
}

// The populated customer and the names and numbers of linked records are left out; the ids stand
// for them.
OrderedJson AppointmentModel::toJson() const { return fieldsOf<AppointmentModel>().write(*this); }

// Static, so that a caller with only a status text, and no record, gets the same label as
// statusLabel, which passes its wire text through here.
QString AppointmentModel::statusLabelOf(const QString& status) {
  return StatusLooks::ofText<AppointmentStatusValue>(status).label;
}

QString AppointmentModel::statusLabel() const { return statusLabelOf(status.wire()); }

// The comparison is exact and case-sensitive: "follow_up" becomes "Follow-Up", while a text that
// matches no row is returned unchanged.
QString AppointmentModel::typeLabel() const {
  static const std::pair<const char*, const char*> labels[] = {
      {"service", "Service"},   {"consultation", "Consultation"}, {"pickup", "Pickup"},
      {"delivery", "Delivery"}, {"follow_up", "Follow-Up"},       {"other", "Other"}};
  for (const auto& [value, label] : labels) {
    if (type == QLatin1String(value)) return QString::fromLatin1(label);
  }
  return type;
}

// The leading :: is needed: without it the name would find this method, which takes no argument,
// instead of the shared function. 90 minutes gives "1h 30min".
QString AppointmentModel::durationLabel() const { return ::durationLabel(durationMinutes); }

std::optional<QDateTime> AppointmentModel::parseDate(const QString& text) { return BackEndTime::parse(text); }

AppointmentHistoryModel AppointmentHistoryModel::fromJson(const QJsonObject& json) {
  return fieldsOf<AppointmentHistoryModel>().strict(json);
}
