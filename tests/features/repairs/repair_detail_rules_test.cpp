// The repair job detail's deciding parts, free of widgets: the shown currency
// and converted copy, the action panel's rows, the inline part merge, the
// device edits' lists, amount texts, the collection and down-payment bodies,
// the share message, and the invoice and quotation drafts made from a job.

#include "features/repairs/presentation/utils/repair_detail_rules.h"

#include "features/repairs/presentation/widgets/repair_detail_screen/repair_conversion_helper.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace RepairDetail;

// Builds repair jobs in memory, passes them to the detail rules, the conversion helper and the
// money summary, and compares the values that come back. detailJob is the common start: a test
// takes its own copy, changes the fields its case turns on and calls the function, so no state
// passes between tests. Its totals are written by hand, so a test that alters a cost or a payment
// must also set the sums it relies on. The expected numbers follow from those few amounts and can
// be worked out on paper.
RepairItemModel detailDevice(const char* id, const char* name, double cost) {
  RepairItemModel d;
  if (id) d.id = QString::fromLatin1(id);
  d.itemName = QString::fromLatin1(name);
  d.serialNumber = QStringLiteral("F17XK2");
  d.issueDescription = QStringLiteral("Cracked");
  d.condition = QStringLiteral("Scratched");
  d.cost = cost;
  return d;
}

// A null id, device or name leaves that field unset, and the rules treat these cases differently:
// no id means matching by product and device, no device means a job-wide part, and no name means
// no product record to take a title from.
RepairUsedItemModel detailPart(const char* id, const char* product, int qty, double price, const char* device,
                               const char* name = nullptr) {
  RepairUsedItemModel p;
  if (id) p.id = QString::fromLatin1(id);
  p.productId = QString::fromLatin1(product);
  if (name) {
    ProductModel m;
    m.id = p.productId;
    m.name = QString::fromLatin1(name);
    p.product = m;
  }
  p.quantity = qty;
  p.unitPrice = price;
  if (device) p.repairItemId = QString::fromLatin1(device);
  return p;
}

// Nimal Perera's job: an iPhone (4,000 with its screen 1 × 2,500), a tablet
// (1,500), a job-wide glass 1 × 500, 1,000 paid.
RepairModel detailJob() {
  RepairModel j;
  j.id = QStringLiteral("rep-1");
  j.repairNumber = QStringLiteral("REP-0031");
  j.items = {detailDevice("d1", "iPhone 12", 4000), detailDevice("d2", "Galaxy Tab A7", 1500)};
  j.usedItems = {detailPart("u1", "prd-screen", 1, 2500, "d1", "Screen Assembly"),
                 detailPart("u2", "prd-glass", 1, 500, nullptr, "Tempered Glass")};
  // 4,000 + 1,500 + 500 = 6,000. The 2,500 screen isn't added again because the iPhone's cost
  // already holds it; 1,000 paid leaves 5,000.
  j.grandTotal = 6000;
  j.paidAmount = 1000;
  j.balanceAmount = 5000;
  return j;
}

TEST(RepairDetailRulesTest, ForeignModeAndTheShownCopy) {
  RepairModel j = detailJob();
  // Without a shop currency the code falls back to LKR.
  EXPECT_EQ(displayOf(j, std::nullopt).code, "LKR");
  EXPECT_EQ(displayOf(j, QStringLiteral("USD")).code, "USD");
  j.foreignCurrency = QStringLiteral("USD");
  // A foreign currency with a rate of 0 can't be divided by, so the job stays in the shop's
  // currency.
  j.exchangeRate = 0;
  EXPECT_FALSE(displayOf(j, QStringLiteral("LKR")).foreign);
  j.exchangeRate = 300;
  const ShownCurrency d = displayOf(j, QStringLiteral("LKR"));
  EXPECT_TRUE(d.foreign);
  EXPECT_EQ(d.code, "USD");
  j.outsourceCost = 3000;
  // The rate is shop money for one foreign unit, so amounts are divided by it: 1,500 / 300 = 5 for
  // the tablet and 3,000 / 300 = 10 for outsourcing. The screen's 8.33… is compared unrounded.
  const RepairModel shown = shownCopy(j, d);
  EXPECT_DOUBLE_EQ(shown.items.at(1).cost, 5);
  EXPECT_DOUBLE_EQ(shown.usedItems.at(0).unitPrice, 2500.0 / 300);
  EXPECT_DOUBLE_EQ(shown.outsourceCost, 10);
  EXPECT_DOUBLE_EQ(j.items.at(1).cost, 1500) << "the job itself is never changed";
}

