/*
 * Checks the JSON field tables of the invoice and of its history entries. Full records go through
 * a shared check together with samples holding a wrongly typed field. A sparse record then shows
 * which alternative keys and shapes are read when the usual ones are absent.
 */
#include "features/invoices/data/models/invoice_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A default line as the model itself writes it, so the items in the record below follow the line's
// fields when these change.
const std::string kLine = DocumentItemModel{}.toJson().toJson().toStdString();

// "tax", "total" and "status" are written again beside their partners and read
// only when the partner is missing.
TEST(InvoiceFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  // Each wrong sample breaks one field by its type, such as a number for the invoice number or a
  // text for the exchange rate.
  expectFieldTable<InvoiceModel>(
      R"({"_id":"I1","invoiceNumber":"INV-1","customerId":"C1","dueDate":"2025-02-01T00:00:00.000Z","items":[)" +
          kLine +
          R"(],"taxRate":8,"discount":10,"discountType":"percentage","discountPercentage":5,"serviceCharge":2,)"
          R"("applyServiceCharge":false,"notes":"n","subtotal":100,"taxAmount":8,"tax":8,"grandTotal":98,)"
          R"("total":98,"paymentStatus":"partially_paid","status":"partially_paid","paymentMethod":"Card",)"
          R"("paidAmount":50,"balanceAmount":48,"totalRefunded":1,"returnStatus":"partial","isActive":false,)"
          R"("createdBy":"U1","repairId":"R1","createdAt":"2025-01-01T10:00:00.000Z",)"
          R"("issueDate":"2025-01-01T00:00:00.000Z","paidAt":"2025-01-03T00:00:00.000Z","chequeNumber":"000123",)"
          R"("chequeDate":"2025-01-04T00:00:00.000Z","chequeStatus":"pending","cashSource":"SAFE",)"
          R"("bankAccountId":"A1","foreignCurrency":"USD","exchangeRate":300,"foreignGrandTotal":0.33})",
      {R"({"invoiceNumber":5})", R"({"items":[1]})", R"({"discountType":1})", R"({"exchangeRate":"300"})"});
  expectFieldTable<InvoiceHistoryModel>(
      R"({"_id":"H1","userId":{"fullName":"Kamal"},"action":"PAID","details":"d","paymentStatus":"paid",)"
      R"("paidAmount":1,"balanceAmount":2,"grandTotal":3,"createdAt":"2025-01-01T10:00:00.000Z",)"
      R"("paymentMethod":"Cash","cashSource":"TILL"})",
      {R"({"paidAmount":"1"})"});

  // Only the partner keys are given, so the amounts come from "tax" and "total". The status
  // "partial" is read as "partially_paid", embedded objects yield their ids, and the numeric id 7
  // becomes text.
  const InvoiceModel older = InvoiceModel::fromJson(
      OrderedJson::parse(R"({"tax":3,"total":9,"status":"partial","customerId":{"_id":"C9","customerName":"N"},)"
                         R"("createdBy":{"id":"U2"},"bankAccountId":{"id":7}})")
          ->toQJson()
          .toObject());
  EXPECT_EQ(older.taxAmount, 3);
  EXPECT_EQ(older.grandTotal, 9);
  EXPECT_EQ(older.paymentStatus, "partially_paid");
  EXPECT_EQ(older.customerId, "C9");
  ASSERT_TRUE(older.customer);
  EXPECT_EQ(older.customer->customerName, "N");
  EXPECT_EQ(older.createdBy, "U2");
  EXPECT_EQ(older.bankAccountId, "7");
  // A date that cannot be read is an error, not an empty date.
  EXPECT_THROW(InvoiceHistoryModel::fromJson(QJsonObject{{"createdAt", "someday"}}), JsonReadError);
}

}  // namespace
