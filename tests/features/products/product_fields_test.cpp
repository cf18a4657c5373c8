/*
 * Checks how the product records are read from JSON and written back, and which values they fall
 * back on. Full samples go through a shared helper together with a few records whose values have
 * the wrong type. The rules that a plain round trip cannot show are checked by calling the readers
 * directly: older keys, values that depend on one another, and references sent either as an id or
 * as a whole object. Those samples pass through OrderedJson and then QJsonObject, the form the
 * readers take.
 */
#include "features/products/data/models/product_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first argument of each call is a full record in the order its keys are written, so moving,
// adding or renaming a field in a model means changing its sample too. The list after it holds
// records with one wrongly typed value apiece, such as a number sent as text.
TEST(ProductFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<CategoryModel>(
      R"({"_id":"K1","name":"Phones","code":"PH","description":"Mobiles","isActive":false})",
      {R"({"name":1})", R"({"code":2})", R"({"isActive":"no"})"});
  // The note's number and supplier come only with a populated note: written, never read back.
  expectFieldTable<ProductBatchModel>(
      R"({"_id":"B1","batchNumber":"0001","costPrice":80,"sellingPrice":100.5,"sellingOptions":[{"price":95}],)"
      R"("priceChangeHistory":[{"from":90,"to":100.5}],"discount":5,"discountType":"percentage","cashDiscount":2,)"
      R"("cashDiscountType":"percentage","cardDiscount":1,"cardDiscountType":"percentage","stockLevel":7.5,)"
      R"("status":"DEPLETED","receivedDate":"2025-01-02T03:04:05.000Z","expiryDate":"2026-01-02T00:00:00.000Z",)"
      R"("grnNumber":null,"grnId":"G1","vendorName":null})",
      {R"({"costPrice":"80"})", R"({"sellingOptions":{}})"});
  // As the point of sale keeps it: every key read back as written.
  expectFieldTable(
      storedBatchFields(),
      R"({"_id":"B1","batchNumber":"0001","costPrice":80,"sellingPrice":100.5,"sellingOptions":[{"price":95}],)"
      R"("priceChangeHistory":[{"from":90,"to":100.5}],"discount":5,"discountType":"percentage","cashDiscount":0,)"
      R"("cashDiscountType":"percentage","cardDiscount":0,"cardDiscountType":"percentage","stockLevel":7.5,)"
      R"("status":"DEPLETED","receivedDate":"2025-01-02T03:04:05.000Z","expiryDate":"2026-01-02T00:00:00.000Z",)"
      R"("grnNumber":"GRN-1","grnId":"G1","vendorName":"Acme"})",
      {R"({"costPrice":"80"})", R"({"sellingOptions":{}})"});
  // A stored batch may carry its id under "id" instead of "_id", and as a number; it is read as
  // text, so 7 becomes "7".
  EXPECT_EQ(ProductBatchModel::fromStored(QJsonObject{{"id", 7}}).id, "7");
  // Stock across branches: a line's flag is kept as sent, its keys read leniently.
  const std::string line =
      R"({"locationId":"L1","name":"Kandy","type":"WAREHOUSE","isDefault":true,"stock":8,"lowStockThreshold":5,)"
      R"("isLowStock":true})";
  // The same line is used alone here and inside the branch list below, so both places are held to
  // one form. Its low-stock flag is true although 8 is above the threshold of 5, which shows that
  // it is not worked out again.
  expectFieldTable<BranchStockModel>(line, {R"({"stock":"8"})", R"({"lowStockThreshold":[]})"});
  expectFieldTable<ProductBranchDistributionModel>(
      R"({"branches":[)" + line + R"(],"totalAvailableStock":12,"inTransitStock":2})",
      {R"({"branches":[1]})", R"({"totalAvailableStock":"12"})", R"({"inTransitStock":"2"})"});
  expectFieldTable<ProductSerialModel>(
      R"({"_id":"S1","productId":"P1","serialNumbers":["A1","42"],"status":"SOLD","grnId":"G1",)"
      R"("invoiceId":"I1","repairId":"R1","locationId":"L1","stockTransferId":"T1","notes":"boxed"})",
      {R"({"productId":5})", R"({"serialNumbers":"A1"})", R"({"status":1})"});

  // These two pieces are checked alone and then placed inside the product's sample, so a nested
  // record must read and write exactly as it does by itself.
  const std::string unit = R"({"purchaseUnit":"l","storageUnit":"ml","conversionFactor":1000.5})";
  const std::string ingredient = R"({"ingredientId":"P9","quantity":0.25,"unit":"ml","wastagePercent":2})";
  expectFieldTable<IngredientUnit>(unit, {R"({"conversionFactor":"1000"})"});
  expectFieldTable<RecipeIngredient>(ingredient, {R"({"ingredientId":9})"});
  // The category is written as its id and read only when populated: null here.
  expectFieldTable<ProductModel>(
      R"({"_id":"P1","name":"Tea","description":"Black","price":250,"type":"recipe","sku":"T-1","barcode":"479",)"
      R"("isWeighted":true,"pluCode":"00012","isActive":false,"trackingMethod":"QUANTITY","stockLevel":12.5,)"
      R"("averageCost":90,"reorderPoint":3,"measurementUnit":"cup","category":null,"warrantyDurationMonths":6,)"
      R"("warrantyDuration":"6 months","hasServiceCharge":true,"serviceChargePercentage":10,"discount":5,)"
      R"("discountType":"percentage","cashDiscount":5,"cashDiscountType":"percentage","cardDiscount":2,)"
      R"("cardDiscountType":"percentage","ingredientUnit":)" +
          unit + R"(,"expiryTracked":true,"recipeIngredients":[)" + ingredient +
          R"(],"preparationTimeMinutes":7,"kitchenCategory":"bar","modifierGroupIds":["G1"],"batches":[)" +
          ProductBatchModel{}.toJson().toJson().toStdString() +
          R"(],"createdAt":"2025-01-02T03:04:05.000Z","updatedAt":"2025-01-03T03:04:05.000Z"})",
      {R"({"price":"250"})", R"({"ingredientUnit":"kg"})", R"({"recipeIngredients":[1]})",
       R"({"preparationTimeMinutes":1.5})", R"({"batches":{}})"});

  // A sale lowers the stock, so the change is negative and its sign must survive the round trip.
  expectFieldTable<InventoryLedgerModel>(
      R"({"_id":"L1","transactionType":"POS_SALE","referenceNumber":"S-1","quantityChange":-2,"balanceAfter":8,)"
      R"("createdAt":"2025-01-02T03:04:05.000Z"})",
      {R"({"balanceAfter":"8"})"});
  // Totals are carried as sent and not added up again: the total stays 120 although the only item
  // costs 102.
  expectFieldTable<RecipeCostModel>(
      R"({"totalCost":120,"grossMargin":130,"grossMarginPercent":52,"items":[{"ingredientId":"P9","name":"Milk",)"
      R"("quantity":0.25,"unit":"l","wastagePercent":2,"costPerUnit":400,"itemCost":102}]})",
      {R"({"items":[1]})"});
  // The values within each object all differ, so a figure written under another's key shows up as
  // a mismatch.
  expectFieldTable<StockValuationModel>(
      R"({"totalCostValue":1,"totalSellingValueWithoutDiscount":2,"totalSellingValueWithDiscount":3,)"
      R"("totalSellingValueCardDiscount":4,"profitWithoutDiscount":5,"profitWithDiscount":6,"profitCardDiscount":7,)"
      R"("marginWithoutDiscount":8,"marginWithDiscount":9,"totalDiscountImpact":10,"discountImpactPercentage":11,)"
      R"("totalStockUnits":12.5,"totalProductsCount":13,"inStockProductsCount":14,"discountedProductsCount":15,)"
      R"("categoryBreakdown":[{"categoryId":"K1","categoryName":"Tea","costValue":1,"valueWithoutDiscount":2,)"
      R"("valueWithDiscount":3,"profitWithDiscount":4,"marginWithDiscount":5,"units":6.5,"productCount":7}]})",
      {R"({"totalProductsCount":"13"})", R"({"categoryBreakdown":{}})", R"({"categoryBreakdown":[1]})"});
  // This is the same record as a line of the breakdown above, tested alone so that wrong types in
  // its own fields are tried as well.
  expectFieldTable<CategoryStockValuationModel>(
      R"({"categoryId":"K1","categoryName":"Tea","costValue":1,"valueWithoutDiscount":2,"valueWithDiscount":3,)"
      R"("profitWithDiscount":4,"marginWithDiscount":5,"units":6.5,"productCount":7})",
      {R"({"costValue":"1"})", R"({"units":true})", R"({"productCount":{}})"});
}