TEST(RepairDetailRulesTest, TheActionPanelsRows) {
  RepairModel j = detailJob();
  // The flags after the job stand for the right to repairs, to quotations and to invoices, in that
  // order. With the middle one off, the quotation row goes and the invoice row stays.
  Controls c = controlsOf(j, true, false, true);
  EXPECT_TRUE(c.recordBalance && c.updateDownpayment && c.convertToInvoice && c.refundPayment && c.refundDivider());
  EXPECT_FALSE(c.convertToQuotation || c.refundInspection);
  EXPECT_EQ(c.outsourceLabel, "Outsource this Repair");
  // Without "repairs" only the conversions stay.
  c = controlsOf(j, false, true, true);
  EXPECT_FALSE(c.recordBalance || c.updateDownpayment || c.outsource || c.refundPayment || c.refundDivider());
  EXPECT_TRUE(c.convertToQuotation && c.convertToInvoice);
  // With nothing owed and nothing paid, neither the balance nor the payment refund is offered. The
  // inspection charge of 500 is a refund of its own and is enough to keep the divider.
  j.balanceAmount = 0;
  j.paidAmount = 0;
  j.inspectionCharge = 500;
  j.isOutsourced = true;
  c = controlsOf(j, true, false, false);
  EXPECT_FALSE(c.recordBalance || c.refundPayment);
  EXPECT_TRUE(c.refundInspection && c.refundDivider());
  EXPECT_EQ(c.outsourceLabel, "Configure Outsource Settings");
  // The last refund is gone, so the divider must go with it.
  j.inspectionChargeRefunded = true;
  EXPECT_FALSE(controlsOf(j, true, false, false).refundDivider());
}

TEST(RepairDetailRulesTest, AnInlinePartChangeReplacesOnlyItsOwnLine) {
  // Two lines of one product on one device: only the one with the id changes.
  const QList<RepairUsedItemModel> parts{detailPart("u1", "p", 1, 100, "d1"), detailPart("u2", "p", 1, 100, "d1"),
                                         detailPart(nullptr, "q", 1, 50, "d1"), detailPart(nullptr, "q", 1, 50, "d1")};
  // u1 and u2 agree in product and device, so a match on those would change u1 first; the id has
  // to decide.
  RepairUsedItemModel changed = parts.at(1);
  changed.unitPrice = 120;
  QList<RepairUsedItemModel> out = withChangedPart(parts, changed);
  EXPECT_DOUBLE_EQ(out.at(0).unitPrice, 100);
  EXPECT_DOUBLE_EQ(out.at(1).unitPrice, 120);
  // Without an id: product and device, the first match only.
  RepairUsedItemModel loose = parts.at(2);
  loose.quantity = 3;
  // Starts again from the untouched list, so the price change above plays no part here. The two
  // "q" lines are alike, and stopping at the first keeps one edit from changing both.
  out = withChangedPart(parts, loose);
  EXPECT_EQ(out.at(2).quantity, 3);
  EXPECT_EQ(out.at(3).quantity, 1);
  // Shown at rate 300, typed 60.00: sent at 18000.
  RepairUsedItemModel shown = detailPart("u1", "p", 1, 50, "d1");
  shown.unitPrice = 60;
  // The way back from shownCopy: 60 × 300 = 18,000. A rate of 1 leaves a price in the job's own
  // currency as typed.
  EXPECT_DOUBLE_EQ(partInJobCurrency(shown, 300).unitPrice, 18000);
  EXPECT_DOUBLE_EQ(partInJobCurrency(shown, 1).unitPrice, 60);
}

