// What the goods-received wizard decides, from tables: a line's figures and
// updates, the bill discount's recomputation and spreading, the add card's
// warranty days, matches and built line, the details step's checks and
// hand-over, and the save body.

#include "features/grn/domain/wizard/grn_add_line.h"
#include "features/grn/domain/wizard/grn_line_math.h"
#include "features/grn/domain/wizard/grn_wizard_draft.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <variant>

namespace {

namespace M = GrnLineMath;
namespace W = GrnWizard;

// A negative total means "not given", and the line then costs quantity times cost; a total of 0 or
// more is taken as it is. The id serves as the name too, which is what messages quote. Tests of
// lines without an original cost reset that field themselves.
GrnItemModel wizLine(const char* id, double qty, double cost, double total = -1) {
  GrnItemModel l;
  l.productId = QString::fromLatin1(id);
  l.productName = QString::fromLatin1(id);
  l.quantityReceived = qty;
  l.costPrice = cost;
  l.originalCostPrice = cost;
  l.totalCost = total < 0 ? qty * cost : total;
  return l;
}

// A fixed offset of 19800 seconds, which is 5 h 30 min, keeps results independent of the machine's
// time zone: 10:00 here is 04:30 UTC.
QDateTime colombo(int y, int mo, int d, int h, int mi) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(19800));
}

TEST(GrnWizardRules, LineFiguresFollowEachUpdate) {
  GrnItemModel l = wizLine("a", 4, 50);
  // The gross is 4 × 50 = 200. Ten percent takes 20, leaving 180, and the unit cost follows as 180
  // / 4 = 45.
  l = M::withDiscount(l, QStringLiteral("percentage"), 10);
  EXPECT_DOUBLE_EQ(l.totalCost, 180);
  EXPECT_DOUBLE_EQ(l.costPrice, 45);
  // The new discount replaces the old one and is taken from the original gross: 200 − 30 = 170,
  // not 180 − 30. This works because originalCostPrice still holds 50 after costPrice fell to 45.
  l = M::withDiscount(l, QStringLiteral("fixed"), 30);
  EXPECT_DOUBLE_EQ(l.totalCost, 170);
  EXPECT_DOUBLE_EQ(l.costPrice, 42.5);
  // A new cost becomes the original cost and the fixed discount stays: 4 × 60 − 30 = 210, or 52.5
  // each.
  l = M::withCost(l, 60);
  EXPECT_DOUBLE_EQ(l.totalCost, 210);
  EXPECT_DOUBLE_EQ(l.costPrice, 52.5);
  EXPECT_DOUBLE_EQ(*l.originalCostPrice, 60);
  // A quantity of 0 leaves the line as it was; a new one keeps the discount.
  EXPECT_EQ(M::withQuantity(l, 0), l);
  // 2 × 60 − 30 = 90: the fixed discount applies to the whole line and does not shrink with the
  // quantity.
  EXPECT_DOUBLE_EQ(M::withQuantity(l, 2).totalCost, 90);
}

// A comma counts as the decimal point and blanks around the number are ignored. The words for
// infinity and not-a-number need rows of their own because QString's own conversion accepts them,
// and they would spread through every later sum.
TEST(GrnWizardRules, TypedNumbersRejectWhatIsNoFiniteNumber) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"2,5", 2.5},          {" 12.5 ", 12.5},       {"", std::nullopt},   {"abc", std::nullopt},
               {"inf", std::nullopt}, {"-inf", std::nullopt}, {"nan", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(GrnNumbers::parse(QString::fromLatin1(c.text)), c.value) << c.text;
  // Where parse() gives nothing, read() gives 0, so callers of read() cannot tell bad text from a
  // typed zero.
  EXPECT_EQ(GrnNumbers::read(QStringLiteral("nan")), 0);
}

