#include "features/stock_transfers/data/models/stock_transfer_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

const std::string kLine = R"({"productId":"P1","productName":"Tea","quantityDispatched":5,"quantityReceived":4.5})";

TEST(StockTransferFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<StockTransferItemModel>(kLine, {R"({"productName":5})", R"({"quantityReceived":"4"})"});
  expectFieldTable<StockTransferModel>(
      R"({"_id":"T1","transferNumber":"TRF-1","fromLocationId":"L1","fromLocationName":"Galle",)"
      R"("toLocationId":"L2","toLocationName":"Kandy","status":"PARTIALLY_RECEIVED","items":[)" +
          kLine + R"(],"createdAt":"2025-01-02T03:04:05.000Z"})",
      {R"({"fromLocationName":5})", R"({"status":1})", R"({"items":[1]})", R"({"createdAt":5})"});
}

// Populated locations and products give their ids and names (a product's title
// when it has no name); their own name keys are then not read.
TEST(StockTransferFieldTablesTest, PopulatedSidesAndProducts) {
  const StockTransferModel t = StockTransferModel::fromJson(
      parse(R"({"fromLocationId":{"_id":"L1","name":"Galle"},"fromLocationName":5,"toLocationId":7,)"
            R"("items":[{"productId":{"id":"P2","title":"Milk"},"productName":1}],"createdAt":"soon"})"));
  EXPECT_EQ(t.fromLocationId, "L1");
  EXPECT_EQ(t.fromLocationName, "Galle");
  EXPECT_EQ(t.toLocationId, "7");
  ASSERT_EQ(t.items.size(), 1);
  EXPECT_EQ(t.items[0].productId, "P2");
  EXPECT_EQ(t.items[0].productName, "Milk");
  EXPECT_FALSE(t.createdAt);
  EXPECT_EQ(t.status.wire(), "DRAFT");
}

}  // namespace