TEST(RepairDetailRulesTest, TheListsEachDeviceEditSends) {
  const RepairModel j = detailJob();
  // The dialog gets a device's own parts with two devices, all with one.
  EXPECT_EQ(partsForDialog(j, 0).size(), 1);
  EXPECT_TRUE(partsForDialog(j, 1).isEmpty());
  RepairModel single = j;
  single.items.removeLast();
  EXPECT_EQ(partsForDialog(single, 0).size(), 2);

  // The device takes its own parts with it: d1 goes together with u1.
  DeviceLists l = withDeviceRemoved(j, 0);
  ASSERT_EQ(l.items.size(), 1);
  EXPECT_EQ(l.items.at(0).itemName, "Galaxy Tab A7");
  ASSERT_EQ(l.usedItems.size(), 1);
  EXPECT_EQ(l.usedItems.at(0).id, QStringLiteral("u2")) << "the job-wide part stays";

  const RepairItemModel edited = detailDevice("d1", "iPhone 12 Pro", 4200);
  // The dialog's list replaces the device's old parts rather than adding to them: u1 goes, the
  // parts kept from elsewhere come first, and u9 follows.
  l = withDeviceEdited(j, 0, edited, {detailPart("u9", "prd-bat", 1, 900, "d1")});
  EXPECT_EQ(l.items.at(0).itemName, "iPhone 12 Pro");
  ASSERT_EQ(l.usedItems.size(), 2);
  EXPECT_EQ(l.usedItems.at(0).id, QStringLiteral("u2"));
  EXPECT_EQ(l.usedItems.at(1).id, QStringLiteral("u9"));
  // One device: every part is the dialog's.
  l = withDeviceEdited(single, 0, edited, {detailPart("u9", "prd-bat", 1, 900, "d1")});
  EXPECT_EQ(l.usedItems.size(), 1);

  // Nothing is replaced on adding: 2 + 1 devices and 2 + 1 parts.
  l = withDeviceAdded(j, detailDevice("d3", "Watch", 700), {detailPart(nullptr, "prd-strap", 1, 300, "d3")});
  EXPECT_EQ(l.items.size(), 3);
  EXPECT_EQ(l.usedItems.size(), 3);

  // The device is found by its id, and its cost and the other device come through unchanged.
  const QList<RepairItemModel> noted = withDeviceNotes(j, QStringLiteral("d2"), "Dead cell", "Replaced");
  EXPECT_EQ(noted.at(0), j.items.at(0));
  EXPECT_EQ(noted.at(1).diagnosticNotes, "Dead cell");
  EXPECT_EQ(noted.at(1).resolutionNotes, "Replaced");
  EXPECT_EQ(noted.at(1).cost, 1500);
  // An empty id matches no device, so the list comes back as it was.
  EXPECT_EQ(withDeviceNotes(j, QString(), "x", "y"), j.items);
}

TEST(RepairDetailRulesTest, AmountTextsAndTheirLimits) {
  EXPECT_EQ(amountText(1500), "1500.00");
  EXPECT_EQ(amountText(1234567.5), "1234567.50");
  // The limit itself is allowed, so a balance can be paid in full, and spaces around the number
  // are ignored.
  EXPECT_EQ(acceptedAmount("1500.00", 1500), 1500.0);
  EXPECT_EQ(acceptedAmount(" 20 ", 1500), 20.0);
  // One cent over the limit is refused, and so is 0. Qt's number parsing reads "nan" and "inf" as
  // numbers, so parsing alone can't keep them out; a comma between thousands is refused as well.
  for (const char* refused : {"1500.01", "", "abc", "0", "-5", "nan", "inf", "1,000"}) {
    EXPECT_FALSE(acceptedAmount(QString::fromLatin1(refused), 1500)) << refused;
  }
  // Unlike a collection, a down payment may be 0, which sets it back to nothing, and no upper
  // limit is passed in.
  EXPECT_EQ(acceptedDownpayment("0"), 0.0);
  EXPECT_EQ(acceptedDownpayment("999999"), 999999.0);
  EXPECT_FALSE(acceptedDownpayment("-1"));
  EXPECT_FALSE(acceptedDownpayment("nan"));
}

