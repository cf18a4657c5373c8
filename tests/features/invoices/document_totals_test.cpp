/*
 * Checks the money arithmetic of invoices and quotations against hand-worked figures, and the JSON
 * form of a document line. A table of cases goes first through the live totals, then the computed
 * discount is handed to the invoice and quotation builders, whose records must show the same
 * charge, tax and total. Further tests cover non-finite numbers, the split between paid and
 * outstanding amounts, and what a line accepts, refuses and writes as JSON. Money is mostly
 * compared with exact equality, so rounding has to give the very double that the two-decimal
 * literal gives.
 */
#include "shared/models/document_totals.h"

#include "features/invoices/presentation/utils/invoice_record_builder.h"
#include "features/quotations/presentation/utils/quotation_draft_builder.h"

#include "core/utils/json_reader.h"
#include "shared/models/document_item_model.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Text that is not a JSON object comes out as an empty object instead of failing, so a typo in a
// test literal shows up only as missing fields.
QJsonObject parse(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Sets no product, charge or serials; a test that needs them fills them in on the returned line.
DocumentItemModel item(double qty, double price, double discount = 0, const char* type = "fixed") {
  DocumentItemModel m;
  m.title = QStringLiteral("Line");
  m.quantity = qty;
  m.unitPrice = price;
  m.discount = discount;
  m.discountType = QString::fromLatin1(type);
  return m;
}

// The result is rounded once, half away from zero, from the double really held. 0.125 is exact in
// binary and gives 0.13, while 2.675 and 1.005 are held slightly below their decimal text and give
// 2.67 and 1.00. Three at 19.99 less 12.5 percent is 52.47375, so 52.47.
TEST(DocumentTotalsTest, LineTotalsRoundOnceFromTheExactValue) {
  struct Case {
    double qty, price, discount;
    const char* type;
    double expected;
  };
  // A discount larger than the line stops at 0 (50 less 80), yet a negative price stays negative,
  // as a deduction line needs. A type other than "fixed" works as a percentage: 10 less 5 percent
  // is 9.5.
  for (const Case& c :
       {Case{2, 100, 30, "fixed", 170}, Case{2, 100, 30, "percentage", 140}, Case{1, 50, 80, "fixed", 0},
        Case{1, -2500, 0, "fixed", -2500}, Case{3, 0.10, 0, "fixed", 0.30}, Case{1, 0.125, 0, "fixed", 0.13},
        Case{1, 2.675, 0, "fixed", 2.67}, Case{1, 1.005, 0, "fixed", 1.00}, Case{1, 0.25, 50, "percentage", 0.13},
        Case{3, 19.99, 12.5, "percentage", 52.47}, Case{4, 25, 100, "percentage", 0}, Case{4, 25, 150, "percentage", 0},
        Case{1, 10, 5, "anything else", 9.5}}) {
    const double total = item(c.qty, c.price, c.discount, c.type).totalPrice();
    // Exactly the double read back from the two-decimal text.
    EXPECT_EQ(total, c.expected) << c.qty << " x " << c.price << " less " << c.discount << " " << c.type;
  }
}

// One row of the hand-worked table: the lines, the pricing, and what both the
// live totals and the record handed to the preview must show.
struct TotalsCase {
  const char* name;
  QList<DocumentItemModel> lines;
  // Read as a percentage of the subtotal when the next field is true, otherwise as an amount.
  double discount;
  bool percentage;
  double taxRate;
  bool chargeOn;
  std::optional<double> rate;  // exchange rate to USD
  // Expected figures after rounding to two decimals; discountAmount is the money taken off, also
  // when the discount was entered as a percentage.
  double subtotal, discountAmount, charge, tax, total;
  // Expected total in the foreign currency, empty for a row without an exchange rate.
  std::optional<double> billing;
};

// The charge joins the taxed base after the discount. In the second row 1000 + 450 + 300 is 1750;
// less 100.5 and plus a charge of 156.25 that is 1805.75, taxed at 8 percent to 144.46, for a
// total of 1950.21.
TEST(DocumentTotalsTest, TheFormAndTheRecordAgreeOnEveryFigure) {
  // A line without a product uses its own percentage, here 10 percent of 1000, so 100. The product
  // line takes 12.5 percent from the lookup on its discounted 450, so 56.25. The third line has a
  // product rate of 5 but does not ask for a charge, so it adds nothing to the 156.25.
  DocumentItemModel own10 = item(1, 1000);
  own10.applyServiceCharge = true;
  own10.serviceChargePercentage = 10;
  DocumentItemModel product125 = item(2, 250, 50);
  product125.productId = QStringLiteral("p-125");
  product125.applyServiceCharge = true;
  DocumentItemModel switchedOff = item(1, 300);
  switchedOff.productId = QStringLiteral("p-5");
  DocumentItemModel ownOne = item(1, 12.50);
  ownOne.applyServiceCharge = true;
  ownOne.serviceChargePercentage = 1;

  // In the first row the lines come to 100.05, 22.50 and 15.00, and 5 percent of 137.55 is 6.8775,
  // shown as 6.88. A discount above the subtotal is not capped: 100 less 150 gives a total of -50,
  // but the tax stops at 0.
  const QList<TotalsCase> cases{
      {"mixed discounts",
       {item(3, 33.35), item(2, 12.50, 10, "percentage"), item(1, 19.99, 4.99)},
       5,
       true,
       8,
       false,
       {},
       137.55,
       6.88,
       0,
       10.45,
       141.12,
       {}},
      {"product and own charges",
       {own10, product125, switchedOff},
       100.5,
       false,
       8,
       true,
       {},
       1750.00,
       100.5,
       156.25,
       144.46,
       1950.21,
       {}},
      {"deduction billed abroad",
       {item(1, 5000), item(1, -2500)},
       0,
       false,
       15,
       false,
       300.5,
       2500,
       0,
       0,
       375,
       2875,
       9.57},
      {"tax on a small amount", {item(1, 12.50)}, 0, false, 1, false, {}, 12.50, 0, 0, 0.13, 12.63, {}},
      {"small charge", {ownOne}, 0, false, 0, true, {}, 12.50, 0, 0.13, 0, 12.63, {}},
      {"percentage discount rounds", {item(1, 99.99)}, 10, true, 15, false, {}, 99.99, 10.00, 0, 13.50, 103.49, {}},
      {"discount above the subtotal", {item(1, 100)}, 150, false, 10, false, {}, 100, 150, 0, 0, -50, {}},
      {"sum of tenths", {item(1, 0.10), item(1, 0.20)}, 0, false, 8, false, {}, 0.30, 0, 0, 0.02, 0.32, {}},
  };
  // Stands in for the product catalogue; an id it does not know yields no rate.
  const InvoiceRecordBuilder::ProductChargeRate productRate = [](const QString& id) -> std::optional<double> {
    if (id == QLatin1String("p-125")) return 12.5;
    if (id == QLatin1String("p-5")) return 5.0;
    return std::nullopt;
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentTotals::Input in =
        InvoiceRecordBuilder::totalsInput(c.lines, c.discount, c.percentage, c.taxRate, c.chargeOn, productRate);
    // Both currency fields are set together. For the row with a rate, 2875 / 300.5 is 9.567, so
    // 9.57 is expected.
    if (c.rate) {
      in.foreignCurrency = QStringLiteral("USD");
      in.exchangeRate = c.rate;
    }
    const DocumentTotals::Result shown = DocumentTotals::compute(in);
    EXPECT_EQ(shown.subtotal, c.subtotal);
    EXPECT_EQ(shown.discount, c.discountAmount);
    EXPECT_EQ(shown.serviceCharge, c.charge);
    EXPECT_EQ(shown.taxAmount, c.tax);
    EXPECT_EQ(shown.total, c.total);
    EXPECT_EQ(shown.foreignGrandTotal, c.billing);

    InvoiceHandOver handed;
    handed.items = c.lines;
    // The hand-over carries the discount already turned into money, with the entered percentage
    // beside it, so the builders have to arrive at the same figures from a rounded amount.
    handed.discount = shown.discount;
    handed.discountType = c.percentage ? QStringLiteral("percentage") : QStringLiteral("fixed");
    handed.discountPercentage = c.percentage ? c.discount : 0;
    handed.taxRate = c.taxRate;
    handed.applyServiceCharge = c.chargeOn;
    const InvoiceModel record = InvoiceRecordBuilder::build(handed, std::nullopt, true, productRate);
    EXPECT_EQ(record.serviceCharge, shown.serviceCharge);
    EXPECT_EQ(record.taxAmount, shown.taxAmount);
    EXPECT_EQ(record.grandTotal, shown.total);
    // A tolerance is needed here because the record keeps the unrounded sum of the lines, while
    // the table holds the rounded one.
    EXPECT_NEAR(record.subtotal, c.subtotal, 1e-9);

    // The quotation's draft from the same hand-over: the same figures.
    QuotationHandOver quoted;
    quoted.items = c.lines;
    quoted.discount = shown.discount;
    quoted.discountType = handed.discountType;
    quoted.discountPercentage = handed.discountPercentage;
    quoted.taxRate = c.taxRate;
    quoted.applyServiceCharge = c.chargeOn;
    const QuotationModel draft = QuotationDraftBuilder::build(quoted, std::nullopt, true, productRate);
    EXPECT_EQ(draft.serviceCharge, shown.serviceCharge);
    EXPECT_EQ(draft.taxAmount, shown.taxAmount);
    EXPECT_EQ(draft.grandTotal, shown.total);
    EXPECT_NEAR(draft.subtotal, c.subtotal, 1e-9);
  }
  // The gross and item discounts of the first row.
  const DocumentTotals::Result first =
      DocumentTotals::compute(InvoiceRecordBuilder::totalsInput(cases[0].lines, 5, true, 8, false, productRate));
  // Gross is 100.05 + 25.00 + 19.99 = 145.04 and the line discounts are 2.50 + 4.99 = 7.49, which
  // leaves the 137.55 of the table.
  EXPECT_EQ(first.rawSubtotal, 145.04);
  EXPECT_EQ(first.itemDiscounts, 7.49);
  // The record's subtotal is the plain sum of the line totals.
  InvoiceHandOver tenths;
  // Taken by position, so the "sum of tenths" row has to stay at index 7 and "mixed discounts" at
  // index 0.
  tenths.items = cases[7].lines;
  tenths.taxRate = 8;
  // In doubles 0.1 + 0.2 is not equal to 0.3, so this exact comparison would fail if the builder
  // rounded the subtotal.
  EXPECT_EQ(InvoiceRecordBuilder::build(tenths, std::nullopt, false, productRate).subtotal, 0.1 + 0.2);
}

TEST(DocumentTotalsTest, NotANumberCountsAsZero) {
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), QStringLiteral("nan").toDouble(), QStringLiteral("inf").toDouble()}) {
    EXPECT_EQ(DocumentTotals::finiteOrZero(bad), 0.0);
  }
  EXPECT_EQ(DocumentTotals::finiteOrZero(12.5), 12.5);
}

