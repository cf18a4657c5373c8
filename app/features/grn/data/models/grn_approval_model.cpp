/*
 * Reads the approval summary and the log entries of a note through tables whose rows tie a JSON
 * key to a member or to a small reader function. Each fromJson runs its table in lenient mode, and
 * nested user objects are reduced to one text by firstGrnText. The rows have no writers, so the
 * tables serve reading only.
 */
#include "features/grn/data/models/grn_approval_model.h"

#include "features/grn/data/models/grn_fields.h"

#include "core/services/time_sync_service.h"

namespace {

using W = GrnApprovalWorkflowModel;
using L = GrnApprovalLogModel;

// The first of the keys that holds a value, in text form.
std::optional<QString> firstGrnText(const JsonReader& json, std::initializer_list<const char*> keys) {
  // The order of the list is the priority: with "fullName" and "email" asked for and just the
  // email present, the email is returned.
  for (const char* key : keys) {
    if (auto text = json.optAnyText(QLatin1String(key))) return text;
  }
  return std::nullopt;
}

// The member is a template argument, so one reader serves both the submitter and the approver. A
// value that is no object stores none.
template <std::optional<QString> W::*Name>
void readGrnWorkflowUser(W& w, const FieldInput& in) {
  w.*Name = GrnUsers::parseUser(in.value());
}

}  // namespace

std::optional<QString> GrnUsers::parseUser(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  return firstGrnText(JsonReader::lenient(value.toObject()), {"fullName", "name", "email"});
}

// The pointer parameter only selects the overload and is not read. The table is built once, on the
// first call, and shared after that.
const RecordFields<GrnApprovalWorkflowModel>& recordFields(const GrnApprovalWorkflowModel*) {
  static const RecordFields<W> table{
      customField<W>("submittedBy", &readGrnWorkflowUser<&W::submittedByName>),
      customField<W>("submittedAt",
                     [](W& w, const FieldInput& in) { w.submittedAt = TimeSyncService::parseSriLanka(in.value()); }),
      customField<W>("approvedBy", &readGrnWorkflowUser<&W::approvedByName>),
      field<&W::rejectionNote, fieldkind::AnyText>("rejectionNote", {}, notWritten),
  };
  return table;
}

GrnApprovalWorkflowModel GrnApprovalWorkflowModel::fromJson(const QJsonObject& json) {
  return fieldsOf<GrnApprovalWorkflowModel>().lenient(json);
}

const RecordFields<GrnApprovalLogModel>& recordFields(const GrnApprovalLogModel*) {
  using fieldkind::AnyText;
  static const RecordFields<L> table{
      field<&L::id, AnyText>("_id", {.alternate = "id"}, notWritten),
      field<&L::toStatus, AnyText>("toStatus", {}, notWritten),
      customField<L>(
          "actor",
          [](L& l, const FieldInput& in) {
            const QJsonValue actor = in.value();
            // A bare id or a missing actor becomes an empty object, so its lookups find nothing
            // and the fallbacks apply. A bare id beside an "actorRole" of "manager" gives the name
            // "User" and the role "manager". The row is marked readAlways because that role sits
            // outside "actor".
            const JsonReader who = JsonReader::lenient(actor.isObject() ? actor.toObject() : QJsonObject());
            l.actorName = firstGrnText(who, {"fullName", "email"}).value_or(QStringLiteral("User"));
            l.actorRole = firstGrnText(in.json, {"actorRole"})
                              .value_or(firstGrnText(who, {"role"}).value_or(QStringLiteral("employee")));
          },
          nullptr, {}, readAlways),
      customField<L>(
          "performedAt",
          [](L& l, const FieldInput& in) {
            // An entry without a usable time takes the moment of reading, so reading the same JSON
            // twice can give two entries that do not compare equal.
            l.performedAt =
                TimeSyncService::parseSriLanka(in.value()).value_or(TimeSyncService::instance().nowSriLanka());
          },
          nullptr, {}, readAlways),
      field<&L::note, AnyText>("note", {}, notWritten),
  };
  return table;
}

GrnApprovalLogModel GrnApprovalLogModel::fromJson(const QJsonObject& json) {
  return fieldsOf<GrnApprovalLogModel>().lenient(json);
}
