/*
 * Holds the employee form's decisions as free functions that keep no state between calls. An edit
 * starts with fromEmployee, which turns a stored record into a Draft; the field checks each look
 * at one text and return a message or nothing. On saving, branchesToSend settles the home branch
 * and the allowed list, and its result goes with the Draft into createBody for a new account or
 * updateOptions for an edit. saveErrorMessage rewords the text of a failed save, and the picker
 * functions give the date picker its start and limits.
 */
#include "features/employees/presentation/utils/employee_form.h"

#include "features/employees/domain/employee_permission_catalog.h"
#include "features/employees/presentation/providers/employees_provider.h"

#include "core/services/time_sync_service.h"
#include "core/utils/ordered_json.h"
#include "core/widgets/form_validators.h"

#include <QRegularExpression>

namespace EmployeeForm {

namespace {

// Shared by shownDate and pickerStart, so a date the form fills in can be read back when the
// picker opens.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

bool isAsciiWord(const QString& text) {
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
  return word.match(text).hasMatch();
}

}  // namespace

std::optional<QString> fullNameError(const QString& text) {
  static const FormValidators::Rule rule = FormValidators::required(QStringLiteral("Full name is required."));
  return rule(text);
}

// The order of the checks picks the message: "a b" is reported for its space and "ab" for its
// length, though "a b" would fail the word check too. The text is trimmed here just as createBody
// and updateOptions trim it, so the checked name is the one sent.
std::optional<QString> usernameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Username is required.");
  if (t.contains(QLatin1Char(' '))) return QStringLiteral("Username cannot contain spaces.");
  if (t.size() < 3) return QStringLiteral("Username must be at least 3 characters.");
  if (!isAsciiWord(t)) return QStringLiteral("Only letters, numbers, and underscores are allowed.");
  return std::nullopt;
}

// The text is not trimmed, so a password of blanks counts as typed and goes on to the strength
// answer. An empty one passes on an edit because updateOptions then sets no password.
std::optional<QString> passwordError(const QString& text, bool editing, bool strong) {
  if (text.isEmpty()) {
    if (editing) return std::nullopt;
    return QStringLiteral("Temporary password is required.");
  }
  if (!strong) return QStringLiteral("Please meet all password strength criteria.");
  return std::nullopt;
}

std::optional<QString> emailError(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z0-9_.\\-]+@([A-Za-z0-9_\\-]+\\.)+[A-Za-z0-9_\\-]{2,63}$"));
  if (pattern.match(text).hasMatch()) return std::nullopt;
  return QStringLiteral("Enter a valid email address.");
}

QString shownGender(const QString& stored) {
  const QString g = stored.trimmed().toLower();
  if (g.isEmpty() || g == QLatin1String("male")) return QStringLiteral("Male");
  if (g == QLatin1String("female")) return QStringLiteral("Female");
  return QStringLiteral("Other");
}

QString shownDate(const QString& stored) {
  const QString t = stored.trimmed();
  // The parsed date has to be a real one: "2024-02-30" has the right shape but is invalid, so it
  // goes on to the instant parser and, if that gives nothing, comes back untouched.
  if (t.isEmpty() || QDate::fromString(t, kDateFormat).isValid()) return t;
  if (const std::optional<QDateTime> at = TimeSyncService::parseSriLanka(t)) return at->date().toString(kDateFormat);
  return stored;
}

// The password is left empty, so an edit changes it only when something is typed. Dates and gender
// pass through the shown... functions, because the form compares and sends their form spelling.
Draft fromEmployee(const EmployeeModel& e) {
  Draft d;
  d.fullName = e.fullName;
  d.username = e.username;
  d.email = e.email;
  d.phone = e.phone;
  d.status = e.status.wire();
  d.nic = e.nic;
  d.address = e.address;
  d.designation = e.designation;
  d.dateOfJoining = shownDate(e.dateOfJoining);
  d.emergencyContactName = e.emergencyContactName;
  d.emergencyContactPhone = e.emergencyContactPhone;
  d.dob = shownDate(e.dob);
  d.gender = shownGender(e.gender);
  d.branchId = e.branchId;
  d.allowedBranchIds = e.allowedBranchIds;
  d.permissions = EmployeePermissionCatalog::formPermissions(e.permissions);
  return d;
}

std::optional<QString> defaultHome(const QList<BranchChoice>& locations) {
  if (locations.isEmpty()) return std::nullopt;
  // The first location flagged as default wins if several are.
  for (const BranchChoice& l : locations) {
    if (l.isDefault) return l.id;
  }
  return locations.first().id;
}

