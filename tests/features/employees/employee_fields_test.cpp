#include "features/employees/data/models/employee_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

TEST(EmployeeFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<EmployeeModel>(
      R"({"_id":"E1","fullName":"Nimal Perera","email":"n@x.lk","phone":"077","status":"inactive",)"
      R"("username":"nimal","designation":"Cashier","branchId":"B1","allowedBranchIds":["B1","B2"]})",
      {R"({"fullName":5})", R"({"status":1})", R"({"allowedBranchIds":"B1"})"});
}

// Branches come as ids or populated; a populated one without an id is left out,
// and without a list the home branch alone is allowed.
TEST(EmployeeFieldTableTest, PopulatedBranchesAndTheHomeBranchAlone) {
  const EmployeeModel e =
      EmployeeModel::fromJson(parse(R"({"branchId":{"_id":"B1","name":"Galle"},"allowedBranchIds":[{"_id":"B2"},)"
                                    R"({"name":"no id"},3]})"));
  EXPECT_EQ(e.branchId, "B1");
  EXPECT_EQ(e.allowedBranchIds, QStringList({"B2", "3"}));
  EXPECT_EQ(EmployeeModel::fromJson(parse(R"({"branchId":7})")).allowedBranchIds, QStringList{"7"});
  EXPECT_FALSE(EmployeeModel::fromJson(parse(R"({"branchId":{"name":"Galle"}})")).branchId);
}

}  // namespace
