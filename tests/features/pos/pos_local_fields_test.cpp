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
