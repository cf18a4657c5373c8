// The staff record: its field table, the strict reading of permissions and
// branches, and its JSON form in the record's key order.

#include "features/employees/data/models/employee_fields.h"

#include "features/employees/domain/employee_permission_catalog.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

// Every older key, in the order a read keeps them: by name (as QJsonObject
// gives them), so that the map written back is the one read.
std::string olderKeysGranting(const QString& granted) {
  QStringList keys = EmployeePermissionCatalog::legacyKeys();
  keys.sort();
  QStringList members;
  for (const QString& key : keys) {
    members << QLatin1Char('"') + key + QStringLiteral("\":") + (key == granted ? "true" : "false");
  }
  return (QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')).toStdString();
}

TEST(EmployeeFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<EmployeeModel>(
      R"({"id":"E1","fullName":"Nimal Perera","email":"n@x.lk","phone":"077","role":"manager","status":"inactive",)"
      R"("permissions":)" +
          olderKeysGranting(QStringLiteral("pos")) +
          R"(,"isPasswordChangeRequired":true,"username":"nimal","nic":"901234567V","address":"12 Main St",)"
          R"("designation":"Cashier","dateOfJoining":"2024-02-01","emergencyContactName":"Kamala",)"
          R"("emergencyContactPhone":"0711","dob":"1990-05-04","gender":"male","branchId":"B1",)"
          R"("allowedBranchIds":["B1","B2"]})",
      {R"({"fullName":5})", R"({"status":1})", R"({"permissions":"pos"})", R"({"gender":false})",
       R"({"allowedBranchIds":"B1"})"});
}

TEST(EmployeeFieldTableTest, DefaultsAndStrictPermissions) {
  const EmployeeModel bare = EmployeeModel::fromJson(parse(R"({"_id":"E9"})"));
  EXPECT_EQ(bare.id, "E9");
  EXPECT_EQ(bare.role, "employee");
  EXPECT_EQ(bare.status, QStringLiteral("active"));
  EXPECT_FALSE(bare.isPasswordChangeRequired);
  EXPECT_FALSE(bare.branchId);
  EXPECT_TRUE(bare.allowedBranchIds.isEmpty());
  EXPECT_EQ(bare.permissions.keys(), EmployeePermissionCatalog::legacyKeys());

  // Only the JSON boolean true grants; the older keys follow the sent ones.
  const EmployeeModel e = EmployeeModel::fromJson(
      parse(R"({"permissions":{"x":"true","invoices_view":true,"pos":1},"isPasswordChangeRequired":"true"})"));
  EXPECT_EQ(e.permissions.keys().mid(0, 3), QStringList({"invoices_view", "pos", "x"}));
  EXPECT_EQ(e.permissions.grantedKeys(), QStringList{"invoices_view"});
  QStringList older = EmployeePermissionCatalog::legacyKeys();
  older.removeAll(QStringLiteral("pos"));
  EXPECT_EQ(e.permissions.keys().mid(3), older);
  EXPECT_FALSE(e.isPasswordChangeRequired);
  EXPECT_EQ(EmployeeModel::fromJson(parse(R"({"permissions":null})")).permissions.size(), 45);
}

// Branches come as ids or populated; a populated one without an id is left out,
// and without a list the home branch alone is allowed.
TEST(EmployeeFieldTableTest, PopulatedBranchesAndTheHomeBranchAlone) {
  const EmployeeModel e = EmployeeModel::fromJson(parse(
      R"({"branchId":{"_id":"B1","name":"Galle"},"allowedBranchIds":[{"_id":"B2"},{"name":"no id"},"",3,"B4"]})"));
  EXPECT_EQ(e.branchId, "B1");
  EXPECT_EQ(e.allowedBranchIds, QStringList({"B2", "3", "B4"}));
  EXPECT_EQ(EmployeeModel::fromJson(parse(R"({"branchId":7})")).allowedBranchIds, QStringList{"7"});
  EXPECT_TRUE(EmployeeModel::fromJson(parse(R"({"branchId":"B1","allowedBranchIds":[]})")).allowedBranchIds.isEmpty());
  EXPECT_FALSE(EmployeeModel::fromJson(parse(R"({"branchId":{"name":"Galle"}})")).branchId);
}

TEST(EmployeeFieldTableTest, WritesTheNineteenKeysInOrder) {
  EmployeeModel e;
  e.id = QStringLiteral("E1");
  e.permissions.set(QStringLiteral("pos_sell"), true);
  EXPECT_EQ(e.toJson().toJson(),
            R"({"id":"E1","fullName":"","email":"","phone":"","role":"employee","status":"active",)"
            R"("permissions":{"pos_sell":true},"isPasswordChangeRequired":false,"username":"","nic":"",)"
            R"("address":"","designation":"","dateOfJoining":"","emergencyContactName":"",)"
            R"("emergencyContactPhone":"","dob":"","gender":"","branchId":null,"allowedBranchIds":[]})");
}

}  // namespace
