// What a received line's card decides, from tables: the stepper and the
// quantity dialog, serials typed or scanned, the header tags, the summary rows
// and the texts kept while the line comes back.

#include "features/grn/domain/wizard/grn_item_card_rules.h"
#include "features/grn/domain/wizard/grn_line_math.h"

#include <gtest/gtest.h>

namespace {

namespace C = GrnCardRules;

// Checks the card's decisions as plain functions, with no widget or back end: values and typed
// texts go in, and the new value, message or text to show comes out. Most tests start from a line
// built here, whose total is quantity times cost and whose discounts and selling price are left
// unset. Where a case needs a changed line, GrnLineMath derives it, so the card texts are tested
// against the same arithmetic that changes cost and discount. Expected texts are compared in full,
// including decimals and currency.
GrnItemModel cardLine(double qty, double cost, bool weighed = false) {
  GrnItemModel l;
  l.productId = QStringLiteral("p1");
  l.productName = QStringLiteral("Tea");
  l.quantityReceived = qty;
  l.costPrice = cost;
  l.originalCostPrice = cost;
  l.totalCost = qty * cost;
  l.isWeighted = weighed;
  return l;
}

TEST(GrnCardRules, StepperAndQuantityDialog) {
  // The step is 1 for pieces and 0.5 for weighed lines, and a step that would reach zero gives no
  // value. So 1 piece cannot go down, 1 weighed goes to 0.5, and 0.5 weighed stops there.
  EXPECT_EQ(C::minus(1, false), std::nullopt);
  EXPECT_EQ(C::minus(1, true), 0.5);
  EXPECT_EQ(C::minus(0.5, true), std::nullopt);
  EXPECT_EQ(C::minus(3, false), 2.0);
  EXPECT_EQ(C::plus(1, true), 1.5);
  EXPECT_EQ(C::quantityDialogText(3), QStringLiteral("3"));
  EXPECT_EQ(C::quantityDialogText(2.5), QStringLiteral("2.5"));

  using K = C::QuantityAnswer;
  const struct {
    const char* text;
    bool serialized;
    K::Kind kind;
    double value;
  } cases[] = {{"2,5", true, K::refuse, 0},          {"2,5", false, K::accept, 2.5},
               {"0", false, K::closeUnchanged, 0},   {"abc", false, K::closeUnchanged, 0},
               {"inf", false, K::closeUnchanged, 0}, {"4", true, K::accept, 4}};
  for (const auto& c : cases) {
    const K a = C::readQuantity(QString::fromLatin1(c.text), c.serialized);
    EXPECT_EQ(a.kind, c.kind) << c.text;
    EXPECT_EQ(a.value, c.value) << c.text;
  }
  EXPECT_EQ(C::readQuantity(QStringLiteral("1.5"), true).message,
            QStringLiteral("Serialized products require a whole integer quantity."));
}

TEST(GrnCardRules, SerialsOnePerUnitEachOnce) {
  const QList<GrnSerialEntry> a{GrnSerialEntry{{QStringLiteral("A")}}};
  // One of the two places is still free, so the refusal can only come from the duplicate, not from
  // the limit.
  EXPECT_EQ(C::addSerial(a, 2, QStringLiteral("A")).message, QStringLiteral("Duplicate serial number"));
  // Case counts: "a" is another serial.
  const C::SerialAdd b = C::addSerial(a, 2, QStringLiteral("a"));
  ASSERT_TRUE(b.entries);
  EXPECT_EQ(b.entries->size(), 2);
  EXPECT_EQ(b.entries->last().serials, QStringList{QStringLiteral("a")});
  // "C" is new, but two serials already fill a quantity of 2, so the limit is what refuses it and
  // no list is returned.
  const C::SerialAdd full = C::addSerial(*b.entries, 2, QStringLiteral("C"));
  EXPECT_FALSE(full.entries);
  EXPECT_EQ(full.message, QStringLiteral("Quantity limit reached"));
  // An entry of an edited note holding two serials is searched whole.
  const QList<GrnSerialEntry> two{GrnSerialEntry{{QStringLiteral("X1"), QStringLiteral("X2")}}};
  // X2 is the second serial of its entry, so a search that looked only at the first of each entry
  // would miss it.
  EXPECT_EQ(C::addSerial(two, 3, QStringLiteral("X2")).message, QStringLiteral("Duplicate serial number"));
  // A scan on 3 units: open after the first and second code, closed after the third.
  EXPECT_TRUE(C::scanStaysOpen(0, 3));
  // The first argument is the count before this scan: 1 + 1 is still below 3, while 2 + 1 reaches
  // it and closes the scanner.
  EXPECT_TRUE(C::scanStaysOpen(1, 3));
  EXPECT_FALSE(C::scanStaysOpen(2, 3));
  GrnItemModel l = cardLine(4, 10);
  // Five entries on a quantity of 4 can arise when the quantity is lowered afterwards. The header
  // shows the true count and does not cap it.
  l.serialNumbers = QList<GrnSerialEntry>(5, GrnSerialEntry{{QStringLiteral("S")}});
  EXPECT_EQ(C::serialHeader(l), QStringLiteral("Serial Numbers (5/4)"));
}

TEST(GrnCardRules, HeaderTags) {
  GrnItemModel l = cardLine(1, 10);
  EXPECT_EQ(C::priceTag(l, QStringLiteral("Rs.")), QStringLiteral("+ Add MRP"));
  EXPECT_EQ(C::maxDiscountTag(l, QStringLiteral("Rs.")), std::nullopt);
  l.sellingPrice = 1500;
  EXPECT_EQ(C::priceTag(l, QStringLiteral("$")), QStringLiteral("MRP: $ 1500.00"));
  // Fixed amounts are rounded to whole units, so 149.6 shows as 150, while percentages keep one
  // decimal, so 10 shows as 10.0%.
  const struct {
    double value;
    const char* type;
    const char* tag;
  } cases[] = {{150, "fixed", "Max Disc: Rs. 150"},
               {149.6, "fixed", "Max Disc: Rs. 150"},
               {12.5, "percentage", "Max Disc: 12.5%"},
               {10, "percentage", "Max Disc: 10.0%"}};
  for (const auto& c : cases) {
    l.cashDiscount = c.value;
    l.cashDiscountType = QString::fromLatin1(c.type);
    EXPECT_EQ(C::maxDiscountTag(l, QStringLiteral("Rs.")), QString::fromUtf8(c.tag));
  }
}

// Flattens each row to "label|amount" so that whole summaries compare as lists; a blank spacer row
// becomes a bare "|".
QStringList summaryTexts(const QList<C::SummaryRow>& rows) {
  QStringList out;
  for (const C::SummaryRow& r : rows) out << (r.label + QLatin1Char('|') + r.amount);
  return out;
}

TEST(GrnCardRules, SummaryRowsSplitTheCost) {
  const QString rs = QStringLiteral("Rs.");
  // Gross is 3 × 100 = 300, and the fixed 30 comes off the whole line, leaving 270. The bill
  // discount of 50 on lines worth 500 is 10 %, so this line bears 27. That leaves 243, or 81 per
  // piece.
  const GrnItemModel l = GrnLineMath::withDiscount(cardLine(3, 100), QStringLiteral("fixed"), 30);
  EXPECT_EQ(summaryTexts(C::summaryRows(l, QStringLiteral("100.00"), QStringLiteral("30.00"), QStringLiteral("fixed"),
                                        50, 500, rs)),
            (QStringList{QStringLiteral("Gross (3 pcs × Rs. 100.00):|Rs. 300.00"),
                         QStringLiteral("Item Discount (Fixed):|- Rs. 30.00"),
                         QStringLiteral("Whole-Bill Discount Share:|- Rs. 27.00"), QStringLiteral("|"),
                         QStringLiteral("Final Cost (Rs. 81.00 / pcs):|Rs. 243.00")}));
  // A percentage over 100 takes the whole gross; a bill larger than the lines leaves 0.
  const QList<C::SummaryRow> over =
      C::summaryRows(cardLine(2, 50), QString(), QStringLiteral("150"), QStringLiteral("percentage"), 0, 0, rs);
  // The label keeps the typed 150 %, but the deduction stops at the gross of 100, so the final
  // cost is 0 and not -50.
  EXPECT_EQ(over.at(1).label, QStringLiteral("Item Discount (150.0%):"));
  EXPECT_EQ(over.last().amount, QStringLiteral("Rs. 0.00"));
  // A bill discount of 900 on lines worth 100 would give this line a share of 900; the result is
  // held at 0.
  EXPECT_EQ(C::summaryRows(cardLine(2, 50), QString(), QString(), QStringLiteral("fixed"), 900, 100, rs).last().amount,
            QStringLiteral("Rs. 0.00"));
  // Without a discount: one row; a weighed line without unit counts in kg.
  EXPECT_EQ(
      summaryTexts(C::summaryRows(cardLine(1.5, 40, true), QString(), QString(), QStringLiteral("fixed"), 0, 60, rs)),
      QStringList{QStringLiteral("Total: 1.50 kg × Rs. 40.00|Rs. 60.00")});
}

TEST(GrnCardRules, TypedTextsSurviveTheLineComingBack) {
  GrnItemModel l = cardLine(2, 12.5);
  C::CardTexts typed = C::opened(l);
  EXPECT_EQ(typed.cost, QStringLiteral("12.50"));
  typed.cost = QStringLiteral("12.5");
  // "12.5" and "12.50" are the same cost, so the typed text is kept. Reformatting it here would
  // change the field while the user is still typing.
  EXPECT_EQ(C::followed(typed, l, l).cost, QStringLiteral("12.5"));
  // Cleared: reported as 0, and the text stays empty.
  EXPECT_EQ(C::reportedCost(QString()), 0.0);
  EXPECT_EQ(C::reportedCost(QStringLiteral("12,")), 12.0);
  // Unreadable text reports nothing at all, which differs from the cleared field's 0: the line's
  // cost is then left alone.
  EXPECT_EQ(C::reportedCost(QStringLiteral("x")), std::nullopt);
  typed.cost.clear();
  const GrnItemModel zero = GrnLineMath::withCost(l, 0);
  // The empty text already stands for the line's new cost of 0, so it is not replaced by "0.00".
  EXPECT_EQ(C::followed(typed, l, zero).cost, QString());
  // A cost changed elsewhere, a new type, another product.
  const C::CardTexts moved = C::followed(C::opened(l), l, GrnLineMath::withCost(l, 20));
  // The text "12.50" no longer matches the line's cost of 20, so the line wins and the field is
  // rewritten.
  EXPECT_EQ(moved.cost, QStringLiteral("20.00"));
  const C::CardTexts typedType =
      C::followed(C::opened(l), l, GrnLineMath::withDiscount(l, QStringLiteral("percentage"), 10));
  EXPECT_EQ(typedType.discountType, QStringLiteral("percentage"));
  EXPECT_EQ(typedType.discount, QStringLiteral("10.00"));
  GrnItemModel other = cardLine(1, 7);
  other.productId = QStringLiteral("p2");
  typed.cost = QStringLiteral("99");
  // The line is now p2 with a cost of 7, so the "99" typed for p1 must not carry over to it.
  EXPECT_EQ(C::followed(typed, l, other).cost, QStringLiteral("7.00"));
}

TEST(GrnCardRules, PricingStartsFromTheLineAndIsCopiedBack) {
  GrnItemModel l = cardLine(1, 10);
  l.cashDiscount = 0;
  l.cashDiscountType = QStringLiteral("percentage");
  l.cardDiscount = 5;
  l.cardDiscountType = QStringLiteral("percentage");
  const C::Pricing p = C::pricingOf(l);
  EXPECT_EQ(p.priceText, QString());
  // A discount of 0 counts as none, so its stored percentage type is dropped for "fixed"; the card
  // discount of 5 keeps its type.
  EXPECT_EQ(p.cashType, QStringLiteral("fixed"));
  EXPECT_EQ(p.cardText, QStringLiteral("5.00"));
  EXPECT_EQ(p.cardType, QStringLiteral("percentage"));
  C::Pricing saved = p;
  saved.priceText = QStringLiteral("1250,5");
  saved.cashText = QStringLiteral("nan");
  saved.applyToAllBatches = true;
  const GrnItemModel next = C::withPricing(l, saved);
  EXPECT_EQ(next.sellingPrice, 1250.5);
  EXPECT_EQ(next.cashDiscount, 0);
  EXPECT_TRUE(next.applyPriceToExistingBatches);
  // Selling price and discounts belong to the sale, so copying them back leaves the purchase total
  // at 10.
  EXPECT_EQ(next.totalCost, l.totalCost);
}

}  // namespace