Branches branchesToSend(const std::optional<QString>& home, const QStringList& allowed,
                        const QList<BranchChoice>& locations) {
  Branches out;
  // Only a missing home falls back to the default; a home that holds an empty string still counts
  // as chosen.
  out.home = home ? home : defaultHome(locations);
  if (!out.home) return out;
  QStringList copy = allowed;
  // With home "b2" and allowed {"b1"} the save sends {"b1", "b2"}; a home already listed is not
  // added twice.
  if (!copy.contains(*out.home)) copy.append(*out.home);
  out.allowed = copy;
  return out;
}

OrderedJson createBody(const Draft& d, const Branches& branches) {
  OrderedJson body = OrderedJson::object();
  const auto text = [&body](const char* key, const QString& value) {
    body.insert(QString::fromLatin1(key), value.trimmed());
  };
  text("fullName", d.fullName);
  text("email", d.email);
  text("phone", d.phone);
  // Inserted directly and not through text(), which would trim blanks that belong to the password.
  body.insert(QStringLiteral("password"), d.password);
  body.insert(QStringLiteral("permissions"), d.permissions.toJson());
  text("username", d.username);
  text("nic", d.nic);
  text("address", d.address);
  text("designation", d.designation);
  text("emergencyContactName", d.emergencyContactName);
  text("emergencyContactPhone", d.emergencyContactPhone);
  text("dob", d.dob);
  body.insert(QStringLiteral("gender"), d.gender.toLower());
  // The key is in the body with or without a home branch, unlike "dateOfJoining", which is left
  // out when blank.
  body.insert(QStringLiteral("branchId"), OrderedJson::textOrNull(branches.home));
  body.insert(QStringLiteral("allowedBranchIds"), OrderedJson::textArray(branches.allowed));
  if (!d.dateOfJoining.trimmed().isEmpty()) text("dateOfJoining", d.dateOfJoining);
  return body;
}

// Full name, phone, status and permissions are not set here; a caller that saves them takes them
// from the Draft itself.
EmployeeUpdateOptions updateOptions(const Draft& d, const Branches& branches) {
  EmployeeUpdateOptions o;
  o.username = d.username.trimmed();
  o.email = d.email.trimmed();
  o.nic = d.nic.trimmed();
  o.address = d.address.trimmed();
  o.designation = d.designation.trimmed();
  o.dateOfJoining = d.dateOfJoining.trimmed();
  o.emergencyContactName = d.emergencyContactName.trimmed();
  o.emergencyContactPhone = d.emergencyContactPhone.trimmed();
  o.dob = d.dob.trimmed();
  o.gender = d.gender.toLower();
  if (!d.password.isEmpty()) o.password = d.password;
  o.branchId = branches.home;
  o.allowedBranchIds = branches.allowed;
  return o;
}

// Looks for parts of the server's text with case-sensitive matching, and the first match wins in
// the order username, e-mail, phone. Any other text is returned unchanged.
QString saveErrorMessage(const QString& message) {
  const auto has = [&message](const char* text) { return message.contains(QLatin1String(text)); };
  if (has("username already exists") || has("registered with this username")) {
    return QStringLiteral("This username cannot be used. Please use another one.");
  }
  if (has("email address already exists") || has("registered with this email")) {
    return QStringLiteral("This email address is already in use. Please choose another.");
  }
  if (has("phone number already exists") || has("registered with this phone number")) {
    return QStringLiteral("This phone number is already in use. Please choose another.");
  }
  return message;
}

// Text that is not a full "yyyy-MM-dd" date counts as nothing typed. The 8030 days are 22 times
// 365, so a birth date opens a little short of 22 years back because of leap days.
QDate pickerStart(const QString& fieldText, bool isDob, const QDate& today) {
  const QDate typed = QDate::fromString(fieldText.trimmed(), kDateFormat);
  if (typed.isValid()) return typed;
  return isDob ? today.addDays(-8030) : today;
}

QDate pickerFirst(bool isDob) { return isDob ? QDate(1940, 1, 1) : QDate(2000, 1, 1); }

// A birth date cannot lie after today, while a joining date may be up to 3650 days ahead.
QDate pickerLast(bool isDob, const QDate& today) { return isDob ? today : today.addDays(3650); }

}  // namespace EmployeeForm
