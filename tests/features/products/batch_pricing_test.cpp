// Batch selling options as rows and records, the save checks, and the figures
// the batch cards show: plain functions over small batches.

#include "features/products/domain/batch_pricing/batch_price_figures.h"
#include "features/products/domain/batch_pricing/batch_price_option_row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The fixture values recur in the expected figures: a price of 200 and a 5 percent cash discount
// are what rows and chips fall back to when an option leaves them out. Changing them here changes
// expectations such as "200.00" and "5.00" further down.
ProductBatchModel batchWith(QList<QJsonObject> options, double price = 200) {
  ProductBatchModel b;
  b.id = QStringLiteral("B1");
  b.sellingPrice = price;
  b.costPrice = 100;
  b.cashDiscount = 5;
  b.cashDiscountType = QStringLiteral("percentage");
  b.sellingOptions = std::move(options);
  return b;
}

// Malformed text gives an empty object instead of an error, so a slip in a literal shows up as an
// option with no keys at all.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Reading through Qt's JSON sorts the object keys, so this helper suits checks on values and
// counts. A check on key order has to use the OrderedJson directly.
QJsonArray records(const BatchPriceOptionRow& standard, const QList<BatchPriceOptionRow>& tiers, bool warranty) {
  return sellingOptionRecords(standard, tiers, warranty).toQJson().toArray();
}

