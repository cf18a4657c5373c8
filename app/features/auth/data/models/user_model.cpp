#include "user_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <stdexcept>

#include "core/utils/ordered_json.h"

namespace {

[[noreturn]] void wrongKind(const char* key, const char* expected) {
  throw std::invalid_argument(std::string("User record: \"") + key + "\" is not " + expected);
}

// Missing and null read as none; any other kind than text is an error.
std::optional<QString> optionalText(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString()) wrongKind(key, "text");
  return v.toString();
}

QString text(const QJsonObject& json, const char* key, const QString& fallback = QString()) {
  return optionalText(json, key).value_or(fallback);
}

bool flag(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return false;
  if (!v.isBool()) wrongKind(key, "a boolean");
  return v.toBool();
}

// The text form of any JSON value: numbers without a needless fraction, other
// compound values as their JSON text.
QString anyAsText(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double d = v.toDouble();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
        return QString::number(static_cast<qint64>(d));
      }
      return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
      return QStringLiteral("null");
  }
}

OrderedJson orNull(const std::optional<QString>& v) { return v ? OrderedJson(*v) : OrderedJson(); }

}  // namespace

UserModel UserModel::fromJson(const QJsonObject& json) {
  UserModel u;
  // "_id" wins over "id"; a null "_id" falls back to "id".
  if (auto underscored = optionalText(json, "_id")) {
    u.id = *underscored;
  } else {
    u.id = text(json, "id");
  }
  u.fullName = text(json, "fullName");
  u.email = text(json, "email");
  u.phone = text(json, "phone");
  u.role = text(json, "role", QStringLiteral("business_owner"));
  u.status = optionalText(json, "status");
  u.dob = optionalText(json, "dob");
  u.gender = optionalText(json, "gender");
  u.isPhoneVerified = flag(json, "isPhoneVerified");
  u.isEmailVerified = flag(json, "isEmailVerified");
  u.username = optionalText(json, "username");
  u.nic = optionalText(json, "nic");
  u.address = optionalText(json, "address");
  u.designation = optionalText(json, "designation");
  u.dateOfJoining = optionalText(json, "dateOfJoining");
  u.emergencyContactName = optionalText(json, "emergencyContactName");
  u.emergencyContactPhone = optionalText(json, "emergencyContactPhone");
  u.businessId = optionalText(json, "businessId");
  const QJsonValue branch = json.value(QLatin1String("branchId"));
  if (!branch.isUndefined() && !branch.isNull()) u.branchId = anyAsText(branch);
  const QJsonValue allowed = json.value(QLatin1String("allowedBranchIds"));
  if (allowed.isArray()) {
    for (const QJsonValue& element : allowed.toArray()) u.allowedBranchIds.append(anyAsText(element));
  }
  u.isPasswordChangeRequired = flag(json, "isPasswordChangeRequired");
  const QJsonValue permissions = json.value(QLatin1String("permissions"));
  if (permissions.isObject()) u.permissions = permissions.toObject();
  u.updatedAt = optionalText(json, "updatedAt");
  return u;
}

OrderedJson UserModel::toJson() const {
  OrderedJson j = OrderedJson::object();
  j.insert("_id", id);
  j.insert("fullName", fullName);
  j.insert("email", email);
  j.insert("phone", phone);
  j.insert("role", role);
  j.insert("status", orNull(status));
  j.insert("dob", orNull(dob));
  j.insert("gender", orNull(gender));
  j.insert("isPhoneVerified", isPhoneVerified);
  j.insert("isEmailVerified", isEmailVerified);
  j.insert("username", orNull(username));
  j.insert("nic", orNull(nic));
  j.insert("address", orNull(address));
  j.insert("designation", orNull(designation));
  j.insert("dateOfJoining", orNull(dateOfJoining));
  j.insert("emergencyContactName", orNull(emergencyContactName));
  j.insert("emergencyContactPhone", orNull(emergencyContactPhone));
  j.insert("businessId", orNull(businessId));
  j.insert("branchId", orNull(branchId));
  OrderedJson allowed = OrderedJson::array();
  for (const QString& b : allowedBranchIds) allowed.append(b);
  j.insert("allowedBranchIds", allowed);
  j.insert("isPasswordChangeRequired", isPasswordChangeRequired);
  j.insert("permissions", permissions ? OrderedJson(*permissions) : OrderedJson());
  j.insert("updatedAt", orNull(updatedAt));
  return j;
}

QByteArray UserModel::toJsonText() const { return toJson().toJson(); }

UserModel UserModel::copyWith(std::optional<QString> newStatus, std::optional<bool> newIsEmailVerified,
                              std::optional<bool> newIsPhoneVerified) const {
  UserModel copy = *this;
  if (newStatus) copy.status = std::move(newStatus);
  if (newIsEmailVerified) copy.isEmailVerified = *newIsEmailVerified;
  if (newIsPhoneVerified) copy.isPhoneVerified = *newIsPhoneVerified;
  return copy;
}