TEST(RepairDetailRulesTest, PaymentBodiesMethodsAndDates) {
  // The upper-case spelling is brought to the form the method list uses, and a job without a
  // method starts on cash.
  EXPECT_EQ(initialMethod(QStringLiteral("CASH")), "Cash");
  EXPECT_EQ(initialMethod(std::nullopt), "Cash");
  EXPECT_EQ(initialMethod(QStringLiteral("Bank Transfer")), "Bank Transfer");

  // 19,800 seconds is five and a half hours, so 10:00 here must go out as 04:30 in UTC, with
  // milliseconds and a Z.
  const QDateTime at(QDate(2026, 12, 14), QTime(10, 0), QTimeZone(19800));
  EXPECT_EQ(paymentDateText(at), "2026-12-14T04:30:00.000Z");
  const QString account = QStringLiteral("bank-commercial-1");
  // The account goes out with a card payment and is dropped for cash and cheque, though the caller
  // passes it each time. The cash source is kept even for the card.
  RepairPayment p = collection(1500, "Card", at, "TILL", account);
  EXPECT_EQ(p.bankAccountId, account);
  EXPECT_EQ(p.cashSource, QStringLiteral("TILL"));
  // Card chosen, then back to cash: no account goes out.
  p = collection(1500, "Cash", at, "SAFE", account);
  EXPECT_FALSE(p.bankAccountId);
  EXPECT_EQ(p.cashSource, QStringLiteral("SAFE"));
  EXPECT_FALSE(collection(1500, "Cheque", at, "TILL", account).bankAccountId);

  // With nothing paid there is no method to name, so "Card" is replaced by null; from 250 on it is
  // sent as chosen.
  EXPECT_EQ(downpaymentBody(0, "Card").toJson(), R"({"paidAmount":0,"paymentMethod":null})");
  EXPECT_EQ(downpaymentBody(250, "Card").toJson(), R"({"paidAmount":250,"paymentMethod":"Card"})");
}

TEST(RepairDetailRulesTest, TheShareMessage) {
  RepairModel j = detailJob();
  // No customer is set on the job yet, so the greeting uses the general name, and the status is
  // written out in words.
  j.status = RepairJobStatus::readyForPickup;
  EXPECT_EQ(shareMessage(j, "Demo Shop", "https://x/r/1"),
            "Hi Valued Customer,\n\nYour repair job REP-0031 is currently ready for pickup at Demo Shop.\n\n"
            "View live status & repair details: https://x/r/1");
  CustomerModel c;
  c.customerName = QStringLiteral("Nimal Perera");
  j.customer = c;
  EXPECT_TRUE(shareMessage(j, "Demo Shop", "l").startsWith("Hi Nimal Perera,"));
}

TEST(RepairConversionTest, TheDraftsLines) {
  RepairModel j = detailJob();
  // Two serials on a part of quantity 1 show both forms: joined in the description, and one entry
  // apiece in the serial list.
  j.usedItems[0].serialNumbers = {QStringLiteral("A1"), QStringLiteral("B2")};
  j.items[1].diagnosticNotes = QStringLiteral("Dead cell");
  const QList<DocumentItemModel> lines = RepairConversionHelper::linesOf(j);
  // Two devices, two parts and the down payment, in that order. The prices add up to 1,500 + 1,500
  // + 2,500 + 500 − 1,000 = 5,000, the job's balance; listing the iPhone at its full 4,000 would
  // charge the screen twice.
  ASSERT_EQ(lines.size(), 5);
  // The iPhone's parts are in its cost: its own line is what is left.
  EXPECT_EQ(lines.at(0).title, "iPhone 12");
  EXPECT_DOUBLE_EQ(lines.at(0).unitPrice, 1500);
  EXPECT_EQ(*lines.at(0).description, "Serial: F17XK2. Reported Issue: Cracked. Condition: Scratched.");
  EXPECT_EQ(*lines.at(1).description,
            "Serial: F17XK2. Reported Issue: Cracked. Condition: Scratched. Diagnostic: Dead cell.");
  EXPECT_DOUBLE_EQ(lines.at(1).unitPrice, 1500);
  EXPECT_EQ(lines.at(2).title, "Screen Assembly");
  EXPECT_DOUBLE_EQ(lines.at(2).unitPrice, 2500);
  EXPECT_EQ(*lines.at(2).description, "Used for: iPhone 12. Serial numbers: A1, B2");
  ASSERT_EQ(lines.at(2).serialNumbers.size(), 2);
  EXPECT_EQ(lines.at(2).serialNumbers.at(1).serials, QStringList{"B2"});
  EXPECT_EQ(*lines.at(3).description, "Part/material used in repair.");
  EXPECT_EQ(lines.at(4).title, "Down Payment Received");
  EXPECT_DOUBLE_EQ(lines.at(4).unitPrice, -1000);

  // A device whose parts cost more than it does is listed at 0; a part of a
  // device no longer on the job has no prefix; a part without a record is named so.
  RepairModel odd = detailJob();
  // 1,000 less the 2,500 screen would be −1,500; the line stops at 0 so that a device never lowers
  // the total.
  odd.items[0].cost = 1000;
  odd.usedItems.append(detailPart("u3", "prd-x", 1, 10, "gone"));
  odd.paidAmount = 0;
  const QList<DocumentItemModel> oddLines = RepairConversionHelper::linesOf(odd);
  EXPECT_DOUBLE_EQ(oddLines.at(0).unitPrice, 0);
  EXPECT_EQ(oddLines.last().title, "Used Part / Material");
  EXPECT_EQ(*oddLines.last().description, "Part/material used in repair.");
  EXPECT_EQ(oddLines.size(), 5) << "no down-payment line when nothing was paid";
}

