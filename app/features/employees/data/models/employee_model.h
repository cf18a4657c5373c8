#pragma once

// A member of the business's staff: identity, contact, personal and employment
// details, account status, the branches the person works in (a home branch and
// the allowed branches) and the permission map.

#include "features/employees/domain/permission_map.h"

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class OrderedJson;

// Whether an employee may sign in.
enum class EmployeeStatus { active, suspended, other };
std::span<const StatusSpelling<EmployeeStatus>> statusSpellings(EmployeeStatus);
std::span<const StatusLookRow<EmployeeStatus>> statusLooks(EmployeeStatus);

struct EmployeeModel {
  QString id{};
  QString fullName{};
  QString email{};
  QString phone{};
  QString role = QStringLiteral("employee");
  WireStatus<EmployeeStatus> status = EmployeeStatus::active;
  // As sent (read strictly: granted only for JSON true), then every key of the
  // older scheme the record lacks, as false.
  PermissionMap permissions{};
  bool isPasswordChangeRequired = false;
  QString username{};
  QString nic{};  // national identity number
  QString address{};
  QString designation{};    // job title
  QString dateOfJoining{};  // as the back end sends it
  QString emergencyContactName{};
  QString emergencyContactPhone{};
  QString dob{};  // date of birth, as sent
  QString gender{};
  // The home branch; none when the record has none.
  std::optional<QString> branchId{};
  QStringList allowedBranchIds{};

  // Text keys that hold another kind, and a "permissions" or "allowedBranchIds"
  // of another kind, throw JsonReadError. Branches may come as ids or as
  // populated records (their "_id"). An absent "allowedBranchIds" means the
  // home branch alone; a present empty list stays empty.
  [[nodiscard]] static EmployeeModel fromJson(const QJsonObject& json);
  // The 19 keys from "id" to "allowedBranchIds" in the record's order.
  [[nodiscard]] OrderedJson toJson() const;
};