// A product's cash discount and its kind fall back to the legacy ones, and the
// legacy pair is written as the cash pair; a populated category is kept, a
// bare id is none.
TEST(ProductFieldTablesTest, ProductDiscountFallbacksAndCategory) {
  const ProductModel legacy = ProductModel::fromJson(
      OrderedJson::parse(R"({"discount":4,"discountType":"percentage","category":{"_id":"K2","name":"Tea"}})")
          ->toQJson()
          .toObject());
  // No cash discount was sent, so the 4 comes from the older "discount" key, and its kind comes
  // along in the same way.
  EXPECT_EQ(legacy.cashDiscount, 4);
  EXPECT_EQ(legacy.cashDiscountType, "percentage");
  // The category is optional, so the test stops here if it is missing instead of reading through
  // an empty value on the next line.
  ASSERT_TRUE(legacy.category);
  EXPECT_EQ(legacy.category->name, "Tea");

  ProductModel cash = legacy;
  cash.cashDiscount = 9;
  cash.cashDiscountType = "fixed";
  const OrderedJson written = cash.toJson();
  // The copy still came from a record with a discount of 4, but the cash pair is what gets written
  // under the older keys, hence 9. The values are compared as JSON text, so strings keep their
  // quotes.
  EXPECT_EQ(written.value("discount").toJson(), "9");
  EXPECT_EQ(written.value("discountType").toJson(), "\"fixed\"");
  EXPECT_EQ(written.value("category").toJson(), "\"K2\"");
  // Writing a category and reading it back is therefore not symmetrical: the object goes out as
  // "K2", and that bare id gives no category when it is read.
  EXPECT_FALSE(ProductModel::fromJson(QJsonObject{{"category", "K2"}}).category);
}

