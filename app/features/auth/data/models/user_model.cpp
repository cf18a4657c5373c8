#include "user_model.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

UserModel UserModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  UserModel u;
  // "_id" wins over "id"; a null "_id" falls back to "id". Both are texts only.
  const std::optional<QString> underscored = r.optText("_id");
  u.id = underscored ? *underscored : r.text("id");
  u.fullName = r.text("fullName");
  u.email = r.text("email");
  u.phone = r.text("phone");
  u.role = r.text("role", QStringLiteral("business_owner"));
  u.status = r.optText("status");
  u.dob = r.optText("dob");
  u.gender = r.optText("gender");
  u.isPhoneVerified = r.flag("isPhoneVerified");
  u.isEmailVerified = r.flag("isEmailVerified");
  u.username = r.optText("username");
  u.nic = r.optText("nic");
  u.address = r.optText("address");
  u.designation = r.optText("designation");
  u.dateOfJoining = r.optText("dateOfJoining");
  u.emergencyContactName = r.optText("emergencyContactName");
  u.emergencyContactPhone = r.optText("emergencyContactPhone");
  u.businessId = r.optText("businessId");
  u.branchId = r.optAnyText("branchId");
  u.allowedBranchIds = r.lenientView().anyTextList("allowedBranchIds");
  u.isPasswordChangeRequired = r.flag("isPasswordChangeRequired");
  u.permissions = r.lenientView().optObject("permissions");
  u.updatedAt = r.optText("updatedAt");
  return u;
}

OrderedJson UserModel::toJson() const {
  OrderedJson j = OrderedJson::object();
  j.insert("_id", id);
  j.insert("fullName", fullName);
  j.insert("email", email);
  j.insert("phone", phone);
  j.insert("role", role);
  j.insert("status", OrderedJson::textOrNull(status));
  j.insert("dob", OrderedJson::textOrNull(dob));
  j.insert("gender", OrderedJson::textOrNull(gender));
  j.insert("isPhoneVerified", isPhoneVerified);
  j.insert("isEmailVerified", isEmailVerified);
  j.insert("username", OrderedJson::textOrNull(username));
  j.insert("nic", OrderedJson::textOrNull(nic));
  j.insert("address", OrderedJson::textOrNull(address));
  j.insert("designation", OrderedJson::textOrNull(designation));
  j.insert("dateOfJoining", OrderedJson::textOrNull(dateOfJoining));
  j.insert("emergencyContactName", OrderedJson::textOrNull(emergencyContactName));
  j.insert("emergencyContactPhone", OrderedJson::textOrNull(emergencyContactPhone));
  j.insert("businessId", OrderedJson::textOrNull(businessId));
  j.insert("branchId", OrderedJson::textOrNull(branchId));
  j.insert("allowedBranchIds", OrderedJson::textArray(allowedBranchIds));
  j.insert("isPasswordChangeRequired", isPasswordChangeRequired);
  j.insert("permissions", permissions ? OrderedJson(*permissions) : OrderedJson());
  j.insert("updatedAt", OrderedJson::textOrNull(updatedAt));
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
