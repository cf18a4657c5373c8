// The repair job record as the repair receipt reads it: populated customer and
// products, defaults, the accessory forms, and the map the receipt's worker
// reads back.

#include "features/repairs/data/models/repair_model.h"

#include "core/utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject repairModelParse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(RepairModel, AnEmptyObjectTakesTheDefaults) {
  const RepairModel j = RepairModel::fromJson({});
  EXPECT_EQ(j.id, QString());
  EXPECT_EQ(j.repairNumber, QString());
  EXPECT_FALSE(j.customer);
  EXPECT_TRUE(j.items.isEmpty());
  EXPECT_EQ(j.status, QStringLiteral("received"));
  EXPECT_TRUE(j.isInspectionChargePaid);
  EXPECT_FALSE(j.inspectionChargeRefunded);
  EXPECT_FALSE(j.exchangeRate);
  EXPECT_EQ(j.grandTotal, 0.0);
}

TEST(RepairModel, PopulatedRecordsSurviveTheWorkersMap) {
  const RepairModel j = RepairModel::fromJson(repairModelParse(R"({
    "_id": "r1", "repairNumber": "REP-9", "status": "in_progress",
    "customerId": {"_id": "c1", "customerName": "Nimal", "phone": "077", "address": "Kandy"},
    "createdAt": "2025-03-05T08:30:00.000Z", "expectedReturnDate": "not a date",
    "items": [{"_id": "d1", "itemName": "Phone", "cost": 1500, "isNonRepairable": "yes",
               "accessories": ["Case", 5], "includedAccessories": ["Charger", {"type": "Cable", "conditionNotes": "Frayed"}]}],
    "usedItems": [{"productId": {"_id": "p1", "name": "Battery", "price": 1500}, "quantity": 2, "unitPrice": 1500,
                   "serialNumbers": ["B1", "B2"], "repairItemId": "d1"},
                  {"productId": "p2"}],
    "grandTotal": 3000, "taxRate": 15, "exchangeRate": 2})"));
  const RepairModel back = RepairModel::fromJson(j.toJson().toQJson().toObject());
  for (const RepairModel& r : {j, back}) {
    ASSERT_TRUE(r.customer);
    EXPECT_EQ(r.customerId, QStringLiteral("c1"));
    EXPECT_EQ(r.customer->customerName, QStringLiteral("Nimal"));
    EXPECT_EQ(r.customer->phone, QStringLiteral("077"));
    EXPECT_EQ(r.customer->address, QStringLiteral("Kandy"));
    ASSERT_TRUE(r.createdAt);
    EXPECT_EQ(r.createdAt->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(8, 30), Qt::UTC));
    EXPECT_FALSE(r.expectedReturnDate);
    EXPECT_EQ(r.status, QStringLiteral("in_progress"));
    ASSERT_EQ(r.items.size(), 1);
    EXPECT_EQ(r.items[0].id, QStringLiteral("d1"));
    EXPECT_FALSE(r.items[0].isNonRepairable);  // only a JSON true
    EXPECT_EQ(r.items[0].accessories, QStringList{QStringLiteral("Case")});
    ASSERT_EQ(r.items[0].includedAccessories.size(), 2);
    EXPECT_EQ(r.items[0].includedAccessories[0].conditionNotes(), QStringLiteral("Used - Good"));
    EXPECT_EQ(r.items[0].includedAccessories[1].name, QStringLiteral("Cable"));
    EXPECT_EQ(r.items[0].includedAccessories[1].conditionNotes(), QStringLiteral("Frayed"));
    ASSERT_EQ(r.usedItems.size(), 2);
    ASSERT_TRUE(r.usedItems[0].product);
    EXPECT_EQ(r.usedItems[0].product->name, QStringLiteral("Battery"));
    EXPECT_EQ(r.usedItems[0].quantity, 2);
    EXPECT_EQ(r.usedItems[0].serialNumbers, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    EXPECT_FALSE(r.usedItems[1].product);
    EXPECT_EQ(r.usedItems[1].quantity, 1);
    EXPECT_EQ(r.taxRate, 15.0);
    EXPECT_EQ(r.exchangeRate, 2.0);
  }
}

TEST(RepairModel, ValuesOfTheWrongKindFailTheRead) {
  for (const char* text : {R"({"grandTotal": "100"})", R"({"items": {}})", R"({"usedItems": [1]})", R"({"status": 3})",
                           R"({"isInspectionChargePaid": "no"})"}) {
    EXPECT_THROW((void)RepairModel::fromJson(repairModelParse(text)), JsonReadError) << text;
  }
}

}  // namespace
