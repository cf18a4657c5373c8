/*
 * Checks how a user is read from JSON, written back and copied, and how a copied AuthState keeps
 * what it was not given. The literals pass through parse() into UserModel::fromJson, and the
 * results are compared field by field or, for the round trip, as whole models. Missing fields,
 * nulls and wrong kinds are tested apart, because each has its own outcome.
 */
#include "features/auth/data/models/user_model.h"

#include "features/auth/presentation/providers/auth_state.h"

#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Malformed text yields an empty object instead of an error, so a typo in a literal behaves like
// {} in the tests below.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(AuthUserModelTest, ReadsIdsRolesAndBranchesLeniently) {
  // "_id" wins when both keys are present, "id" is the fallback, and with neither the id is empty
  // and the read still succeeds.
  EXPECT_EQ(UserModel::fromJson(parse(R"({"_id":"a","id":"b"})")).id, "a");
  EXPECT_EQ(UserModel::fromJson(parse(R"({"id":"b"})")).id, "b");
  EXPECT_EQ(UserModel::fromJson(parse(R"({})")).id, "");
  EXPECT_EQ(UserModel::fromJson(parse(R"({})")).role, "business_owner");
  EXPECT_EQ(UserModel::fromJson(parse(R"({"role":"manager"})")).role, "manager");

  // Numbers turn into text both as a single value and inside the list: 12 gives "12", and [1,"b2"]
  // gives "1" and "b2".
  const UserModel u = UserModel::fromJson(parse(R"({"branchId":12,"allowedBranchIds":[1,"b2"]})"));
  EXPECT_EQ(u.branchId, QString("12"));
  EXPECT_EQ(u.allowedBranchIds, QStringList({"1", "b2"}));
  const UserModel none = UserModel::fromJson(parse(R"({})"));
  EXPECT_TRUE(none.allowedBranchIds.isEmpty());
  EXPECT_FALSE(none.branchId.has_value());
}

TEST(AuthUserModelTest, PermissionsAndFlags) {
  // An array is not a permissions map, so the optional stays unset. An empty object does set it,
  // which keeps "no map" apart from "a map with no entries".
  EXPECT_FALSE(UserModel::fromJson(parse(R"({"permissions":[]})")).permissions.has_value());
  const auto empty = UserModel::fromJson(parse(R"({"permissions":{}})")).permissions;
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->isEmpty());
  const UserModel u = UserModel::fromJson(parse(R"({"isEmailVerified":null})"));
  EXPECT_FALSE(u.isEmailVerified);
  EXPECT_FALSE(u.isPasswordChangeRequired);
}

TEST(AuthUserModelTest, WrongKindsFailTheRead) {
  // The text "true" is refused as a flag, although a null flag reads as false in the test above.
  for (const char* text : {R"({"fullName":5})", R"({"isEmailVerified":"true"})", R"({"_id":7})", R"({"status":{}})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(UserModel::fromJson(parse(text)), JsonReadError);
  }
}

TEST(AuthUserModelTest, ToJsonWritesAllKeysInOrderAndRoundTrips) {
  // The id arrives under "id" but must leave under "_id".
  const UserModel fromId = UserModel::fromJson(parse(R"({"id":"x"})"));
  const OrderedJson j = fromId.toJson();
  const QStringList expected = {"_id",
                                "fullName",
                                "email",
                                "phone",
                                "role",
                                "status",
                                "dob",
                                "gender",
                                "isPhoneVerified",
                                "isEmailVerified",
                                "username",
                                "nic",
                                "address",
                                "designation",
                                "dateOfJoining",
                                "emergencyContactName",
                                "emergencyContactPhone",
                                "businessId",
                                "branchId",
                                "allowedBranchIds",
                                "isPasswordChangeRequired",
                                "permissions",
                                "updatedAt"};
  // Comparing lists makes the key order part of the check. Keys without a value are still written,
  // as null.
  EXPECT_EQ(j.keys(), expected);
  EXPECT_EQ(j.value("_id").toString(), "x");
  EXPECT_TRUE(j.value("status").isNull());
  EXPECT_TRUE(j.value("permissions").isNull());

  const UserModel full = UserModel::fromJson(parse(
      R"({"_id":"u1","fullName":"Nimal","email":"n@x.lk","phone":"94771234567","role":"employee",
          "status":"active","isEmailVerified":true,"businessId":"b1","branchId":"l1",
          "allowedBranchIds":["l1","l2"],"isPasswordChangeRequired":true,
          "permissions":{"invoices_view":true,"note":"x"},"updatedAt":"2024-05-01T10:00:00Z"})"));
  // The record leaves out fields such as dob and nic, so the comparison covers unset values as
  // well as set ones.
  const QJsonObject written = QJsonDocument::fromJson(full.toJsonText()).object();
  EXPECT_EQ(UserModel::fromJson(written), full);
}

TEST(AuthUserModelTest, CopyWithReplacesOnlyTheGivenFields) {
  UserModel u = UserModel::fromJson(parse(R"({"_id":"u1","status":"pending","role":"employee"})"));
  // The arguments are positional: the second one is the email flag, and the isPhoneVerified check
  // below catches it landing on the wrong field.
  const UserModel c = u.copyWith(QStringLiteral("active"), true);
  EXPECT_EQ(c.status, QString("active"));
  EXPECT_TRUE(c.isEmailVerified);
  EXPECT_FALSE(c.isPhoneVerified);
  EXPECT_EQ(c.role, "employee");
  EXPECT_EQ(c.id, "u1");
}

TEST(AuthStateTest, CopyWithKeepsFieldsThatAreNotGiven) {
  AuthState s{.user = UserModel::fromJson(parse(R"({"_id":"u"})")),
              .status = AuthStatus::otpRequired,
              .pendingEmail = QStringLiteral("a@b.lk")};
  // Only status is named, so the other members of the argument stay at their defaults, which
  // copyWith takes as "keep the current value".
  const AuthState e = s.copyWith({.status = AuthStatus::error});
  EXPECT_EQ(e.status, AuthStatus::error);
  ASSERT_TRUE(e.user.has_value());
  EXPECT_EQ(e.user->id, "u");
  EXPECT_EQ(e.pendingEmail, QString("a@b.lk"));
  EXPECT_EQ(toString(AuthStatus::passwordChangeRequired), "AuthStatus.passwordChangeRequired");
}

}  // namespace