TEST(GrnWizardRules, BillDiscountIsSpreadAndTakenOutAgain) {
  const QList<GrnItemModel> lines{wizLine("a", 6, 100), wizLine("b", 4, 100)};
  // Each line bears the discount in proportion to its total: 600 of 1000 takes 60 and 400 takes
  // 40. The unit cost drops to 540 / 6 = 90, while the original cost stays at 100 so that the
  // share can be taken out again.
  const QList<GrnItemModel> spread = M::spreadBillDiscount(lines, 100);
  EXPECT_DOUBLE_EQ(spread[0].totalCost, 540);
  EXPECT_DOUBLE_EQ(spread[1].totalCost, 360);
  EXPECT_DOUBLE_EQ(spread[0].costPrice, 90);
  EXPECT_DOUBLE_EQ(*spread[0].originalCostPrice, 100);
  // Reopened, the lines lose the share again.
  EXPECT_DOUBLE_EQ(M::reopened(spread, 100)[1].totalCost, 400);

  // The review: gross is the lines' gross, not gross plus the discount.
  const M::ReviewTotals t = M::reviewTotals(spread, 100);
  // The gross is 900 + 100 = 1000, which makes the discount 100 / 1000 = 10 percent. Adding the
  // discount to the original gross would count it twice.
  EXPECT_DOUBLE_EQ(t.gross, 1000);
  EXPECT_DOUBLE_EQ(t.totalCost, 900);
  EXPECT_DOUBLE_EQ(t.billDiscountPercent, 10);

  // 5000 typed against 1000 counts as 1000, then 600 once a line goes.
  EXPECT_DOUBLE_EQ(W::typedBillDiscount(QStringLiteral("5000"), lines), 1000);
  // The typed 5000 is held to what the remaining line is worth, 6 × 100 = 600.
  EXPECT_DOUBLE_EQ(M::billDiscountInForce(5000, M::linesTotal({lines[0]})), 600);

  // A saved note's lines without an original cost: r = bill / (S + bill).
  GrnItemModel x = wizLine("x", 10, 90);
  GrnItemModel y = wizLine("y", 20, 45);
  // Without an original cost the share has to be worked out from the totals. Both lines cost 900,
  // so S is 1800 and r = 200 / 2000 = 0.1; the costs become 90 / 0.9 = 100 and 45 / 0.9 = 50.
  x.originalCostPrice.reset();
  y.originalCostPrice.reset();
  const QList<GrnItemModel> edited = M::reopened({x, y}, 200);
  EXPECT_DOUBLE_EQ(edited[0].costPrice, 100);
  EXPECT_DOUBLE_EQ(edited[1].costPrice, 50);
  GrnDraft d = GrnDraft::fresh(colombo(2026, 3, 1, 10, 0));
  d.items = {x, y};
  d.billDiscount = 200;
  // The reopened lines come to 2000, and the bill discount is taken off once: 1800. Taking it from
  // the saved totals, which already bear it, would give 1600.
  EXPECT_DOUBLE_EQ(W::netPayable(W::detailsOf(d, false, d.grnDate)), 1800);

  // A free line keeps its nothing.
  const QList<GrnItemModel> withFree = M::spreadBillDiscount({wizLine("f", 1, 0), wizLine("a", 1, 100)}, 10);
  // A line worth nothing has no part in the total, so its share is 0 and the other line bears the
  // whole 10.
  EXPECT_DOUBLE_EQ(withFree[0].totalCost, 0);
  EXPECT_DOUBLE_EQ(withFree[1].totalCost, 90);
}

TEST(GrnWizardRules, CardFiguresSplitDiscountsAndBillShare) {
  GrnItemModel l = wizLine("a", 3, 100);
  // The gross is 3 × 100 = 300 and the line discount leaves 270. Of the lines' total of 500 that
  // is 54 percent, so the bill share is 27 of 50, leaving 243, or 81 per unit.
  const M::CardFigures f =
      M::cardFigures(l, QStringLiteral("100"), QStringLiteral("30"), QStringLiteral("fixed"), 50, 500);
  EXPECT_DOUBLE_EQ(f.gross, 300);
  EXPECT_DOUBLE_EQ(f.lineDiscount, 30);
  EXPECT_DOUBLE_EQ(f.billShare, 27);
  EXPECT_DOUBLE_EQ(f.final, 243);
  EXPECT_DOUBLE_EQ(f.finalUnitCost, 81);
  // A bill discount above the lines' total takes the whole net; 150 % the gross.
  EXPECT_DOUBLE_EQ(M::cardFigures(l, {}, {}, QStringLiteral("fixed"), 900, 500).final, 0);
  // 150 percent of 300 would be 450; the discount is held to the gross, so the net stops at 0
  // instead of going to −150.
  EXPECT_DOUBLE_EQ(M::cardFigures(l, {}, QStringLiteral("150"), QStringLiteral("percentage"), 0, 0).net, 0);
}