TEST(RepairConversionTest, TheDraftsHeaders) {
  RepairModel j = detailJob();
  j.customerId = QStringLiteral("cust-demo-1");
  j.notes = QStringLiteral("Call first");
  j.taxRate = 8;
  j.grandTotal = 30000;
  j.paidAmount = 10000;
  j.foreignCurrency = QStringLiteral("USD");
  j.exchangeRate = 200;
  // The time is passed in rather than read from the clock, so the due and expiry dates can be
  // checked to the second.
  const QDateTime now(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
  const InvoiceModel inv = RepairConversionHelper::invoiceDraft(j, now);
  EXPECT_TRUE(inv.id.isEmpty());
  EXPECT_EQ(inv.repairId, QStringLiteral("rep-1"));
  // Seven days for an invoice; the quotation below gets fourteen.
  EXPECT_EQ(now.secsTo(*inv.dueDate), 604800);
  // The foreign total is what is left to pay: (30,000 − 10,000) / 200 = 100. The down-payment line
  // already lowers the draft, and the full total would have given 150.
  EXPECT_DOUBLE_EQ(*inv.foreignGrandTotal, 100);
  EXPECT_EQ(inv.taxRate, 8);
  EXPECT_EQ(inv.notes, j.notes);
  const QuotationModel q = RepairConversionHelper::quotationDraft(j, now);
  EXPECT_EQ(now.secsTo(q.expiryDate), 1209600);
  EXPECT_EQ(q.issueDate, now);
  EXPECT_EQ(q.repairId, QStringLiteral("rep-1"));
  EXPECT_EQ(q.items.size(), inv.items.size());
  // With a rate of 0 there is no foreign total to work out, but the currency's name is kept.
  j.exchangeRate = 0;
  EXPECT_FALSE(RepairConversionHelper::quotationDraft(j, now).foreignGrandTotal);
  EXPECT_EQ(RepairConversionHelper::quotationDraft(j, now).foreignCurrency, QStringLiteral("USD"));
  // A job without a customer gives an empty id, as the draft's field isn't optional here.
  j.customerId.reset();
  EXPECT_EQ(RepairConversionHelper::quotationDraft(j, now).customerId, QString());
}

TEST(RepairDetailRulesTest, TheMoneySummarysRows) {
  using Tabs = RepairPaymentHistoryTabs;
  // Comparing the labels as one list checks both which rows are there and their order.
  const auto labels = [](const QList<Tabs::SummaryRow>& rows) {
    QStringList out;
    for (const Tabs::SummaryRow& r : rows) out << r.label;
    return out;
  };
  RepairModel j;
  j.subtotal = j.grandTotal = j.balanceAmount = 30000;
  // Nothing taxed, discounted or paid ahead: three rows.
  EXPECT_EQ(labels(Tabs::summaryOf(j, "LKR", 1)), (QStringList{"Gross Subtotal", "Grand Total", "Balance Due"}));
  // A tax at a rate of 0 still shows, labelled so; the amounts divide by the rate.
  j.tax = 300;
  j.discount = 600;
  j.advancePayment = 900;
  const QList<Tabs::SummaryRow> rows = Tabs::summaryOf(j, "USD", 300);
  EXPECT_EQ(labels(rows),
            (QStringList{"Gross Subtotal", "Tax (0%)", "Discount", "Grand Total", "Advance Payment", "Balance Due"}));
  // 600 / 300 = 2.00, with the minus sign ahead of the currency sign.
  EXPECT_EQ(rows.at(2).value, "-$ 2.00");
  EXPECT_TRUE(rows.at(4).separatorBefore);
  // The balance is the stored 30,000 divided by 300; the tax, discount and advance set above don't
  // change it, as the summary shows the job's own sums and doesn't work them out again.
  EXPECT_EQ(rows.last().value, "$ 100.00");
}

}  // namespace
