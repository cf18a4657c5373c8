#include "features/repairs/data/models/repair_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QJsonObject parse(const std::string& text) {
  return OrderedJson::parse(QByteArray::fromStdString(text))->toQJson().toObject();
}

const std::string kAccessory = R"({"type":"Charger","serialNumber":"CH-1","condition":"New","notes":"boxed"})";
const std::string kDevice =
    R"({"_id":"D1","itemName":"Phone","serialNumber":"IMEI1","issueDescription":"Screen","condition":"Cracked",)"
    R"("diagnosticNotes":"LCD","resolutionNotes":"Replaced","nonRepairableReason":"-","cost":4500,)"
    R"("isNonRepairable":true,"accessories":["Case"],"includedAccessories":[)" +
    kAccessory + "]}";
const std::string kPart =
    R"({"productId":"P1","quantity":2,"unitPrice":1500,"serialNumbers":["S1"],"repairItemId":"D1"})";

TEST(RepairFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<RepairItemAccessoryModel>(kAccessory, {R"({"type":5})", R"({"condition":1})"});
  expectFieldTable<RepairItemModel>(kDevice, {R"({"cost":"4500"})"});
  expectFieldTable<RepairUsedItemModel>(kPart, {R"({"quantity":"2"})", R"({"serialNumbers":"S1"})"});
  expectFieldTable<RepairModel>(
      R"({"_id":"R1","repairNumber":"REP-1","customerId":"C1","createdAt":"2025-01-02T03:04:05.000Z",)"
      R"("expectedReturnDate":"2025-01-09T00:00:00.000Z","items":[)" +
          kDevice + R"(],"usedItems":[)" + kPart +
          R"(],"subtotal":6000,"taxRate":8,"tax":480,"discount":100,"grandTotal":6380,"paidAmount":1000,)"
          R"("inspectionCharge":500,"inspectionChargeRefunded":true,"isInspectionChargePaid":false,)"
          R"("advancePayment":1000,"grossBillable":6880,"totalRefunded":0.5,"balanceAmount":5380,)"
          R"("status":"completed","notes":"urgent","outsourceCost":200,"foreignCurrency":"USD","exchangeRate":300,)"
          R"("foreignGrandTotal":21.27})",
      {R"({"createdAt":5})", R"({"items":{}})", R"({"usedItems":[1]})", R"({"exchangeRate":"300"})"});
}

// Older spellings of the accessory's keys, bare accessory names, ids of any
// kind and dates that are empty or no instant.
TEST(RepairFieldTablesTest, OtherSpellingsAndLooseValues) {
  const RepairItemAccessoryModel older =
      RepairItemAccessoryModel::fromJson(parse(R"({"name":"Cable","conditionNotes":"frayed"})"));
  EXPECT_EQ(older.name, "Cable");
  EXPECT_EQ(older.notes, "frayed");
  EXPECT_EQ(older.condition, "Used - Good");

  const RepairItemModel device =
      RepairItemModel::fromJson(parse(R"({"id":9,"includedAccessories":["Bag",3],"accessories":["Case",1]})"));
  EXPECT_EQ(device.id, "9");
  ASSERT_EQ(device.includedAccessories.size(), 1);
  EXPECT_EQ(device.includedAccessories[0].name, "Bag");
  EXPECT_EQ(device.accessories, QStringList{"Case"});
  EXPECT_FALSE(RepairItemModel::fromJson(parse(R"({"_id":""})")).id);
  EXPECT_FALSE(RepairItemModel{}.toJson().contains("_id"));

  const RepairModel job = RepairModel::fromJson(parse(R"({"createdAt":"","expectedReturnDate":"soon"})"));
  EXPECT_FALSE(job.createdAt);
  EXPECT_FALSE(job.expectedReturnDate);
  EXPECT_EQ(RepairUsedItemModel::fromJson(parse(R"({"productId":12})")).productId, "12");
}

}  // namespace