// The earlier payment of 80 is capped at the new total: at 60 it becomes 60 and the invoice is
// paid, at 100 it leaves 20 open. "paid" takes the whole total whatever was paid before, and
// "unpaid" drops the 80. A partial status on a new invoice has no earlier payment to keep, so it
// ends as unpaid.
TEST(DocumentTotalsTest, PaymentSplitFollowsStatusAndWhatWasPaid) {
  InvoiceModel edited;
  edited.id = QStringLiteral("inv-1");
  edited.invoiceNumber = QStringLiteral("INV-0009");
  edited.paidAmount = 80;
  struct Case {
    double price;
    const char* status;
    bool editing;
    double paid, balance;
    const char* recordStatus;
  };
  for (const Case& c : {Case{60, "partially_paid", true, 60, 0, "paid"},
                        Case{100, "partially_paid", true, 80, 20, "partial"}, Case{60, "paid", true, 60, 0, "paid"},
                        Case{100, "partial", false, 0, 100, "unpaid"}, Case{100, "unpaid", true, 0, 100, "unpaid"}}) {
    InvoiceHandOver v;
    v.items = {item(1, c.price)};
    v.paymentStatus = QString::fromLatin1(c.status);
    const InvoiceModel r =
        InvoiceRecordBuilder::build(v, c.editing ? std::optional(edited) : std::nullopt, false, nullptr);
    SCOPED_TRACE(std::string(c.status) + " " + std::to_string(c.price));
    EXPECT_EQ(r.paidAmount, c.paid);
    EXPECT_EQ(r.balanceAmount, c.balance);
    EXPECT_EQ(r.paymentStatus, QString::fromLatin1(c.recordStatus));
    // An edit keeps its id, while a new invoice has none yet.
    EXPECT_EQ(r.id, c.editing ? edited.id : QString());
  }
}

