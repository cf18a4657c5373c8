#include "features/pos/data/local/models/pos_local_fields.h"

#include "features/pos/data/models/pos_sale_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

// The stored rows are read leniently: a value of another kind is a default.
TEST(PosLocalFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<PosCategory>(R"({"serverId":"K1","name":"Drinks","colorHex":"#FF0000","iconName":"cup",)"
                                R"("sortOrder":3})",
                                {R"({"name":7})", R"({"sortOrder":"3"})"});
  const PosCategory c = PosCategory::fromJson(QJsonObject{{"name", 7}, {"sortOrder", 2.9}});
  EXPECT_EQ(c.name, "");
  EXPECT_EQ(c.sortOrder, 2);

  expectFieldTable<PosCustomer>(
      R"({"serverId":"C1","name":"Nimal","phone":"077","email":"n@x.lk","loyaltyPoints":12,"creditLimit":5000,)"
      R"("outstandingBalance":250.5,"cachedAt":"2025-01-02T03:04:05.000Z"})",
      {R"({"phone":77})", R"({"creditLimit":"5000"})"});
  // A row without the time it was cached (or with one that is no time) is cached now.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  EXPECT_GE(PosCustomer::fromJson(QJsonObject{{"cachedAt", "soon"}}).cachedAt, before);

  // A cached product, its batches as the catalogue wrote them (the note's number
  // and supplier included): the discount keys carry the cash discount.
  expectFieldTable<PosProduct>(
      R"({"serverId":"P1","name":"Phone","categoryId":"K1","categoryName":"Mobiles","imageUrl":"p.png",)"
      R"("barcode":"479","sellingPrice":9500,"costPrice":8000,"productType":"service","hasVariants":true,)"
      R"("currentStock":4.5,"allowNegativeStock":false,"kitchenCategory":"bar","preparationTimeMinutes":7,)"
      R"("modifierGroupIds":["G1"],"recipeIngredients":[{"ingredientId":"P9"}],"hasServiceCharge":true,)"
      R"("serviceChargePercentage":10,"discount":5,"discountType":"percentage","cashDiscount":5,)"
      R"("cashDiscountType":"percentage","cardDiscount":2,"cardDiscountType":"percentage",)"
      R"("cachedAt":"2025-01-02T03:04:05.000Z","serverUpdatedAt":"2025-01-01T00:00:00.000Z",)"
      R"("createdAt":"2024-12-01T00:00:00.000Z","description":"Smart","sku":"PH-1","trackingMethod":"SERIAL",)"
      R"("measurementUnit":"pcs","reorderPoint":2,"warrantyDurationMonths":12,"warrantyDuration":"1 year",)"
      R"("ingredientUnit":{"purchaseUnit":"box"},"expiryTracked":false,"isWeighted":true,"pluCode":"0101",)"
      R"("isActive":false,"batches":[{"_id":"B1","batchNumber":"0001","costPrice":8000,"sellingPrice":9500,)"
      R"("sellingOptions":[{"code":"W1","price":9900}],"priceChangeHistory":[],"discount":0,"discountType":"fixed",)"
      R"("cashDiscount":0,"cashDiscountType":"percentage","cardDiscount":0,"cardDiscountType":"fixed",)"
      R"("stockLevel":3,"status":"ACTIVE","receivedDate":null,"expiryDate":null,"grnNumber":"GRN-1","grnId":"G1",)"
      R"("vendorName":"Acme"}]})",
      {R"({"name":7})", R"({"sellingPrice":"9500"})", R"({"preparationTimeMinutes":"7"})", R"({"batches":{}})"});
}

// A sale of the back end, in the flat form its table writes.
TEST(PosLocalFieldTablesTest, SaleRoundTripInKeyOrderStrictAndLenient) {
  PosSaleItem line;
  line.productId = "P1";
  line.title = "Tea";
  expectFieldTable<PosSaleModel>(
      R"({"_id":"S1","localId":"L1","saleNumber":"POS-7","customerName":"Nimal","customerId":"C1","items":[)" +
          line.toJson().toJson().toStdString() +
          R"(],"subtotal":300,"discountAmount":10,"taxRate":5,"taxAmount":14.5,"serviceCharge":30,)"
          R"("grandTotal":334.5,"paymentMethod":"card","paymentStatus":"unpaid","amountTendered":400,"change":65.5,)"
          R"("note":"gift","createdAt":"2025-01-02T03:04:05.000Z","issueDate":"2025-01-02T03:04:05.000Z",)"
          R"("createdBy":"U1","createdByName":"Kamal","editedBy":"U2","editedByName":"Sunil",)"
          R"("editedAt":"2025-01-03T03:04:05.000Z","isSynced":false,"syncStatus":"CONFLICT",)"
          R"("syncConflictReason":"stock","isVoided":true,"locationId":"B1","locationName":"Kandy",)"
          R"("businessDayId":"D1"})",
      {R"({"saleNumber":1})", R"({"items":{}})", R"({"items":[1]})", R"({"isSynced":"no"})", R"({"subtotal":"3"})"});
}

// A sale's line as the history reads it and the held cart stores it.
TEST(PosLocalFieldTablesTest, SaleLineRoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<PosSaleItem>(
      R"({"productId":"P1","title":"Phone","quantity":2,"unitPrice":150,"lineDiscount":5,"total":290,)"
      R"("isWeighted":true,"measurementUnit":"kg","pluCode":"00012","batchId":"B1","batchNumber":"LOT-1",)"
      R"("saleOptionCode":"BOX","warrantyDurationDays":365,"saleOption":{"label":"With box","isWarrantyIncluded":true},)"
      R"("serviceChargePercent":10,"serialNumbers":["IMEI1","7"]})",
      {R"({"title":5})", R"({"quantity":"2"})", R"({"warrantyDurationDays":"365"})", R"({"serialNumbers":"S1"})"});

  // The code written beside the option's label is read back (it was lost when
  // a held sale's lines were resumed); a populated option's own code wins.
  PosSaleItem line;
  line.saleOptionCode = "PACK";
  line.saleOptionLabel = "Pack of 6";
  EXPECT_EQ(PosSaleItem::fromJson(line.toJson().toQJson().toObject()).saleOptionCode, "PACK");
  const auto read = [](const char* text) {
    return PosSaleItem::fromJson(OrderedJson::parse(text)->toQJson().toObject());
  };
  EXPECT_EQ(read(R"({"saleOption":{"code":"BOX","label":"Box"},"saleOptionCode":"PACK"})").saleOptionCode, "BOX");

  // A warranty snapshot gives the days and the expiry; a populated product its id.
  const PosSaleItem warranty =
      read(R"({"productId":{"_id":"P9"},"warrantySnapshot":{"durationDays":30.5,"expiresAt":"2025-02-01T00:00:00Z"},)"
           R"("warrantyDurationDays":99,"serialNumbers":[null,"S1"]})");
  EXPECT_EQ(warranty.productId, "P9");
  EXPECT_EQ(warranty.warrantyDurationDays, 30);
  EXPECT_TRUE(warranty.warrantyExpiresAt);
  EXPECT_TRUE(warranty.isWarrantyIncluded);
  EXPECT_EQ(warranty.serialNumbers, QStringList{"S1"});
}

}  // namespace
