#include "features/employees/data/models/employee_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// A populated branch gives its "_id" (empty without one), anything else its text.
QString branchIdOf(const QJsonValue& value) {
  if (!value.isObject()) return JsonReader::textOf(value);
  const QJsonValue id = value.toObject().value(QStringLiteral("_id"));
  return id.isUndefined() || id.isNull() ? QString() : JsonReader::textOf(id);
}

}  // namespace

EmployeeModel EmployeeModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  EmployeeModel e;
  e.id = json.textId();
  e.fullName = json.text(QStringLiteral("fullName"));
  e.email = json.text(QStringLiteral("email"));
  e.phone = json.text(QStringLiteral("phone"));
  e.status = json.text(QStringLiteral("status"), QStringLiteral("active"));
  e.username = json.text(QStringLiteral("username"));
  e.designation = json.text(QStringLiteral("designation"));
  const QJsonValue home = object.value(QStringLiteral("branchId"));
  if (home.isObject()) {
    const QJsonValue homeId = home.toObject().value(QStringLiteral("_id"));
    if (!homeId.isUndefined() && !homeId.isNull()) e.branchId = JsonReader::textOf(homeId);
  } else if (!home.isUndefined() && !home.isNull()) {
    e.branchId = JsonReader::textOf(home);
  }
  if (const std::optional<QJsonArray> allowed = json.optArray(QStringLiteral("allowedBranchIds"))) {
    for (const QJsonValue& branch : *allowed) {
      const QString id = branchIdOf(branch);
      if (!id.isEmpty()) e.allowedBranchIds.append(id);
    }
  } else if (e.branchId) {
    e.allowedBranchIds = QStringList{*e.branchId};
  }
  return e;
}