// A year counts as 365 days and a month as 30. Only one figure with its unit is used, so "2 years
// 6 months" gives 730 without the months, and a text without a number gives 0.
TEST(GrnWizardRules, WarrantyTextsGiveDays) {
  const struct {
    const char* text;
    int days;
  } cases[] = {{"1 Year", 365},           {"6 Months", 180}, {"90 Days", 90},
               {"2 years 6 months", 730}, {"Lifetime", 0},   {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(GrnAddLine::parseWarrantyDays(QString::fromLatin1(c.text)), c.days) << c.text;
}

TEST(GrnWizardRules, CodesMatchExactlyAndOrderTheList) {
  using P = GrnAddLine::ProductCodes;
  // Each row gives a name, a SKU, a barcode, a scale code and whether the product is weighed.
  // Apples and Nuts differ in that last flag, which decides whether a scale code may match.
  const QList<P> products{
      {QStringLiteral("Zeta"), QStringLiteral("ab-9"), {}, {}, false},
      {QStringLiteral("Pen"), QStringLiteral(" ABC-1 "), {}, {}, false},
      {QStringLiteral("Apples"), {}, {}, QStringLiteral("0101"), true},
      {QStringLiteral("Nuts"), {}, {}, QStringLiteral("0202"), false},
      {QStringLiteral("Alpha"), {}, QStringLiteral("ab-1x"), {}, false},
  };
  // The result is an index into the list, or -1 for no match. Case and surrounding blanks do not
  // count, so "abc-1" finds " ABC-1 ".
  EXPECT_EQ(GrnAddLine::exactMatch(products, QStringLiteral("abc-1")), 1);
  EXPECT_EQ(GrnAddLine::exactMatch(products, QStringLiteral("0101")), 2);
  EXPECT_EQ(GrnAddLine::exactMatch(products, QStringLiteral("0202")), -1);  // not weighed
  // Barcode prefix before SKU prefix, SKU prefixes by name (Pen before Zeta).
  EXPECT_EQ(GrnAddLine::searchOrder(products, QStringLiteral("AB")), (QList<int>{4, 1, 0, 2, 3}));
  // With nothing typed the given order stands. In the search above, too, products matching neither
  // prefix are kept and follow in their given order, 2 and then 3.
  EXPECT_EQ(GrnAddLine::searchOrder(products, {}), (QList<int>{0, 1, 2, 3, 4}));
}

TEST(GrnWizardRules, TheAddCardBuildsTheLineOrRefuses) {
  GrnAddLine::Inputs in;
  in.productId = QStringLiteral("p1");
  in.productName = QStringLiteral("Pen");
  in.costText = QStringLiteral("100");
  in.quantityText = QStringLiteral("3");
  in.discountText = QStringLiteral("10");
  in.discountType = QStringLiteral("percentage");
  auto line = std::get<GrnItemModel>(GrnAddLine::buildLine(in));
  // 3 × 100 less 10 percent is 270, or 90 per unit, while the typed cost of 100 is kept as the
  // original cost.
  EXPECT_DOUBLE_EQ(line.totalCost, 270);
  EXPECT_DOUBLE_EQ(line.costPrice, 90);
  EXPECT_DOUBLE_EQ(*line.originalCostPrice, 100);
  EXPECT_EQ(line.measurementUnit, QStringLiteral("pcs"));
  EXPECT_TRUE(line.sellingOptions.isEmpty());

  // The gross is only 80, so a fixed discount of 100 brings the total to 0 and not to −20. The
  // line still keeps the 100 as typed.
  in.costText = QStringLiteral("40");
  in.quantityText = QStringLiteral("2");
  in.discountText = QStringLiteral("100");
  in.discountType = QStringLiteral("fixed");
  line = std::get<GrnItemModel>(GrnAddLine::buildLine(in));
  EXPECT_DOUBLE_EQ(line.totalCost, 0);
  EXPECT_DOUBLE_EQ(line.discount, 100);

  // The standard option first, then the warranty tier.
  in.warrantiesEnabled = true;
  in.sellingPriceText = QStringLiteral("1400");
  in.warranties = {{QStringLiteral("1500"), QStringLiteral("365"), {}, {}}};
  line = std::get<GrnItemModel>(GrnAddLine::buildLine(in));
  // An assertion that ends the test, because the checks below index the options and would run past
  // the end of a shorter list.
  ASSERT_EQ(line.sellingOptions.size(), 2);
  EXPECT_EQ(line.sellingOptions[0].code, QStringLiteral("STANDARD"));
  EXPECT_EQ(line.sellingOptions[0].label, QStringLiteral("Without Warranty"));
  EXPECT_DOUBLE_EQ(line.sellingOptions[0].price, 1400);
  // The code carries the days and ends in 1 for the first tier, whereas the label shows only the
  // days.
  EXPECT_EQ(line.sellingOptions[1].code, QStringLiteral("WARRANTY_365_DAYS_1"));
  EXPECT_EQ(line.sellingOptions[1].label, QStringLiteral("With Warranty (365 Days)"));
  EXPECT_DOUBLE_EQ(line.sellingOptions[1].price, 1500);

  const struct {
    void (*edit)(GrnAddLine::Inputs&);
    const char* error;
  } refusals[] = {
      {[](GrnAddLine::Inputs& i) { i.quantityText = QStringLiteral("0"); },
       "Please enter a valid quantity greater than zero."},
      {[](GrnAddLine::Inputs& i) {
         // "1,5" reads as 1.5, which is a valid quantity above zero, so the refusal can only come
         // from the serialized tracking.
         i.trackingMethod = QStringLiteral("SERIALIZED");
         i.quantityText = QStringLiteral("1,5");
       },
       "Serialized products require a whole integer quantity."},
      {[](GrnAddLine::Inputs& i) { i.warrantiesEnabled = false; },
       "Enable the Warranties feature to add a warranty selling price."},
      {[](GrnAddLine::Inputs& i) { i.warranties[0].priceText.clear(); },
       "Each warranty option needs a valid price, duration, and discount."},
  };
  // Each row edits a fresh copy of inputs that were just accepted, so the message it gets is due
  // to that one change.
  for (const auto& r : refusals) {
    GrnAddLine::Inputs copy = in;
    r.edit(copy);
    const auto result = GrnAddLine::buildLine(copy);
    // Checked before std::get, which would throw if a line had been built instead of a message.
    ASSERT_TRUE(std::holds_alternative<QString>(result)) << r.error;
    EXPECT_EQ(std::get<QString>(result), QString::fromUtf8(r.error));
  }
}

// Holds a new note's draft and the details step's working copy of it. The vendor is set before the
// details are made from the draft, and tests then change only the details.
struct WizardFixture {
  GrnDraft draft = GrnDraft::fresh(colombo(2026, 3, 1, 10, 0));
  W::Details details;
  WizardFixture() {
    draft.vendorId = QStringLiteral("v1");
    details = W::detailsOf(draft, true, draft.grnDate);
  }
  // Gives the handed-over draft, or the text of the first check that failed. The two flags say
  // whether a supplier and a destination are chosen; the fixture's own draft stays as it was, so
  // go() can be called repeatedly.
  std::variant<GrnDraft, QString> go(bool supplier = true, bool location = true) const {
    return W::handOver(details, supplier, location, draft);
  }
};

TEST(GrnWizardRules, AChosenProductFillsPriceWarrantyAndDiscounts) {
  GrnAddLine::Catalogue phone;
  phone.price = 1500;
  phone.warrantyDuration = QStringLiteral("1 Year");
  phone.discount = 5;
  phone.discountType = QStringLiteral("percentage");
  phone.cardDiscount = 20;
  phone.cardDiscountType = QStringLiteral("fixed");
  GrnAddLine::Prefill on = GrnAddLine::prefillOf(phone, true);
  // With warranties on, the catalogue price goes to the warranty tier and the standard price stays
  // blank; with them off, it is the other way round.
  EXPECT_EQ(on.sellingPriceText, QString());
  ASSERT_EQ(on.warranties.size(), 1);
  EXPECT_EQ(on.warranties.first().priceText, QStringLiteral("1500.00"));
  EXPECT_EQ(on.warranties.first().daysText, QStringLiteral("365"));
  // The older single discount stands in for the cash discount.
  EXPECT_EQ(on.cashText, QStringLiteral("5.00"));
  EXPECT_EQ(on.cashType, QStringLiteral("percentage"));
  EXPECT_EQ(on.cardText, QStringLiteral("20.00"));
  const GrnAddLine::Prefill off = GrnAddLine::prefillOf(phone, false);
  EXPECT_EQ(off.sellingPriceText, QStringLiteral("1500.00"));
  EXPECT_TRUE(off.warranties.isEmpty());
  // A warranty without a catalogue price: a draft without a price, refused on adding.
  phone.price = 0;
  EXPECT_EQ(GrnAddLine::prefillOf(phone, true).warranties.first().priceText, QString());
  // An empty catalogue entry still gives a usable discount type, "fixed", with no amount beside
  // it.
  const GrnAddLine::Prefill plain = GrnAddLine::prefillOf(GrnAddLine::Catalogue{}, true);
  EXPECT_EQ(plain.cashText, QString());
  EXPECT_EQ(plain.cashType, QStringLiteral("fixed"));
  EXPECT_EQ(plain.cardType, QStringLiteral("fixed"));

  // Without a discount the gross would only repeat the net, so its text stays empty and the footer
  // shows 2 × 50 = 100 as the net.
  const GrnAddLine::Footer f = GrnAddLine::footerOf(QStringLiteral("2"), QStringLiteral("50"), QString(),
                                                    QStringLiteral("fixed"), QStringLiteral("pcs"));
  EXPECT_EQ(f.grossText, QString());
  EXPECT_EQ(f.subtotalLabel, QStringLiteral("Subtotal (2.0 pcs)"));
  EXPECT_EQ(f.netText, QStringLiteral("100.00"));
  // 2.5 × 400 = 1000, and 10 percent is 100. The quantity has two decimals in the gross text and
  // one in the label.
  const GrnAddLine::Footer d = GrnAddLine::footerOf(QStringLiteral("2,5"), QStringLiteral("400"), QStringLiteral("10"),
                                                    QStringLiteral("percentage"), QStringLiteral("kg"));
  EXPECT_EQ(d.grossText, QStringLiteral("Gross: 1,000.00 (2.50 kg)"));
  EXPECT_EQ(d.discountText, QStringLiteral("Disc: -100.00 (10.0%)"));
  EXPECT_EQ(d.subtotalLabel, QStringLiteral("Subtotal (2.5 kg)"));
}

TEST(GrnWizardRules, ChecksRunInOrder) {
  WizardFixture f;
  GrnItemModel phone = wizLine("Phone", 3, 100);
  phone.trackingMethod = QStringLiteral("SERIALIZED");
  // Two serial entries stand against a quantity of 3, the mismatch that the message below has to
  // report with both numbers.
  phone.serialNumbers = {GrnSerialEntry{{QStringLiteral("A")}}, GrnSerialEntry{{QStringLiteral("B")}}};
  // Supplier, destination and products are all missing here, and only the first is reported. Each
  // following step mends one fault to bring out the next check.
  EXPECT_EQ(std::get<QString>(f.go(false, false)), QStringLiteral("Please select a supplier/vendor"));
  EXPECT_EQ(std::get<QString>(f.go(true, false)), QStringLiteral("Please select a receiving destination"));
  EXPECT_EQ(std::get<QString>(f.go()), QStringLiteral("Add at least one product to the list"));
  f.details.items = {phone};
  EXPECT_EQ(std::get<QString>(f.go()),
            QStringLiteral("Please register exactly 3 serial numbers for \"Phone\". (Currently registered: 2)"));
  f.details.items = {wizLine("a", 8, 100)};
  W::choosePaymentMode(f.details, QStringLiteral("PARTIAL"));
  EXPECT_EQ(std::get<QString>(f.go()), QStringLiteral("Please enter a valid partial amount greater than zero"));
  // Exactly the total of 8 × 100 is refused as well: a partial payment has to be above zero and
  // below the total.
  f.details.paidAmountText = QStringLiteral("800");
  EXPECT_EQ(std::get<QString>(f.go()),
            QStringLiteral("Partial amount cannot equal or exceed total amount. Select \"Full Payment\" instead."));
  W::choosePaymentMode(f.details, QStringLiteral("FULL"));
  f.details.paymentMethod = QStringLiteral("CHEQUE");
  EXPECT_EQ(std::get<QString>(f.go()), QStringLiteral("Please enter a cheque number"));
  // The number is accepted with blanks around it, so the check moves on to the missing cheque
  // date.
  f.details.chequeNumberText = QStringLiteral(" 123 ");
  EXPECT_EQ(std::get<QString>(f.go()), QStringLiteral("Please select a cheque date"));
}

TEST(GrnWizardRules, HandOverForEachPaymentMode) {
  WizardFixture f;
  f.details.items = {wizLine("a", 8, 100)};
  // A new note: credit for 30 days, nothing paid, the safe.
  GrnDraft d = std::get<GrnDraft>(f.go());
  // With no payment mode touched, the defaults of a fresh draft are what is handed over.
  EXPECT_EQ(d.paymentStatus, QStringLiteral("UNPAID"));
  EXPECT_EQ(d.paidAmount, 0);
  EXPECT_EQ(d.cashSource, QStringLiteral("SAFE"));
  EXPECT_EQ(d.creditDays, 30);
  EXPECT_EQ(d.paymentMethod, QString());
  EXPECT_FALSE(d.paymentDate);

  // "Cash" after "Card" names no account; "Card" names the one shown.
  f.details.bankAccountId = QStringLiteral("acc1");
  W::choosePaymentMode(f.details, QStringLiteral("FULL"));
  f.details.paymentMethod = QStringLiteral("CARD");
  d = std::get<GrnDraft>(f.go());
  EXPECT_EQ(d.bankAccountId, QStringLiteral("acc1"));
  // A full payment takes its amount from the total, 800, with nothing typed, and leaves no due
  // date.
  EXPECT_EQ(d.paidAmount, 800);
  EXPECT_TRUE(d.isPaid);
  EXPECT_FALSE(d.dueDate);
  f.details.paymentMethod = QStringLiteral("CASH");
  EXPECT_FALSE(std::get<GrnDraft>(f.go()).bankAccountId);

  W::choosePaymentMode(f.details, QStringLiteral("PARTIAL"));
  f.details.paidAmountText = QStringLiteral("300");
  f.details.cashSource = QStringLiteral("TILL");
  d = std::get<GrnDraft>(f.go());
  // 300 of 800 gives the status PARTIALLY_PAID, which differs from the mode's own name, PARTIAL.
  EXPECT_EQ(d.paymentStatus, QStringLiteral("PARTIALLY_PAID"));
  EXPECT_EQ(d.cashSource, QStringLiteral("TILL"));
  EXPECT_EQ(d.paidAmount, 300);
}

TEST(GrnWizardRules, PaymentCardSummaryAndDates) {
  // The typed amount matters for a partial payment. One of 900 against 800 is shown as typed, but
  // the rest stops at 0 instead of −100, and text that is no number counts as 0.
  const struct {
    const char* mode;
    double payable;
    const char* paid;
    double now, left;
  } cases[] = {{"FULL", 1234.5, "", 1234.5, 0},
               {"CREDIT", 800, "", 0, 800},
               {"PARTIAL", 800, "300", 300, 500},
               {"PARTIAL", 800, "900", 900, 0},
               {"PARTIAL", 800, "x", 0, 800}};
  for (const auto& c : cases) {
    const W::PaymentSummary s = W::paymentSummary(QString::fromLatin1(c.mode), c.payable, QString::fromLatin1(c.paid));
    EXPECT_DOUBLE_EQ(s.payingNow, c.now) << c.mode << c.paid;
    EXPECT_DOUBLE_EQ(s.remaining, c.left) << c.mode << c.paid;
  }
  // Counting 45 days from 1 March passes the 31 days of that month and ends on 15 April at the
  // same hour.
  EXPECT_EQ(colombo(2026, 3, 1, 10, 0).addDays(45), colombo(2026, 4, 15, 10, 0));
  // The calendars never run out: a year ahead at least.
  EXPECT_EQ(W::latestChequeDate(colombo(2026, 3, 1, 10, 0)), QDate(2030, 1, 1));
  // The fixed limit of 1 January 2030 gives way once 365 days ahead lies beyond it. The span is in
  // days and not a calendar year, so across a leap day it ends one date earlier, on 29 February.
  EXPECT_EQ(W::latestChequeDate(colombo(2031, 3, 1, 10, 0)), QDate(2032, 2, 29));
  EXPECT_EQ(W::latestDueDate(colombo(2036, 1, 2, 10, 0)), QDate(2037, 1, 1));
  W::Details d;
  // Midnight on 2 March is only 14 hours after 10:00 on 1 March. Credit days count full days, so
  // the next date gives 0 and not 1.
  W::pickDueDate(d, colombo(2026, 3, 2, 0, 0), colombo(2026, 3, 1, 10, 0));
  EXPECT_EQ(d.creditDays, 0);
}

TEST(GrnWizardRules, SaveBodyKeysOrderAndStatus) {
  GrnDraft d = GrnDraft::fresh(colombo(2026, 12, 14, 10, 0));
  d.vendorId = QStringLiteral("v1");
  d.supplierInvoiceNumber = QStringLiteral("  INV-9 ");
  // The draft keeps its items in the reverse of the order they are sent in: C, B, A here goes out
  // as A, B, C.
  d.items = {wizLine("C", 1, 1), wizLine("B", 1, 1), wizLine("A", 1, 1)};
  OrderedJson body = W::saveBody(d, QStringLiteral("RECEIVED"), nullptr);
  // The whole key list is compared, so it also shows what is left out: with no location or bank
  // account set, neither key appears.
  EXPECT_EQ(body.keys(), (QStringList{"vendorId", "grnDate", "supplierInvoiceNumber", "status", "notes", "items",
                                      "isPaid", "paidAmount", "paymentStatus", "creditDays", "paymentMethod",
                                      "cashSource", "chequeNumber", "chequeStatus", "billDiscount"}));
  EXPECT_EQ(body.value(QStringLiteral("grnDate")).toString(), QStringLiteral("2026-12-14T04:30:00.000Z"));
  EXPECT_EQ(body.value(QStringLiteral("supplierInvoiceNumber")).toString(), QStringLiteral("INV-9"));
  const OrderedJson items = body.value(QStringLiteral("items"));
  EXPECT_EQ(items.at(0).value(QStringLiteral("productId")).toString(), QStringLiteral("A"));
  EXPECT_EQ(items.at(2).value(QStringLiteral("productId")).toString(), QStringLiteral("C"));

  d.locationId = QStringLiteral("loc1");
  // The field is optional, and a null string still counts as set. The key is therefore sent,
  // unlike in the first body, where the field was never given a value.
  d.bankAccountId = QString();
  body = W::saveBody(d, QStringLiteral("RECEIVED"), nullptr);
  EXPECT_EQ(body.keys().at(1), QStringLiteral("locationId"));
  EXPECT_TRUE(body.contains(QStringLiteral("bankAccountId")));

  GrnModel approved;
  approved.status = GrnNoteStatus::approved;
  // The third argument is the note being edited, null for a new one. Saving an approved note as
  // received must not undo its approval, so APPROVED is kept, but an explicit DRAFT is sent as
  // asked.
  EXPECT_EQ(W::saveBody(d, QStringLiteral("RECEIVED"), &approved).value(QStringLiteral("status")).toString(),
            QStringLiteral("APPROVED"));
  EXPECT_EQ(W::saveBody(d, QStringLiteral("DRAFT"), &approved).value(QStringLiteral("status")).toString(),
            QStringLiteral("DRAFT"));
  EXPECT_EQ(W::savedText(QStringLiteral("DRAFT"), false), QStringLiteral("GRN saved as draft."));
  EXPECT_EQ(W::savedText(QStringLiteral("RECEIVED"), false), QStringLiteral("GRN submitted — inventory updated!"));
  // For an edited note the text is the same update message even though the status is DRAFT.
  EXPECT_EQ(W::savedText(QStringLiteral("DRAFT"), true), QStringLiteral("GRN updated successfully."));
}

TEST(GrnWizardRules, AnEditedNoteReturnsInItsOrder) {
  GrnModel note;
  note.vendorId = QStringLiteral("v1");
  // Loading a note turns its items round and saving turns them back, so A is first again in the
  // body. Losing either step would reverse the note's lines with each edit.
  note.items = {wizLine("A", 1, 1), wizLine("B", 1, 1)};
  // A note without a cash source gets SAFE in the draft, the same default a new note has.
  note.cashSource.clear();
  const GrnDraft d = GrnDraft::fromNote(note, colombo(2026, 3, 1, 10, 0));
  EXPECT_EQ(d.items.first().productId, QStringLiteral("B"));
  EXPECT_EQ(d.cashSource, QStringLiteral("SAFE"));
  // A draft made from a note counts as having work in it, whereas a fresh one does not.
  EXPECT_TRUE(d.hasWork());
  const OrderedJson items = W::saveBody(d, QStringLiteral("RECEIVED"), &note).value(QStringLiteral("items"));
  EXPECT_EQ(items.at(0).value(QStringLiteral("productId")).toString(), QStringLiteral("A"));
  EXPECT_FALSE(GrnDraft::fresh(colombo(2026, 3, 1, 10, 0)).hasWork());
}

}  // namespace