TEST(BatchPriceOptionRows, StoredTiersBecomeRows) {
  struct Case {
    const char* option;
    int tiers;
    QString label, code, days, price, cashType;
  };
  // An option is a tier if it carries the warranty flag or a numeric duration of at least a day.
  // The flag alone gives 90 days, 0.5 without the flag gives no tier, the text "30" is not taken
  // as a number, and 365.9 is cut to 365. Only the exact lower-case "percentage" is kept as a
  // discount type here; "PERCENTAGE" becomes "fixed".
  const Case cases[] = {
      {R"({"isWarrantyIncluded":true})", 1, "With Warranty (90 Days)", "WARRANTY_90D", "90", "", "fixed"},
      {R"({"warrantyDurationDays":0.5,"isWarrantyIncluded":false})", 0, {}, {}, {}, {}, {}},
      {R"({"warrantyDurationDays":"30"})", 0, {}, {}, {}, {}, {}},
      {R"({"title":"Gold","code":"G1","warrantyDurationDays":365.9,"price":950,"cashDiscountType":"PERCENTAGE"})", 1,
       "Gold", "G1", "365", "950.00", "fixed"},
      {R"({"label":"L","warrantyDurationDays":30,"cashDiscountType":"percentage","warrantyTerms":"x"})", 1, "L",
       "WARRANTY_30D", "30", "", "percentage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const auto rows = warrantyTierRows(batchWith({obj(c.option)}));
    ASSERT_EQ(rows.size(), c.tiers);
    // With no tier expected, rows[0] would read past the end of an empty list.
    if (c.tiers == 0) continue;
    EXPECT_EQ(rows[0].label, c.label);
    EXPECT_EQ(rows[0].code, c.code);
    EXPECT_EQ(rows[0].days, c.days);
    EXPECT_EQ(rows[0].price, c.price);
    EXPECT_EQ(rows[0].cashDiscountType, c.cashType);
    EXPECT_FALSE(rows[0].isStandard);
  }
}

TEST(BatchPriceOptionRows, StandardRowFromFirstOptionWithoutWarrantyElseTheBatch) {
  // The option supplies only its label, so the price of 200 and the 5 percent cash discount come
  // from the batch.
  const auto noPrice = standardPriceRow(batchWith({obj(R"({"label":"Std"})")}), false);
  EXPECT_EQ(noPrice.price, "200.00");
  EXPECT_EQ(noPrice.cashDiscount, "5.00");
  EXPECT_EQ(noPrice.cashDiscountType, "percentage");
  EXPECT_EQ(noPrice.label, "Std");
  EXPECT_EQ(noPrice.days, "0");
  EXPECT_EQ(noPrice.code, "STANDARD");

  // The first option is passed over because it includes a warranty, and the second is taken even
  // though its price is 0. A price that is present is not replaced by the batch's 200, and the
  // search does not go on to the option at 7.
  const auto zero =
      standardPriceRow(batchWith({obj(R"({"isWarrantyIncluded":true,"price":1})"),
                                  obj(R"({"price":0,"cashDiscountType":"PERCENTAGE"})"), obj(R"({"price":7})")}),
                       true);
  EXPECT_EQ(zero.price, "");  // 0 stays 0, shown empty
  // The standard row keeps the type as it was spelled, while warrantyTierRows() turns the same
  // spelling into "fixed".
  EXPECT_EQ(zero.cashDiscountType, "PERCENTAGE");
  EXPECT_EQ(zero.label, "Without Warranty");

  // The only option includes a warranty, so none is left for the standard row and it is built from
  // the batch itself. With warranty mode off its label is "Standard" instead of "Without
  // Warranty".
  const auto fromBatch = standardPriceRow(batchWith({obj(R"({"isWarrantyIncluded":true})")}), false);
  EXPECT_EQ(fromBatch.price, "200.00");
  EXPECT_EQ(fromBatch.label, "Standard");
  // Both are standard rows, yet their keys differ, so a key identifies one built row and cannot be
  // used to ask whether a row is the standard one.
  EXPECT_NE(fromBatch.key, noPrice.key);
}

TEST(BatchPriceOptionRows, TextsReadAsNumbers) {
  struct Case {
    QString text;
    double value;
    bool valid;
  };
  // A single comma is read as the decimal mark, so "12,5" is 12.5, while "1,250.00" with both
  // marks is no number. Unreadable text gives 0, the same as empty text, so a caller needs
  // isAmountText() to tell them apart. A negative amount is valid text; batchPricingProblem() is
  // what refuses it.
  const Case cases[] = {{"12,5", 12.5, true}, {" 7.25 ", 7.25, true}, {"", 0, true},
                        {"abc", 0, false},    {"1,250.00", 0, false}, {"-1", -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_DOUBLE_EQ(BatchPriceOptionRow::readAmount(c.text), c.value);
    EXPECT_EQ(BatchPriceOptionRow::isAmountText(c.text), c.valid);
  }
  EXPECT_EQ(BatchPriceOptionRow::create("W", 30, false, "", 0, 0, 0).days, "30");
  // For a tier, zero days become empty text, but a standard row shows "0" whatever days it is
  // given, as the next line does with 30.
  EXPECT_EQ(BatchPriceOptionRow::create("W", 0, false, "", 0, 0, 0).days, "");
  EXPECT_EQ(BatchPriceOptionRow::create("STANDARD", 30, true, "", 0, 0, 0).days, "0");
}

TEST(BatchPriceOptionRows, RecordsInKeyOrderWithUniqueCodes) {
  // The label given here does not reach the record: the standard row is named by the warranty
  // argument of sellingOptionRecords().
  auto standard = BatchPriceOptionRow::create("STANDARD", 0, true, "ignored", 150, 10, 0);
  // Codes are trimmed and upper-cased before they are compared, so " standard " clashes with the
  // standard row and becomes STANDARD_2, and "x" becomes X_2 before the last "X" becomes X_3. The
  // blank code is filled from its 45 days.
  const QList<BatchPriceOptionRow> tiers{
      BatchPriceOptionRow::create(" standard ", 90, false, "", 170, 0, 0),
      BatchPriceOptionRow::create("X", 30, false, "A", 1, 0, 0),
      BatchPriceOptionRow::create("x", 30, false, "B", 1, 0, 0),
      BatchPriceOptionRow::create("X", 30, false, "C", 1, 0, 0),
      BatchPriceOptionRow::create("", 45, false, "D", 1, 0, 0),
  };
  const OrderedJson all = sellingOptionRecords(standard, tiers, true);
  // Comparing the whole text pins the key order as well as the values; going through QJsonObject
  // would lose the order.
  EXPECT_EQ(all.at(0).toJson(),
            R"({"code":"STANDARD","label":"Without Warranty","price":150,"isWarrantyIncluded":false,)"
            R"("warrantyDurationDays":0,"cashDiscount":10,"cashDiscountType":"fixed","cardDiscount":0,)"
            R"("cardDiscountType":"fixed","isActive":true})");
  QStringList codes;
  for (int i = 0; i < all.size(); ++i) codes << all.at(i).value("code").toString();
  EXPECT_EQ(codes, (QStringList{"STANDARD", "STANDARD_2", "X", "X_2", "X_3", "WARRANTY_45D"}));
  // This tier was created with an empty label, so the record's label is made from its 90 days.
  EXPECT_EQ(all.at(1).value("label").toString(), "With Warranty (90 Days)");
  EXPECT_TRUE(all.at(1).value("isWarrantyIncluded").toBool());
  EXPECT_EQ(all.at(1).value("warrantyDurationDays").toDouble(), 90);

  // Without warranty the five tiers are left out and the standard row alone is written.
  const QJsonArray plain = records(standard, tiers, false);
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(plain[0].toObject().value("label").toString(), "Standard");
}

TEST(BatchPriceOptionRows, TierDaysRelabelAndRecode) {
  struct Case {
    QString label, daysText, wantLabel, wantCode;
  };
  // A blank label or one in a duration wording is rewritten for the new days, while a custom one
  // such as "Gold cover" stays and only its code changes. Zero, negative and fractional days leave
  // both label and code as they were.
  const Case cases[] = {
      {"With Warranty (1 Year)", "730", "With Warranty (730 Days)", "WARRANTY_730D"},
      {"Gold cover", "730", "Gold cover", "WARRANTY_730D"},
      {"  ", " 60 ", "With Warranty (60 Days)", "WARRANTY_60D"},
      {"90 Days Warranty", "14", "With Warranty (14 Days)", "WARRANTY_14D"},
      {"With Warranty (1 Year)", "0", "With Warranty (1 Year)", "WARRANTY_365D"},
      {"With Warranty (1 Year)", "-4", "With Warranty (1 Year)", "WARRANTY_365D"},
      {"With Warranty (1 Year)", "1.5", "With Warranty (1 Year)", "WARRANTY_365D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.daysText.toStdString());
    auto tier = BatchPriceOptionRow::create("WARRANTY_365D", 365, false, c.label, 0, 0, 0);
    applyTierDays(tier, c.daysText);
    EXPECT_EQ(tier.label, c.wantLabel);
    EXPECT_EQ(tier.code, c.wantCode);
    // The text is stored as typed, spaces and unusable values included, so the row can hold days
    // that batchPricingProblem() later refuses.
    EXPECT_EQ(tier.days, c.daysText);
  }
}

TEST(BatchPricingChecks, FirstProblemInOrder) {
  // create() takes numbers, so texts such as "1,250.00" or "ab" can only be put in by overwriting
  // the fields afterwards.
  const auto row = [](QString price, QString cash = {}, QString card = {}, QString cashType = "fixed",
                      QString cardType = "fixed") {
    auto r = BatchPriceOptionRow::create("STANDARD", 0, true, "", 0, 0, 0);
    r.price = price;
    r.cashDiscount = cash;
    r.cardDiscount = card;
    r.cashDiscountType = cashType;
    r.cardDiscountType = cardType;
    return r;
  };
  const auto tier = [](QString label, QString price, QString days, QString cash = {}, QString cashType = "fixed") {
    auto r = BatchPriceOptionRow::create("W", 0, false, label, 0, 0, 0);
    r.price = price;
    r.days = days;
    r.cashDiscount = cash;
    r.cashDiscountType = cashType;
    return r;
  };
  struct Case {
    const char* name;
    QString reason;
    BatchPriceOptionRow standard;
    QList<BatchPriceOptionRow> tiers;
    // No value means that nothing stands in the way of saving.
    std::optional<QString> want;
  };
  const QString reason = "Supplier revision";
  // Limits are inclusive: 100 percent passes and 101 does not, and a fixed cap of 200 on a price
  // of 200 passes while 201 does not. An empty price counts as 0 and is accepted. A type that is
  // neither "fixed" nor "percentage" gets no upper limit, so 500 on a price of 10 passes. A blank
  // tier label is replaced by the tier's position, counted from 1, in the price message, but the
  // duration message quotes the label even when it is empty.
  const Case cases[] = {
      {"no reason", "  ", row("10"), {}, "Please enter the reason for this price change."},
      {"grouped price", reason, row("1,250.00"), {}, "Please enter a valid selling price."},
      {"letters in a cap", reason, row("10", "ab"), {}, "Please enter a valid discount."},
      {"negative price", reason, row("-1"), {}, "Please enter a valid selling price."},
      {"negative cap", reason, row("10", "", "-2"), {}, "Discounts cannot be negative."},
      {"cash 101%", reason, row("10", "101", "", "percentage"), {}, "Cash discount percentage cannot exceed 100%."},
      {"card 101%",
       reason,
       row("10", "", "101", "fixed", "percentage"),
       {},
       "Card discount percentage cannot exceed 100%."},
      {"cash over price", reason, row("200", "201"), {}, "Cash discount cannot exceed selling price."},
      {"card 201 on 200", reason, row("200", "", "201"), {}, "Card discount cannot exceed selling price."},
      {"100% and cap equal to price", reason, row("200", "100", "200", "percentage", "fixed"), {}, std::nullopt},
      {"empty price", reason, row(""), {}, std::nullopt},
      {"odd type skips its checks", reason, row("10", "500", "", "amount"), {}, std::nullopt},
      {"unlabelled tier 2 at -1",
       reason,
       row("10"),
       {tier("A", "5", "30"), tier(" ", "-1", "30")},
       "Please enter a valid price for tier 2."},
      {"tier with grouped price",
       reason,
       row("10"),
       {tier("Gold", "1,250.00", "30")},
       "Please enter a valid price for Gold."},
      {"tier days 0", reason, row("10"), {tier("", "5", "0")}, "Warranty duration for \"\" must be at least 1 day."},
      {"tier cash 101%",
       reason,
       row("10"),
       {tier("G", "5", "30", "101", "percentage")},
       "Cash discount for \"G\" cannot exceed 100%."},
      {"tier cash over price",
       reason,
       row("10"),
       {tier("G", "5", "30", "6")},
       "Cash discount for \"G\" cannot exceed its price."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(batchPricingProblem(c.reason, c.standard, c.tiers, true), c.want);
  }
  // Outside warranty mode the tiers are not looked at.
  EXPECT_EQ(batchPricingProblem(reason, row("10"), {tier("", "-1", "0")}, false), std::nullopt);
}

TEST(BatchPricingBody, NineKeysInOrder) {
  // The last argument sets the cash discount type, which the body repeats beside the options.
  const auto standard = BatchPriceOptionRow::create("STANDARD", 0, true, "", 900, 10, 0, "percentage");
  const OrderedJson body = batchPricingBody(standard, sellingOptionRecords(standard, {}, false),
                                            {"  Supplier price revision ", true, false});
  // The names are compared as a list, so a key that is added, dropped or moved fails here.
  EXPECT_EQ(body.keys(),
            (QStringList{"sellingPrice", "sellingOptions", "priceChangeReason", "cashDiscount", "cashDiscountType",
                         "cardDiscount", "cardDiscountType", "updateMasterPrice", "applyToAllBatches"}));
  // The reason loses its outer spaces on the way into the body.
  EXPECT_EQ(body.value("priceChangeReason").toString(), "Supplier price revision");
  EXPECT_EQ(body.value("cashDiscountType").toString(), "percentage");
  EXPECT_TRUE(body.value("updateMasterPrice").toBool());
}

TEST(BatchPriceFigures, MarginsAndMinimums) {
  const QString rs = "Rs.";
  struct Case {
    double price, cost;
    QString amount, percent;
    bool below;
  };
  // The percentage is taken on cost, not on price: (150 - 100) / 100 is 50%. Selling exactly at
  // cost gives +0.00 and does not count as below it. If either price or cost is 0 there is no
  // margin to show, so the cost appears instead, with no percentage.
  const Case editor[] = {{150, 100, "+Rs.50.00", "(50%)", false},
                         {90, 100, "-Rs.10.00", "(-10%)", true},
                         {100, 100, "+Rs.0.00", "(0%)", false},
                         {150, 0, "Cost: Rs.0.00", "", false},
                         {0, 100, "Cost: Rs.100.00", "", false}};
  for (const Case& c : editor) {
    const auto m = editorMarginFigure(c.price, c.cost, rs);
    EXPECT_EQ(m.amount, c.amount);
    EXPECT_EQ(m.percent, c.percent);
    EXPECT_EQ(m.belowCost, c.below);
  }
  // Unlike the editor, the batch card still gives a percentage for a cost of 0, where a plain
  // division would fail. It also shows one decimal.
  EXPECT_EQ(batchMarginFigure(150, 0, rs).percent, "(0.0%)");
  EXPECT_EQ(batchMarginFigure(90, 100, rs).amount, "-Rs.10.00");
  EXPECT_EQ(batchMarginFigure(1250, 1000, rs).percent, "(25.0%)");

  // A minimum does not go below 0, although 150 percent off 200 would give -100. Any type other
  // than "fixed" is worked as a percentage, so "anything" with 10 takes 20 off 200. A cap of 0
  // gives no text at all.
  EXPECT_EQ(editorMinimumText(200, 150, "percentage", rs), "Min: Rs.0.00");
  EXPECT_EQ(editorMinimumText(200, 250, "fixed", rs), "Min: Rs.0.00");
  EXPECT_EQ(editorMinimumText(200, 10, "anything", rs), "Min: Rs.180.00");
  EXPECT_EQ(editorMinimumText(200, 0, "fixed", rs), std::nullopt);

  // The cap is shown in its own unit and the minimum in money: 10 percent of 200 is 20, leaving
  // 180.
  const auto cash = batchCapFigure(200, 10, "percentage", rs);
  EXPECT_EQ(cash.cap, "10.0%");
  EXPECT_EQ(cash.minimum, "Min: Rs.180.00");
  const auto fixed = batchCapFigure(200, 15, "fixed", rs);
  EXPECT_EQ(fixed.cap, "Rs.15.00");
  EXPECT_EQ(fixed.minimum, "Min: Rs.185.00");
  EXPECT_EQ(batchCapFigure(200, 0, "fixed", rs).cap, "None");
  EXPECT_EQ(batchCapFigure(200, 0, "fixed", rs).minimum, std::nullopt);
}

TEST(BatchPriceFigures, StockCountsAndNames) {
  // Whole stock has no decimals, a fraction gets two, and negative stock is shown as 0. The
  // available figure below differs on both points: it shows two decimals even for 3 and keeps the
  // minus sign.
  EXPECT_EQ(batchStockText(12), "12 In Stock");
  EXPECT_EQ(batchStockText(2.5), "2.50 In Stock");
  EXPECT_EQ(batchStockText(-3), "0 In Stock");
  EXPECT_EQ(batchAvailableText(3), "3.00 Available");
  EXPECT_EQ(batchAvailableText(-2), "-2.00 Available");
  EXPECT_EQ(activeBatchesText(0), "0 Active Batches");
  EXPECT_EQ(activeBatchesText(1), "1 Active Batch");
  EXPECT_EQ(activeBatchesText(3), "3 Active Batches");
  ProductBatchModel unnamed;
  // The position counts from 0 and the name from 1, so position 2 gives "BATCH-3". The prefix is
  // used as passed, with nothing put between it and the number.
  EXPECT_EQ(batchDisplayName(unnamed, 2, "BATCH-"), "BATCH-3");
  EXPECT_EQ(batchDisplayName(unnamed, 0, "Stock Batch #"), "Stock Batch #1");
}

TEST(BatchPriceFigures, SellingOptionChips) {
  // The second option names no price and takes the batch's 200; its 365 days alone make it a
  // warranty option. The percentage is rounded to a whole number for display, so 7.6 becomes 8.
  const auto chips = sellingOptionChips(
      batchWith({obj(R"({"price":180,"cashDiscount":7.6,"cashDiscountType":"percentage"})"),
                 obj(R"({"warrantyDurationDays":365,"cardDiscount":5,"cardDiscountType":"percentage"})"),
                 obj(R"({"label":"Gold","isWarrantyIncluded":true,"price":250,"cardDiscount":50})")}),
      "Rs.");
  ASSERT_EQ(chips.size(), 3);
  EXPECT_EQ(chips[0].text, "Without Warranty (Rs.180.00)");
  EXPECT_FALSE(chips[0].warranty);
  EXPECT_EQ(chips[0].discount, "Disc: -8%");
  EXPECT_EQ(chips[1].text, "With Warranty (Rs.200.00)");
  EXPECT_EQ(chips[1].discount, "Disc: -5%");
  EXPECT_EQ(chips[2].text, "Gold (Rs.250.00)");
  // A card discount without a type is a fixed amount, and it is shown here instead of the batch's
  // 5 percent cash discount.
  EXPECT_EQ(chips[2].discount, "Disc: -Rs.50.00");
}

TEST(BatchPriceFigures, SearchAndFilter) {
  // The number doubles as the id, so results can be compared as short id lists.
  const auto batch = [](QString number, double stock, std::optional<QString> grn, std::optional<QString> vendor,
                        BatchStatus status = BatchStatus::active) {
    ProductBatchModel b;
    b.id = number;
    b.batchNumber = number;
    b.stockLevel = stock;
    b.grnNumber = grn;
    b.vendorName = vendor;
    b.status = status;
    return b;
  };
  // B-2 is active but has no stock, and B-3 has stock but is marked depleted. Each fails one half
  // of being in stock, so both fall under "depleted".
  const QList<ProductBatchModel> all{batch("B-1", 5, "GRN-1", "Lanka Traders"), batch("B-2", 0, std::nullopt, "Acme"),
                                     batch("B-3", 4, "GRN-7", std::nullopt, BatchStatus::depleted)};
  const auto ids = [&all](QString search, QString filter) {
    QStringList out;
    for (const auto& b : filteredBatches(all, search, filter)) out << b.id;
    return out;
  };
  // The search is trimmed, ignores case, and looks at the batch number, the goods note number and
  // the vendor. Batches lacking one of these are still searched by the others.
  EXPECT_EQ(ids(" grn-1 ", "all"), QStringList{"B-1"});
  EXPECT_EQ(ids("ACME", "all"), QStringList{"B-2"});
  EXPECT_EQ(ids("", "in_stock"), QStringList{"B-1"});
  EXPECT_EQ(ids("", "depleted"), (QStringList{"B-2", "B-3"}));
  EXPECT_EQ(ids("b-", "all").size(), 3);
  EXPECT_TRUE(ids("zzz", "all").isEmpty());
  // B-2 has the active status but no stock, so it is not counted.
  EXPECT_EQ(activeBatchCount(all), 1);
}

TEST(BatchWarrantyMode, AnyRuleTurnsItOn) {
  // This is the base in which no rule holds; "No Default" counts as no warranty text. The cases
  // that copy it change a single field, which shows that one rule is enough.
  const WarrantyModeInputs off{false, 0, "No Default", false, false};
  EXPECT_FALSE(isWarrantyMode(off));
  EXPECT_TRUE(isWarrantyMode(WarrantyModeInputs{std::nullopt, 0, "", false, false}));
  auto months = off;
  months.warrantyDurationMonths = 1;
  EXPECT_TRUE(isWarrantyMode(months));
  auto text = off;
  text.warrantyDuration = "6 Months";
  EXPECT_TRUE(isWarrantyMode(text));
  // "None" undoes the "6 Months" set just above, so it counts as no warranty in the same way as
  // "No Default".
  text.warrantyDuration = "None";
  EXPECT_FALSE(isWarrantyMode(text));
  auto option = off;
  option.batchHasWarrantyOption = true;
  EXPECT_TRUE(isWarrantyMode(option));
  auto feature = off;
  feature.warrantiesFeature = true;
  EXPECT_TRUE(isWarrantyMode(feature));
}

}  // namespace
