/*
 * Reads and writes the user record through a single field table, so a key is named once for both
 * directions. fromJson and toJson both go through that table, and toJsonText builds on toJson. The
 * order of the table's rows is the order of the written keys.
 */
#include "user_model.h"

#include "features/auth/data/models/user_fields.h"

// The pointer is never read; its type alone selects this overload among the tables of other
// records.
const RecordFields<UserModel>& recordFields(const UserModel*) {
  using M = UserModel;
  // Built on the first call and shared afterwards, which is why a reference can be returned.
  static const RecordFields<M> table{
      // "_id" wins over "id"; a null "_id" falls back to "id". Both are texts only.
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::fullName>("fullName"),
      field<&M::email>("email"),
      field<&M::phone>("phone"),
      field<&M::role>("role"),
      field<&M::status>("status"),
      field<&M::dob>("dob"),
      field<&M::gender>("gender"),
      field<&M::isPhoneVerified>("isPhoneVerified"),
      field<&M::isEmailVerified>("isEmailVerified"),
      field<&M::username>("username"),
      field<&M::nic>("nic"),
      field<&M::address>("address"),
      field<&M::designation>("designation"),
      field<&M::dateOfJoining>("dateOfJoining"),
      field<&M::emergencyContactName>("emergencyContactName"),
      field<&M::emergencyContactPhone>("emergencyContactPhone"),
      field<&M::businessId>("businessId"),
      field<&M::branchId, fieldkind::AnyText>("branchId"),
      field<&M::allowedBranchIds, fieldkind::AnyTextList>("allowedBranchIds", kAny),
      field<&M::isPasswordChangeRequired>("isPasswordChangeRequired"),
      field<&M::permissions>("permissions", kAny),
      field<&M::updatedAt>("updatedAt"),
  };
  return table;
}

UserModel UserModel::fromJson(const QJsonObject& json) { return fieldsOf<UserModel>().strict(json); }
OrderedJson UserModel::toJson() const { return fieldsOf<UserModel>().write(*this); }

QByteArray UserModel::toJsonText() const { return toJson().toJson(); }

// An empty argument means "keep", so a status can be replaced but not cleared this way. The flags
// work alike: passing false sets false, passing nothing leaves the old value.
UserModel UserModel::copyWith(std::optional<QString> newStatus, std::optional<bool> newIsEmailVerified,
                              std::optional<bool> newIsPhoneVerified) const {
  UserModel copy = *this;
  if (newStatus) copy.status = std::move(newStatus);
  if (newIsEmailVerified) copy.isEmailVerified = *newIsEmailVerified;
  if (newIsPhoneVerified) copy.isPhoneVerified = *newIsPhoneVerified;
  return copy;
}