// The batch's discount kinds count only with a discount; populated notes,
// branches and transfers give their names.
TEST(ProductFieldTablesTest, DependentAndPopulatedKeys) {
  const auto batch = ProductBatchModel::fromJson(
      OrderedJson::parse(R"({"cashDiscount":0,"cashDiscountType":"percentage","cardDiscount":3,)"
                         R"("cardDiscountType":"percentage","grnId":{"id":"G7","grnNumber":"GRN-7",)"
                         R"("vendorId":{"companyName":"Acme"}},"receivedDate":"soon"})")
          ->toQJson()
          .toObject());
  // A percentage of nothing has no meaning, so with a cash discount of 0 the kind returns to
  // "fixed", while the card discount of 3 keeps its own.
  EXPECT_EQ(batch.cashDiscountType, "fixed");
  EXPECT_EQ(batch.cardDiscountType, "percentage");
  // When the note arrives as an object, its id, its number and the supplier nested inside it are
  // spread over three plain fields of the batch.
  EXPECT_EQ(batch.grnId, "G7");
  EXPECT_EQ(batch.grnNumber, "GRN-7");
  EXPECT_EQ(batch.vendorName, "Acme");
  // A date that cannot be parsed leaves the field empty, and the rest of the batch is still read.
  EXPECT_FALSE(batch.receivedDate);

  const auto serial = ProductSerialModel::fromJson(
      OrderedJson::parse(R"({"serials":["X"],"locationId":{"_id":"L2","name":"Kandy"},)"
                         R"("stockTransferId":{"_id":"T2","transferNumber":"TRF-2"},"invoiceId":[]})")
          ->toQJson()
          .toObject());
  // The numbers came under "serials", which the reader accepts in place of "serialNumbers".
  EXPECT_EQ(serial.serialNumbers, QStringList{"X"});
  EXPECT_EQ(serial.locationId, "L2");
  EXPECT_EQ(serial.locationName, "Kandy");
  EXPECT_EQ(serial.transferNumber, "TRF-2");
  // An id of an unexpected type is not rejected but kept as its JSON text, so an empty list
  // becomes the two characters "[]" and not an empty id.
  EXPECT_EQ(serial.invoiceId, "[]");
}

}  // namespace
