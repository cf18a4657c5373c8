#include "features/employees/data/models/employee_model.h"

#include "features/employees/data/models/employee_fields.h"
#include "features/employees/domain/employee_permission_catalog.h"

#include <QJsonArray>

std::span<const StatusSpelling<EmployeeStatus>> statusSpellings(EmployeeStatus) {
  static constexpr StatusSpelling<EmployeeStatus> table[] = {
      {EmployeeStatus::active, "active"},
      {EmployeeStatus::suspended, "suspended"},
  };
  return table;
}

// An account in any other state can still sign in: it shows as an active one.
std::span<const StatusLookRow<EmployeeStatus>> statusLooks(EmployeeStatus) {
  static constexpr StatusLookRow<EmployeeStatus> table[] = {
      {EmployeeStatus::active, {"Active", StatusRole::success, LineIcon::check}},
      {EmployeeStatus::suspended, {"Suspended", StatusRole::danger, LineIcon::close}},
      {EmployeeStatus::other, {"", StatusRole::success, LineIcon::person}},
  };
  return table;
}

namespace {

// A populated branch gives its "_id" (empty without one), anything else its text.
QString branchIdOf(const QJsonValue& value) {
  if (!value.isObject()) return JsonReader::textOf(value);
  const QJsonValue id = value.toObject().value(QStringLiteral("_id"));
  return id.isUndefined() || id.isNull() ? QString() : JsonReader::textOf(id);
}

// The home branch: its id, or a populated branch's "_id" (none without one).
void readHome(EmployeeModel& e, const FieldInput& in) {
  const QJsonValue home = in.value();
  if (!home.isObject()) {
    e.branchId = JsonReader::textOf(home);
    return;
  }
  const QJsonValue id = home.toObject().value(QStringLiteral("_id"));
  if (!id.isUndefined() && !id.isNull()) e.branchId = JsonReader::textOf(id);
}

// The branches the employee may work in, populated ones included; without a
// list, the home branch alone.
void readAllowed(EmployeeModel& e, const FieldInput& in) {
  if (const std::optional<QJsonArray> allowed = in.json.optArray(in.key)) {
    for (const QJsonValue& branch : *allowed) {
      const QString id = branchIdOf(branch);
      if (!id.isEmpty()) e.allowedBranchIds.append(id);
    }
  } else if (e.branchId) {
    e.allowedBranchIds = QStringList{*e.branchId};
  }
}

// The sent map (absent or null: none), then the older keys it lacks as false.
void readPermissions(EmployeeModel& e, const FieldInput& in) {
  const QJsonObject sent = in.json.optObject(in.key).value_or(QJsonObject());
  e.permissions = PermissionMap::fromJson(sent);
  e.permissions.reserve(e.permissions.size() + EmployeePermissionCatalog::legacyKeys().size());
  for (const QString& key : EmployeePermissionCatalog::legacyKeys()) {
    if (!sent.contains(key)) e.permissions.append(key, false);
  }
}

}  // namespace

const RecordFields<EmployeeModel>& recordFields(const EmployeeModel*) {
  using M = EmployeeModel;
  static const RecordFields<M> table{
      field<&M::id>("id", {.alternate = "_id", .alternateFirst = true}),
      field<&M::fullName>("fullName"),
      field<&M::email>("email"),
      field<&M::phone>("phone"),
      field<&M::role>("role"),
      field<&M::status>("status"),
      customField<M>(
          "permissions", &readPermissions,
          [](const M& e, unsigned) -> std::optional<OrderedJson> { return e.permissions.toJson(); }, {}, readAlways),
      // Only the JSON boolean true counts; any other value is no.
      field<&M::isPasswordChangeRequired>("isPasswordChangeRequired", kAny),
      field<&M::username>("username"),
      field<&M::nic>("nic"),
      field<&M::address>("address"),
      field<&M::designation>("designation"),
      field<&M::dateOfJoining>("dateOfJoining"),
      field<&M::emergencyContactName>("emergencyContactName"),
      field<&M::emergencyContactPhone>("emergencyContactPhone"),
      field<&M::dob>("dob"),
      field<&M::gender>("gender"),
      customField<M>(
          "branchId", &readHome,
          [](const M& e, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textOrNull(e.branchId); }),
      customField<M>(
          "allowedBranchIds", &readAllowed,
          [](const M& e, unsigned) -> std::optional<OrderedJson> { return OrderedJson::textArray(e.allowedBranchIds); },
          {}, readAlways),
  };
  return table;
}

EmployeeModel EmployeeModel::fromJson(const QJsonObject& object) { return fieldsOf<EmployeeModel>().strict(object); }

OrderedJson EmployeeModel::toJson() const { return fieldsOf<EmployeeModel>().write(*this); }
