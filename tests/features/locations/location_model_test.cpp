/*
 * Checks how location records and stock summaries are read from JSON and written back. JSON
 * literals go through parse into fromJson, and the expectations then look at the fields, at the
 * helper methods or at the output of toJson. The tests share no state, so their order does not
 * matter.
 */
#include "features/locations/data/models/location_model.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Invalid text or a top level that is not an object comes out as an empty object, which fromJson
// would read as a record of defaults.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(LocationModelTest, EmptyObjectGivesDefaults) {
  const LocationModel l = LocationModel::fromJson({});
  EXPECT_TRUE(l.id.isEmpty() && l.businessId.isEmpty() && l.name.isEmpty() && l.address.isEmpty() && l.phone.isEmpty());
  EXPECT_EQ(l.type, "RETAIL_BRANCH");
  EXPECT_TRUE(l.canSell);
  EXPECT_FALSE(l.isWorkshop || l.canReceiveGRN || l.isDefault);
  EXPECT_TRUE(l.isActive);
  EXPECT_EQ(l.grnPrefix, "GRN");
  EXPECT_EQ(l.repairPrefix, "REP");
  EXPECT_EQ(l.posPrefix, "POS");
  EXPECT_EQ(l.transferPrefix, "TRF");
  EXPECT_FALSE(l.stockSummary);
  EXPECT_FALSE(l.isWarehouse() || l.isCentralStore());
}

TEST(LocationModelTest, IdsPrefixesAndTypes) {
  // When both keys are present "_id" wins; a numeric id becomes text, so 42 reads as "42".
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"_id":"a1","id":"b2"})")).id, "a1");
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"_id":42})")).id, "42");
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"id":"b2","businessId":7})")).businessId, "7");
  // An empty prefix is a value and stays; null counts as missing and gives the default.
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"grnPrefix":""})")).grnPrefix, "");
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"grnPrefix":null})")).grnPrefix, "GRN");
  EXPECT_EQ(LocationModel::fromJson(parse(R"({"type":"shop"})")).type, "shop");
  EXPECT_TRUE(LocationModel::fromJson(parse(R"({"type":"WAREHOUSE"})")).isWarehouse());
  EXPECT_TRUE(LocationModel::fromJson(parse(R"({"type":"CENTRAL_STORE"})")).isCentralStore());
}

TEST(LocationModelTest, StockSummaryKeepsTheKindOfUnits) {
  const LocationModel l =
      LocationModel::fromJson(parse(R"({"stockSummary":{"totalStockValue":1500,"totalUnits":12,"productCount":3.9}})"));
  ASSERT_TRUE(l.stockSummary);
  EXPECT_DOUBLE_EQ(l.stockSummary->totalStockValue, 1500.0);
  // A whole number is held as qint64, which keeps its text "12"; 12.5 below keeps its fraction.
  ASSERT_TRUE(std::holds_alternative<qint64>(l.stockSummary->totalUnits));
  EXPECT_EQ(l.stockSummary->totalUnitsText(), "12");
  // The fraction is cut off, not rounded: 3.9 becomes 3.
  EXPECT_EQ(l.stockSummary->productCount, 3);

  const StockSummaryModel fractional = StockSummaryModel::fromJson(parse(R"({"totalUnits":12.5})"));
  EXPECT_EQ(fractional.totalUnitsText(), "12.5");
  EXPECT_EQ(fractional.toJson().toJson(), QByteArray(R"({"totalStockValue":0,"totalUnits":12.5,"productCount":0})"));
  EXPECT_EQ(StockSummaryModel::fromJson({}).totalUnitsText(), "0");
  EXPECT_FALSE(LocationModel::fromJson(parse(R"({"stockSummary":null})")).stockSummary);
}

TEST(LocationModelTest, ToJsonWritesFifteenKeysWithoutSummary) {
  const LocationModel l =
      LocationModel::fromJson(parse(R"({"_id":"x","createdAt":"2024-01-01","stockSummary":{"totalUnits":1}})"));
  const OrderedJson json = l.toJson();
  // QStringList compares in order, so this fixes the key order too; createdAt and stockSummary
  // from the input are not written.
  EXPECT_EQ(json.keys(), (QStringList{"_id", "businessId", "name", "type", "canSell", "isWorkshop", "canReceiveGRN",
                                      "address", "phone", "isDefault", "isActive", "grnPrefix", "repairPrefix",
                                      "posPrefix", "transferPrefix"}));
  EXPECT_EQ(json.value("_id").toString(), "x");
  EXPECT_EQ(LocationModel{}.toJson().value("_id").toString(), "");
  EXPECT_TRUE(LocationModel{}.toJson().contains("_id"));
}

TEST(LocationModelTest, WrongKindsFail) {
  for (const char* text : {R"({"canSell":"yes"})", R"({"isActive":"true"})", R"({"name":5})", R"({"posPrefix":true})",
                           R"({"stockSummary":[]})", R"({"stockSummary":{"totalUnits":"12"}})"}) {
    // The literal is added to the message to tell which case failed.
    EXPECT_THROW(LocationModel::fromJson(parse(text)), std::runtime_error) << text;
  }
}

}  // namespace
