#include "features/products/data/models/product_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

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
  expectFieldTable<ProductSerialModel>(
      R"({"_id":"S1","productId":"P1","serialNumbers":["A1","42"],"status":"SOLD","grnId":"G1",)"
      R"("invoiceId":"I1","repairId":"R1","locationId":"L1","stockTransferId":"T1","notes":"boxed"})",
      {R"({"productId":5})", R"({"serialNumbers":"A1"})", R"({"status":1})"});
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
  EXPECT_EQ(batch.cashDiscountType, "fixed");
  EXPECT_EQ(batch.cardDiscountType, "percentage");
  EXPECT_EQ(batch.grnId, "G7");
  EXPECT_EQ(batch.grnNumber, "GRN-7");
  EXPECT_EQ(batch.vendorName, "Acme");
  EXPECT_FALSE(batch.receivedDate);

  const auto serial = ProductSerialModel::fromJson(
      OrderedJson::parse(R"({"serials":["X"],"locationId":{"_id":"L2","name":"Kandy"},)"
                         R"("stockTransferId":{"_id":"T2","transferNumber":"TRF-2"},"invoiceId":[]})")
          ->toQJson()
          .toObject());
  EXPECT_EQ(serial.serialNumbers, QStringList{"X"});
  EXPECT_EQ(serial.locationId, "L2");
  EXPECT_EQ(serial.locationName, "Kandy");
  EXPECT_EQ(serial.transferNumber, "TRF-2");
  EXPECT_EQ(serial.invoiceId, "[]");
}

}  // namespace
