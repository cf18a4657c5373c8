/*
 * Checks how the customer record and its nested VIP preferences are read from JSON and written
 * back. A sample text for each goes through a shared table check, with three customer values of
 * the wrong type for its lenient side. A second test parses a record by hand, to see numbers read
 * as texts and two keys left out on writing.
 */
#include "features/customers/data/models/customer_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checked by itself and also spliced into the customer text as the value of "vipPreferences",
// which is why that literal stops after the colon and its closing brace is added behind this one.
const std::string kPreferences =
    R"({"pillowType":"soft","roomTemperature":"22","bedType":"king","floorPreference":"high",)"
    R"("smokingPreference":"no","dietaryRestrictions":"vegan","otherNotes":"quiet"})";

TEST(CustomerFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<VipPreferencesModel>(kPreferences);
  expectFieldTable<CustomerModel>(
      R"({"_id":"C1","customerName":"Nimal","email":"n@x.lk","phone":"077","whatsAppNumber":"071",)"
      R"("address":"Galle","notes":"regular","outstandingBalance":120.5,"totalInvoiced":1000,"totalPaid":879.5,)"
      R"("invoiceCount":4,"idNumber":"901234567V","passportNumber":"N123","dob":"1990-01-02T00:00:00.000",)"
      R"("nationality":"LK","idType":"nic","bouncedChequeCount":1,"vipPreferences":)" +
          kPreferences + "}",
      {R"({"outstandingBalance":"120"})", R"({"bouncedChequeCount":1.5})", R"({"vipPreferences":"gold"})"});
}

// Texts take any value's text; "createdAt" is read but never written back, and
// preferences are written only when the record has them.
TEST(CustomerFieldTablesTest, AnyTextAndReadOnlyKeys) {
  const CustomerModel c = CustomerModel::fromJson(
      OrderedJson::parse(R"({"id":42,"phone":771234567,"createdAt":"2025-01-02T03:04:05Z"})")->toQJson().toObject());
  EXPECT_EQ(c.id, "42");
  EXPECT_EQ(c.phone, "771234567");
  ASSERT_TRUE(c.createdAt);
  const OrderedJson written = c.toJson();
  EXPECT_FALSE(written.contains("createdAt"));
  EXPECT_FALSE(written.contains("vipPreferences"));
}

}  // namespace
