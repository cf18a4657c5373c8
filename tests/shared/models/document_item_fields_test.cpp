#include "core/utils/record_fields_check.h"
#include "shared/models/document_fields.h"

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

TEST(DocumentItemFieldTableTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<DocumentItemModel>(
      R"({"title":"Phone","description":"blue","quantity":2,"unitPrice":150,"discount":5,)"
      R"("discountType":"percentage","productId":"P1","trackingMethod":"SERIALIZED","batchId":"B1",)"
      R"("batchNumber":"LOT-1","saleOptionCode":"PACK","serialNumbers":[{"serials":["IMEI1","IMEI2"]}],)"
      R"("warrantyDuration":"1 year","returnedQuantity":1,"returnedSerials":["IMEI1"],)"
      R"("applyServiceCharge":true,"serviceChargePercentage":10})",
      {R"({"title":5})", R"({"quantity":"2"})", R"({"trackingMethod":1})", R"({"serialNumbers":["IMEI1"]})",
       R"({"returnedSerials":"IMEI1"})"});
}

// A populated product gives its id and, without a method of the line's own, its
// tracking method; a populated selling option gives its code. Empty texts and
// lists, and missing ids, are left out of what is written.
TEST(DocumentItemFieldTableTest, PopulatedReferencesAndOmittedKeys) {
  const DocumentItemModel line = DocumentItemModel::fromJson(
      parse(R"({"productId":{"id":7,"trackingMethod":"QUANTITY"},"saleOption":{"code":12},"saleOptionCode":"X",)"
            R"("applyServiceCharge":"yes","returnedSerials":[3]})"));
  EXPECT_EQ(line.productId, "7");
  EXPECT_EQ(line.trackingMethod, "QUANTITY");
  EXPECT_EQ(line.saleOptionCode, "12");
  EXPECT_FALSE(line.applyServiceCharge);
  EXPECT_EQ(line.returnedSerials, QStringList{"3"});
  EXPECT_EQ(DocumentItemModel::fromJson(parse(R"({"productId":{"_id":"P2"},"trackingMethod":"NONE"})")).productId,
            "P2");

  EXPECT_EQ(DocumentItemModel{}.toJson().keys(),
            QStringList({"title", "description", "quantity", "unitPrice", "discount", "discountType", "trackingMethod",
                         "returnedQuantity", "returnedSerials", "applyServiceCharge", "serviceChargePercentage"}));
}

}  // namespace
