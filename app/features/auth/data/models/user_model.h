#pragma once

// The signed-in (or provisional) user as the back end describes it. Read from the
// replies of the authentication endpoints, kept as JSON text in the secure store
// ("user_data") and handed to the rest of the application through the session.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class OrderedJson;

struct UserModel {
  QString id;
  QString fullName;
  QString email;
  QString phone;
  // "admin", "business_owner", "manager", "employee"; any other text is kept.
  QString role = QStringLiteral("business_owner");
  std::optional<QString> status;  // "active", "pending", "suspended", ...
  std::optional<QString> dob;
  std::optional<QString> gender;
  bool isPhoneVerified = false;
  bool isEmailVerified = false;
  std::optional<QString> username;
  std::optional<QString> nic;
  std::optional<QString> address;
  std::optional<QString> designation;
  std::optional<QString> dateOfJoining;
  std::optional<QString> emergencyContactName;
  std::optional<QString> emergencyContactPhone;
  std::optional<QString> businessId;
  std::optional<QString> branchId;  // the employee's home branch
  QStringList allowedBranchIds;
  bool isPasswordChangeRequired = false;
  // The back end's permission switches by key; none when the reply has no object.
  std::optional<QJsonObject> permissions;
  std::optional<QString> updatedAt;

  // Missing keys and null read as the defaults above. A value of the wrong kind
  // (a number where text is expected, the text "true" for a flag) throws
  // JsonReadError; only "branchId" and the elements of "allowedBranchIds"
  // accept any value (taken as their text form), and "allowedBranchIds" and
  // "permissions" of another kind read as none.
  static UserModel fromJson(const QJsonObject& json);

  // All 23 keys in declaration order ("_id" for id), absent values as null.
  [[nodiscard]] OrderedJson toJson() const;
  // The compact JSON text of toJson() (the stored form).
  [[nodiscard]] QByteArray toJsonText() const;

  // A copy with any of the three replaced; everything else is carried over.
  [[nodiscard]] UserModel copyWith(std::optional<QString> status = std::nullopt,
                                   std::optional<bool> isEmailVerified = std::nullopt,
                                   std::optional<bool> isPhoneVerified = std::nullopt) const;

  bool operator==(const UserModel&) const = default;
};
