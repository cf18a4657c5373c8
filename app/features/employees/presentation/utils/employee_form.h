#pragma once

// What the employee form decides without its widgets: the field checks, the
// record's values as the form shows them, the branches a save sends, the create
// body and the update's values, the messages of a failed save, and the date
// picker's start and range. Qt Core only; tested from tables.

#include "features/employees/data/models/employee_model.h"
#include "features/employees/domain/permission_map.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OrderedJson;
struct EmployeeUpdateOptions;

namespace EmployeeForm {

// What the form holds when it saves; texts as typed.
struct Draft {
  QString fullName;
  QString username;
  QString email;
  QString phone;
  QString password;
  QString status = QStringLiteral("active");
  QString nic;
  QString address;
  QString designation;
  QString dateOfJoining;
  QString emergencyContactName;
  QString emergencyContactPhone;
  QString dob;
  QString gender = QStringLiteral("Male");  // "Male", "Female" or "Other"
  std::optional<QString> branchId;
  QStringList allowedBranchIds;
  PermissionMap permissions;
};

// A location as the branch choice reads it.
struct BranchChoice {
  QString id;
  bool isDefault = false;
};

// The field checks: the first failing message, or none.
[[nodiscard]] std::optional<QString> fullNameError(const QString& text);
// Letters, digits and underscores of ASCII only.
[[nodiscard]] std::optional<QString> usernameError(const QString& text);
// A new account needs a password; an edit may leave it empty. `strong` is the
// strength rule's answer for the text.
[[nodiscard]] std::optional<QString> passwordError(const QString& text, bool editing, bool strong);
// Empty after trimming passes; otherwise the text as typed (so a trailing space
// fails) must be a local part of letters, digits, '_', '-' and '.', an '@', one or
// more labels of letters, digits, '_' and '-' each followed by a dot, and a last
// label of 2 to 63 such characters.
[[nodiscard]] std::optional<QString> emailError(const QString& text);

// The stored gender as the choice shows it: "male"/"female" in any case, any
// other non-empty value "Other", none "Male".
[[nodiscard]] QString shownGender(const QString& stored);
// A stored date as the field shows it: a bare "yyyy-MM-dd" as it is, an instant
// as its Sri Lanka date, anything else as stored.
[[nodiscard]] QString shownDate(const QString& stored);
// The form's values of a stored record (its map upgraded over the catalogue).
[[nodiscard]] Draft fromEmployee(const EmployeeModel& employee);

// The home branch a new account gets while it has none: the default location,
// else the first; none without locations.
[[nodiscard]] std::optional<QString> defaultHome(const QList<BranchChoice>& locations);
// The branches a save sends: the chosen home, else the default one; the home
// joins a copy of the allowed list when absent; without a home the list is empty.
struct Branches {
  std::optional<QString> home;
  QStringList allowed;
};
[[nodiscard]] Branches branchesToSend(const std::optional<QString>& home, const QStringList& allowed,
                                      const QList<BranchChoice>& locations);

// POST body of a new account: "fullName", "email", "phone", "password",
// "permissions", "username", "nic", "address", "designation",
// "emergencyContactName", "emergencyContactPhone", "dob", "gender", "branchId",
// "allowedBranchIds", then "dateOfJoining" when not empty. Texts trimmed but the
// password; the gender in lower case.
[[nodiscard]] OrderedJson createBody(const Draft& draft, const Branches& branches);
// The named values of an edit's update (the password only when typed).
[[nodiscard]] EmployeeUpdateOptions updateOptions(const Draft& draft, const Branches& branches);

// The message of a failed save: the server's text, or what it means for the
// three taken-account texts.
[[nodiscard]] QString saveErrorMessage(const QString& message);

// The date picker: where it opens (the typed "yyyy-MM-dd" date, else today, or
// for the birth date 8030 days before today) and what it offers.
[[nodiscard]] QDate pickerStart(const QString& fieldText, bool isDob, const QDate& today);
[[nodiscard]] QDate pickerFirst(bool isDob);
[[nodiscard]] QDate pickerLast(bool isDob, const QDate& today);

}  // namespace EmployeeForm
