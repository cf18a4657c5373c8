/*
 * Checks how invoices and their history entries are read from JSON and how an invoice is written
 * back. Short JSON texts are parsed by one helper and handed to fromJson, and the resulting fields
 * are compared with the expected values. The cases cover second-choice keys, defaults, embedded
 * records in place of ids, and values of the wrong type, which must throw. The tests share no
 * state, so they can run in any order.
 */
#include "features/invoices/data/models/invoice_model.h"

#include "core/utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object and no error, so a slip in a test's JSON would be
// read as if it were {}.
QJsonObject invoiceModelParse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The keys paymentStatus, taxAmount and grandTotal win over status, tax and total, and a null
// counts as absent. In the last case the null taxAmount gives way to tax, 7, the status "partial"
// is read as "partially_paid", and the total, found under neither key, is 0.
TEST(InvoiceModelTest, StatusAndTotalsReadTheirSecondKeys) {
  struct Case {
    const char* json;
    const char* status;
    double tax, total;
  };
  for (const Case& c :
       {Case{R"({"status":"partial","tax":5,"total":55})", "partially_paid", 5, 55}, Case{R"({})", "unpaid", 0, 0},
        Case{R"({"paymentStatus":"paid","status":"unpaid","taxAmount":1,"tax":2,"grandTotal":3,"total":4})", "paid", 1,
             3},
        Case{R"({"paymentStatus":null,"status":"partial","taxAmount":null,"tax":7})", "partially_paid", 7, 0}}) {
    const InvoiceModel m = InvoiceModel::fromJson(invoiceModelParse(c.json));
    EXPECT_EQ(m.paymentStatus, QString::fromLatin1(c.status)) << c.json;
    EXPECT_EQ(m.taxAmount, c.tax) << c.json;
    EXPECT_EQ(m.grandTotal, c.total) << c.json;
  }
}

TEST(InvoiceModelTest, CustomerCreatorAndDefaults) {
  // The customer, creator and bank account arrive as embedded objects here, and the model takes
  // their ids from either "_id" or "id".
  const InvoiceModel populated = InvoiceModel::fromJson(
      invoiceModelParse(R"({"_id":"i1","customerId":{"_id":"c1","customerName":"Nimal Perera"},"createdBy":{"id":"u1"},
                "bankAccountId":{"_id":"b1"},"exchangeRate":300,"foreignCurrency":"USD"})"));
  ASSERT_TRUE(populated.customer.has_value());
  EXPECT_EQ(populated.customer->customerName, "Nimal Perera");
  EXPECT_EQ(populated.customerId, QStringLiteral("c1"));
  EXPECT_EQ(populated.createdBy, QStringLiteral("u1"));
  EXPECT_EQ(populated.bankAccountId, QStringLiteral("b1"));
  EXPECT_TRUE(populated.isForeignBilled());
  EXPECT_TRUE(populated.applyServiceCharge);
  EXPECT_TRUE(populated.isActive);
  EXPECT_EQ(populated.returnStatus, "none");
  EXPECT_TRUE(populated.items.isEmpty());

  // A number in place of the customer is passed over and leaves both fields empty, unlike the
  // wrong types below, which throw.
  const InvoiceModel numbered = InvoiceModel::fromJson(invoiceModelParse(R"({"customerId":42})"));
  EXPECT_FALSE(numbered.customerId.has_value());
  EXPECT_FALSE(numbered.customer.has_value());

  // Each body holds a single value of the wrong type, at the top level, inside an item or inside
  // the customer, so a failure names the one field that was let through.
  for (const char* wrong :
       {R"({"_id":5})", R"({"invoiceNumber":12})", R"({"applyServiceCharge":"true"})", R"({"isActive":1})",
        R"({"grandTotal":"100"})", R"({"items":{"title":"x"}})", R"({"items":[{"quantity":"2"}]})",
        R"({"customerId":{"outstandingBalance":"5"}})", R"({"dueDate":20260101})", R"({"exchangeRate":"300"})"}) {
    EXPECT_THROW((void)InvoiceModel::fromJson(invoiceModelParse(wrong)), JsonReadError) << wrong;
  }
}

TEST(InvoiceModelTest, WritesDoubledKeysAndUtcDates) {
  InvoiceModel m = InvoiceModel::fromJson(invoiceModelParse(
      R"({"_id":"i1","customerId":{"_id":"c1"},"taxAmount":10.45,"grandTotal":141.12,"status":"partial",
                "dueDate":"2026-03-01T10:00:00+05:30","items":[{"title":"Tea","quantity":1,"unitPrice":5}]})"));
  // The embedded customer is written as its id alone, and the tax, total and status go out under
  // both of their keys. The due date of 10:00 at +05:30 is written as 04:30 UTC.
  const OrderedJson json = m.toJson();
  EXPECT_EQ(json.value("customerId").toString(), "c1");
  EXPECT_EQ(json.value("tax").toDouble(), 10.45);
  EXPECT_EQ(json.value("total").toDouble(), 141.12);
  EXPECT_EQ(json.value("status").toString(), "partially_paid");
  EXPECT_EQ(json.value("paymentStatus").toString(), "partially_paid");
  EXPECT_EQ(json.value("dueDate").toString(), "2026-03-01T04:30:00.000Z");
  // An unset creation date is written as an explicit null, while the optional keys below are left
  // out altogether.
  EXPECT_TRUE(json.value("createdAt").isNull());
  for (const char* absent :
       {"cashSource", "bankAccountId", "foreignCurrency", "exchangeRate", "foreignGrandTotal", "repairId"}) {
    EXPECT_FALSE(json.contains(QString::fromLatin1(absent))) << absent;
  }
  // Read back, the record keeps its figures and lines.
  const InvoiceModel again = InvoiceModel::fromJson(QJsonDocument::fromJson(json.toJson()).object());
  EXPECT_EQ(again.grandTotal, 141.12);
  EXPECT_EQ(again.items, m.items);
  EXPECT_EQ(again.dueDate, m.dueDate);
}

TEST(InvoiceModelTest, HistoryEntries) {
  // A user given only as an id carries no name, so the entry falls back to "Staff". An embedded
  // user supplies one, with fullName taken before name.
  const InvoiceHistoryModel plain = InvoiceHistoryModel::fromJson(invoiceModelParse(R"({"_id":"h1","userId":"u1"})"));
  EXPECT_EQ(plain.userName, "Staff");
  EXPECT_EQ(plain.action, "UPDATED");
  EXPECT_TRUE(plain.createdAt.isValid());
  EXPECT_EQ(InvoiceHistoryModel::fromJson(invoiceModelParse(R"({"userId":{"name":"Kasun"}})")).userName, "Kasun");
  EXPECT_EQ(
      InvoiceHistoryModel::fromJson(invoiceModelParse(R"({"userId":{"fullName":"Demo Owner","name":"x"}})")).userName,
      "Demo Owner");
  // A missing date still gives a valid one, as checked above, but text that is no date must throw.
  EXPECT_THROW((void)InvoiceHistoryModel::fromJson(invoiceModelParse(R"({"createdAt":"yesterday"})")), std::exception);
}

}  // namespace
