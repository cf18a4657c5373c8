#pragma once

// A member of the business's staff: identity, contact, account status and the
// branches the person works in (a home branch and the allowed branches).

#include "core/theme/status_look.h"
#include "core/utils/wire_status.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// Whether an employee may sign in.
enum class EmployeeStatus { active, suspended, other };
std::span<const StatusSpelling<EmployeeStatus>> statusSpellings(EmployeeStatus);
std::span<const StatusLookRow<EmployeeStatus>> statusLooks(EmployeeStatus);

struct EmployeeModel {
  QString id{};
  QString fullName{};
  QString email{};
  QString phone{};
  WireStatus<EmployeeStatus> status = EmployeeStatus::active;
  QString username{};
  QString designation{};
  // The home branch; none when the record has none.
  std::optional<QString> branchId{};
  QStringList allowedBranchIds{};

  // Branches may come as ids or as populated records (their "_id"). An absent
  // "allowedBranchIds" means the home branch alone. Throws JsonReadError when a
  // text key holds another kind, or "allowedBranchIds" is not a list.
  [[nodiscard]] static EmployeeModel fromJson(const QJsonObject& json);
};
