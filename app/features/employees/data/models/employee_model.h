#pragma once

// A member of the business's staff: identity, contact, account status and the
// branches the person works in (a home branch and the allowed branches).

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct EmployeeModel {
  QString id{};
  QString fullName{};
  QString email{};
  QString phone{};
  QString status = QStringLiteral("active");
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