TEST(DocumentItemModelTest, ReadsProductsSaleOptionsAndSerials) {
  // The product arrives as an embedded object, and its tracking method serves the line because the
  // line has none of its own. Numbers among the serials and in batchId become text, but the text
  // "yes" does not count as true.
  const DocumentItemModel a = DocumentItemModel::fromJson(parse(
      R"({"title":"Phone","quantity":2,"unitPrice":1000,"productId":{"id":"p-9","trackingMethod":"SERIALIZED"},
          "serialNumbers":[{"serials":["IMEI-1","IMEI-2"]},{"serials":[42]}],"saleOption":{"code":"BOX"},
          "returnedSerials":["IMEI-1",7],"applyServiceCharge":"yes","batchId":12})"));
  EXPECT_EQ(a.productId, QStringLiteral("p-9"));
  EXPECT_EQ(a.trackingMethod, "SERIALIZED");
  ASSERT_EQ(a.serialNumbers.size(), 2);
  EXPECT_EQ(a.serialNumbers[0].serials, QStringList({"IMEI-1", "IMEI-2"}));
  EXPECT_EQ(a.serialNumbers[1].serials, QStringList({"42"}));
  EXPECT_EQ(a.saleOptionCode, QStringLiteral("BOX"));
  EXPECT_EQ(a.returnedSerials, QStringList({"IMEI-1", "7"}));
  EXPECT_FALSE(a.applyServiceCharge);
  EXPECT_EQ(a.batchId, QStringLiteral("12"));
  EXPECT_EQ(a.discountType, "fixed");

  // When both forms are present, "_id" wins over "id", the line's tracking method over the
  // product's, and saleOptionCode over saleOption.
  const DocumentItemModel b = DocumentItemModel::fromJson(
      parse(R"({"productId":{"_id":"p-1","id":"p-2","trackingMethod":"SERIALIZED"},"trackingMethod":"NONE",
                "saleOption":"BOX","saleOptionCode":"PACK"})"));
  EXPECT_EQ(b.productId, QStringLiteral("p-1"));
  EXPECT_EQ(b.trackingMethod, "NONE");
  EXPECT_EQ(b.saleOptionCode, QStringLiteral("PACK"));
  EXPECT_FALSE(DocumentItemModel::fromJson(parse(R"({"productId":5})")).productId.has_value());

  // Unlike the tolerant fields above, a wrong type in these throws instead of falling back to a
  // default.
  for (const char* wrong :
       {R"({"quantity":"2"})", R"({"title":5})", R"({"serialNumbers":{"serials":[]}})", R"({"serialNumbers":["IMEI"]})",
        R"({"returnedSerials":"IMEI"})", R"({"trackingMethod":1})"}) {
    EXPECT_THROW((void)DocumentItemModel::fromJson(parse(wrong)), JsonReadError) << wrong;
  }
}

