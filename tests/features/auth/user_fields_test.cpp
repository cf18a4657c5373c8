/*
 * Reads one full user record and several records with wrongly typed fields through UserModel's
 * JSON code, separating the fields that reject another kind from those that tolerate it.
 */
#include "features/auth/data/models/user_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

TEST(UserFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<UserModel>(
      R"({"_id":"U1","fullName":"Kamal Perera","email":"k@x.lk","phone":"077","role":"cashier",)"
      R"("status":"active","dob":"1990-01-02","gender":"male","isPhoneVerified":true,"isEmailVerified":true,)"
      R"("username":"kamal","nic":"901234567V","address":"Kandy","designation":"Cashier",)"
      R"("dateOfJoining":"2024-01-01","emergencyContactName":"Nimal","emergencyContactPhone":"071",)"
      R"("businessId":"B1","branchId":"L1","allowedBranchIds":["L1","L2"],"isPasswordChangeRequired":true,)"
      R"("permissions":{"pos":true},"updatedAt":"2025-01-01T00:00:00Z"})",
      {R"({"_id":7})", R"({"isPhoneVerified":"yes"})", R"({"status":1})"});
  // The branch lists and the switch map forgive another kind.
  const UserModel u = UserModel::fromJson(QJsonObject{{"allowedBranchIds", "L1"}, {"permissions", 3}, {"branchId", 9}});
  // A bare string is not promoted to a one-entry list: "L1" reads as no branches.
  EXPECT_TRUE(u.allowedBranchIds.isEmpty());
  EXPECT_FALSE(u.permissions);
  // A number becomes its decimal text here, unlike the numeric _id in the list above.
  EXPECT_EQ(u.branchId, "9");
}

}  // namespace
