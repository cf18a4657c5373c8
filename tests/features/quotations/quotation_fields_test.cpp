/*
 * Pins how the quotation model and its history entry read and write JSON. Both go through
 * expectFieldTable with one full JSON text and with inputs whose field has the wrong type, a
 * number for text or text for a number. Direct fromJson calls then cover an unreadable date and a
 * value that can arrive under two keys.
 */
#include "features/quotations/data/models/quotation_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The JSON of a default-built line item, produced by the item model itself, so the sample's items
// array needs no hand-written copy of its fields.
const std::string kLine = DocumentItemModel{}.toJson().toJson().toStdString();

TEST(QuotationFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<QuotationModel>(
      R"({"_id":"Q1","quotationNumber":"QTN-1","customerId":"C1","issueDate":"2025-01-01T00:00:00.000Z",)"
      R"("expiryDate":"2025-02-01T00:00:00.000Z","items":[)" +
          kLine +
          R"(],"taxRate":8,"discount":10,"discountType":"percentage","discountPercentage":5,"serviceCharge":2,)"
          R"("applyServiceCharge":false,"notes":"n","terms":"t","subtotal":100,"taxAmount":8,"total":98,)"
          R"("status":"sent","isActive":false,"createdBy":"U1","repairId":"R1","foreignCurrency":"USD",)"
          R"("exchangeRate":300,"foreignGrandTotal":0.33})",
      {R"({"quotationNumber":5})", R"({"subtotal":"100"})"});
  // Text that is not a date must throw, not leave the issue date unset.
  EXPECT_THROW(QuotationModel::fromJson(QJsonObject{{"issueDate", "soon"}}), JsonReadError);
  expectFieldTable<QuotationHistoryModel>(
      R"({"_id":"H1","userId":{"fullName":"Kamal"},"action":"SENT","details":"d","status":"sent","grandTotal":3,)"
      R"("createdAt":"2025-01-01T10:00:00.000Z"})",
      {R"({"grandTotal":"3"})"});

  // "tax" wins over "taxAmount" and "grandTotal" over "total".
  const QuotationModel q = QuotationModel::fromJson(QJsonObject{
      {"tax", 3}, {"taxAmount", 4}, {"grandTotal", 9}, {"total", 10}, {"createdBy", QJsonObject{{"id", "U2"}}}});
  EXPECT_EQ(q.taxAmount, 3);
  EXPECT_EQ(q.grandTotal, 9);
  // The creator may come as a whole object instead of the plain id used in the sample above; its
  // "id" is then taken.
  EXPECT_EQ(q.createdBy, "U2");
}

}  // namespace