TEST(DocumentItemModelTest, WritesOnlyWhatItHoldsAndCopiesKeepTheRest) {
  DocumentItemModel plain = item(1, 10);
  plain.saleOptionCode = QString();
  // The order of the keys is compared too, not just which ones are present. The null sale option
  // set above must not produce a key.
  EXPECT_EQ(plain.toJson().keys(),
            QStringList({"title", "description", "quantity", "unitPrice", "discount", "discountType", "trackingMethod",
                         "returnedQuantity", "returnedSerials", "applyServiceCharge", "serviceChargePercentage"}));

  DocumentItemModel full = item(2, 10);
  full.productId = QStringLiteral("p");
  full.batchId = QStringLiteral("b");
  full.batchNumber = QStringLiteral("B-001");
  full.saleOptionCode = QStringLiteral("BOX");
  full.serialNumbers = {GrnSerialEntry{.serials = {"S1"}}};
  full.warrantyDuration = QStringLiteral("365 Days");
  full.returnedQuantity = 1;
  EXPECT_EQ(
      full.toJson().keys(),
      QStringList({"title", "description", "quantity", "unitPrice", "discount", "discountType", "productId",
                   "trackingMethod", "batchId", "batchNumber", "saleOptionCode", "serialNumbers", "warrantyDuration",
                   "returnedQuantity", "returnedSerials", "applyServiceCharge", "serviceChargePercentage"}));
  // Written and read back, the line is the same.
  EXPECT_EQ(DocumentItemModel::fromJson(QJsonDocument::fromJson(full.toJson().toJson()).object()), full);

  // Only the fields set in Changes replace the original's; the serials, batch and returned
  // quantity must survive a change of quantity.
  DocumentItemModel::Changes more;
  more.quantity = 3;
  const DocumentItemModel copy = full.copyWith(more);
  EXPECT_EQ(copy.quantity, 3);
  EXPECT_EQ(copy.serialNumbers, full.serialNumbers);
  EXPECT_EQ(copy.batchId, full.batchId);
  EXPECT_EQ(copy.returnedQuantity, 1);
}

}  // namespace
