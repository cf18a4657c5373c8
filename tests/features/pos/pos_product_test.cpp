/*
 * Checks how a cached point-of-sale product is read from JSON, written back, converted from and to
 * a catalogue item, and priced from its batches. The helpers below build the input as JSON, so
 * batches and options pass through the same stored-form reader as cached data. Discounts tie the
 * first three tests together: a single legacy discount and separate cash and card discounts must
 * survive reading, writing and conversion.
 */
#include "features/pos/data/local/models/pos_product.h"

#include "features/products/data/models/product_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

ProductBatchModel posProductBatch(double stock, double price, const QJsonArray& options = {}) {
  return ProductBatchModel::fromStored(
      QJsonObject{{"stockLevel", stock}, {"sellingPrice", price}, {"sellingOptions", options}});
}

QJsonObject option(double price, const char* code, bool active = true) {
  return QJsonObject{{"price", price}, {"code", code}, {"isActive", active}};
}

TEST(PosProductTest, ReadingFallsBackToTheLegacyDiscount) {
  // The input has no cashDiscount key, so the cash discount takes both value and type from the
  // legacy pair. The card discount takes only the type and stays 0. The numeric barcode becomes
  // text.
  const PosProduct p = PosProduct::fromJson(parse(R"({"discount":5,"discountType":"percentage","barcode":4791234})"));
  EXPECT_EQ(p.cashDiscount, 5);
  EXPECT_EQ(p.cashDiscountType, "percentage");
  EXPECT_EQ(p.cardDiscount, 0);
  EXPECT_EQ(p.cardDiscountType, "percentage");  // unlike the catalogue item
  EXPECT_EQ(p.barcode, "4791234");
  EXPECT_TRUE(p.isActive);
  EXPECT_TRUE(p.allowNegativeStock);

  const QDateTime before = QDateTime::currentDateTimeUtc();
  const PosProduct dated = PosProduct::fromJson(parse(R"({"createdAt":"not a time"})"));
  // An unreadable createdAt is left unset, while the absent cachedAt becomes the time of reading,
  // hence the clock taken just before.
  EXPECT_FALSE(dated.createdAt);
  EXPECT_GE(dated.cachedAt, before);
}

TEST(PosProductTest, WritesFortyKeysWithTheDiscountRule) {
  PosProduct p;
  p.discount = 5;
  p.cashDiscount = 8;
  p.cashDiscountType = "percentage";
  OrderedJson json = p.toJson();
  const QStringList keys = json.keys();
  ASSERT_EQ(keys.size(), 40);
  EXPECT_EQ(keys.indexOf("createdAt"), keys.indexOf("serverUpdatedAt") + 1);
  EXPECT_EQ(keys.last(), "batches");
  QJsonObject o = json.toQJson().toObject();
  // The legacy discount key is written with the cash discount, 8 rather than 5, as long as that is
  // not zero. With a cash discount of 0, further down, the product's own discount of 5 is written.
  EXPECT_EQ(o.value("discount"), 8);
  EXPECT_EQ(o.value("discountType"), "percentage");
  EXPECT_EQ(o.value("cashDiscount"), 8);
  EXPECT_TRUE(o.value("createdAt").isNull());
  EXPECT_TRUE(o.value("sku").isNull());

  p.cashDiscount = 0;
  o = p.toJson().toQJson().toObject();
  EXPECT_EQ(o.value("discount"), 5);
  EXPECT_EQ(o.value("cashDiscount"), 0);
}

TEST(PosProductTest, FromCatalogueItemAndBack) {
  ProductModel m = ProductModel::fromJson(parse(
      R"({"_id":"p1","name":"Rice","price":250,"discount":3,"cashDiscount":0,"pluCode":"0101",
          "createdAt":"2024-01-02T03:04:05Z","batches":[{"_id":"b1","stockLevel":2}]})"));
  PosProduct p = PosProduct::fromProductModel(m);
  EXPECT_EQ(p.categoryId, "");
  EXPECT_EQ(p.categoryName, "General");
  // The catalogue item's cash discount is 0, so its plain discount of 3 is used instead.
  EXPECT_EQ(p.cashDiscount, 3);
  ASSERT_EQ(p.batches.size(), 1);
  EXPECT_EQ(p.batches[0].id, "b1");

  // Through the stored form and back to a catalogue item.
  const PosProduct stored = PosProduct::fromJson(p.toJson().toQJson().toObject());
  EXPECT_EQ(stored.createdAt, m.createdAt);
  EXPECT_EQ(stored.pluCode, "0101");
  const ProductModel again = ProductModel::fromPosProduct(stored);
  EXPECT_EQ(again.id, "p1");
  EXPECT_EQ(again.price, 250);
  EXPECT_FALSE(again.batches);  // the cached batches stay in the cached record
}

TEST(PosProductTest, ActivePricesAndMultiplePrices) {
  PosProduct p;
  p.sellingPrice = 250;
  EXPECT_EQ(p.activePrices(), QList<double>({250}));
  EXPECT_FALSE(p.hasMultiplePrices());
  p.sellingPrice = 0;
  EXPECT_TRUE(p.activePrices().isEmpty());

  p.batches = {posProductBatch(5, 100), posProductBatch(0, 90),
               posProductBatch(2, 100, {option(120, "W1"), option(110, "W2", false)})};
  // The two batches at 100 give one entry, the batch at 90 has no stock, and of the options only
  // the active one at 120 counts. The product's own price is used only without batches.
  EXPECT_EQ(p.activePrices(), QList<double>({100, 120}));
  EXPECT_TRUE(p.hasMultiplePrices());
  EXPECT_EQ(p.activeBatches().size(), 2);

  // One price, but two option codes across the batches; the same code is one.
  p.batches = {posProductBatch(1, 100, {option(100, "A")}), posProductBatch(1, 100, {option(100, "B")})};
  EXPECT_TRUE(p.hasMultiplePrices());
  p.batches = {posProductBatch(1, 100, {option(100, "A")}), posProductBatch(1, 100, {option(100, "A")})};
  EXPECT_FALSE(p.hasMultiplePrices());
  // Two active options in one batch, same price and no code.
  p.batches = {posProductBatch(1, 100, {QJsonObject{{"price", 100}}, QJsonObject{{"price", 100}}})};
  // An option without an isActive key counts as active, so two such options are enough even though
  // activePrices would hold just 100.
  EXPECT_TRUE(p.hasMultiplePrices());

  // A batch out of stock adds nothing, whatever options it has.
  QJsonArray ten;
  for (int i = 1; i <= 10; ++i) ten.append(option(i * 10, "X"));
  p.batches = {posProductBatch(0, 500, ten)};
  p.sellingPrice = 0;
  EXPECT_TRUE(p.activeBatches().isEmpty());
  EXPECT_TRUE(p.activePrices().isEmpty());
  EXPECT_FALSE(p.hasMultiplePrices());
}

}  // namespace
