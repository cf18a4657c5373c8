// The product page's plain functions: the periods' dates, lines and chip
// labels, and the figures its cards show.

#include "features/invoices/data/models/invoice_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_figures.h"
#include "features/products/presentation/widgets/product_detail_screen/detail_period.h"
#include "features/products/presentation/widgets/product_detail_screen/kitchen_cards.h"
#include "features/products/presentation/widgets/product_detail_screen/related_transactions_section.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/repairs/data/models/repair_model.h"
#include "features/warranties/data/models/warranty_claim_model.h"

#include "core/theme/status_look.h"
#include "support/time_zone.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Mid-afternoon unless told otherwise, so a result that starts at 00:00 or ends at 23:59:59 can't
// have been copied from the given time.
QDateTime detailLocal(int y, int m, int d, int h = 14) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

TEST(DetailPeriodTest, ResolvesEachPeriodToLocalDateTimes) {
  // The periods are the device's own days, seconds counted exactly.
  const testenv::ZoneScope zone("Asia/Colombo");
  // Built after the zone is set, because a QDateTime made this way is in the local zone. The clock
  // is never read: each case hands in its own moment.
  const QDateTime wednesday = detailLocal(2025, 3, 5);
  // Empty from and to mean that the period sets no limits.
  struct Case {
    const char* period;
    QDateTime now;
    const char* from;
    const char* to;
  };
  // Weeks run from Monday to Sunday, so the 3rd and the 9th of March 2025 fall in the same one.
  // Months end on their real last day, as in the leap February of 2024. last_30 goes back 30 days
  // from 5 March to 3 February and includes today, 31 dates in all; last_90 reaches 5 December the
  // same way. A custom period without a range and an unknown name both give no dates.
  const Case cases[] = {
      {"today", wednesday, "2025-03-05T00:00:00.000", "2025-03-05T23:59:59.000"},
      {"this_week", wednesday, "2025-03-03T00:00:00.000", "2025-03-09T23:59:59.000"},
      {"this_week", detailLocal(2025, 3, 9), "2025-03-03T00:00:00.000", "2025-03-09T23:59:59.000"},
      {"this_week", detailLocal(2025, 3, 3), "2025-03-03T00:00:00.000", "2025-03-09T23:59:59.000"},
      {"this_month", detailLocal(2024, 2, 10), "2024-02-01T00:00:00.000", "2024-02-29T23:59:59.000"},
      {"this_month", detailLocal(2025, 12, 10), "2025-12-01T00:00:00.000", "2025-12-31T23:59:59.000"},
      {"last_30", wednesday, "2025-02-03T00:00:00.000", "2025-03-05T23:59:59.000"},
      {"last_90", wednesday, "2024-12-05T00:00:00.000", "2025-03-05T23:59:59.000"},
      {"this_year", wednesday, "2025-01-01T00:00:00.000", "2025-12-31T23:59:59.000"},
      {"all", wednesday, "", ""},
      {"custom", wednesday, "", ""},
      {"fortnight", wednesday, "", ""},
  };
  for (const Case& c : cases) {
    const ResolvedDates dates = getResolvedDates(QString::fromLatin1(c.period), std::nullopt, c.now);
    // The moment is printed too, since this_week and this_month appear more than once and the name
    // alone would not tell which case failed.
    EXPECT_EQ(dates.dateFrom, QString::fromLatin1(c.from)) << c.period << " " << c.now.toString().toStdString();
    EXPECT_EQ(dates.dateTo, QString::fromLatin1(c.to)) << c.period;
  }
}

TEST(DetailPeriodTest, LinesAndChipLabels) {
  const QDateTime now = detailLocal(2025, 3, 5);
  // A single day is still written as a range with both ends.
  EXPECT_EQ(getResolvedDateRangeText("today", std::nullopt, now), "Mar 5, 2025 - Mar 5, 2025");
  EXPECT_EQ(getResolvedDateRangeText("all", std::nullopt, now), "All history included");
  // Without a range a custom period has no line at all, while its chip still needs a text and
  // reads "Filtered". An unknown period gets that same chip.
  EXPECT_EQ(getResolvedDateRangeText("custom", std::nullopt, now), "");
  EXPECT_EQ(detailPeriodChipLabel("all", std::nullopt), "All Time");
  EXPECT_EQ(detailPeriodChipLabel("last_30", std::nullopt), "Last 30 Days");
  EXPECT_EQ(detailPeriodChipLabel("custom", std::nullopt), "Filtered");
  EXPECT_EQ(detailPeriodChipLabel("fortnight", std::nullopt), "Filtered");
  const DateTimeRange range{detailLocal(2025, 1, 2, 0), QDateTime(QDate(2025, 2, 14), QTime(23, 59, 59))};
  // The chip leaves out the first year, where the line below writes it at both ends.
  EXPECT_EQ(detailPeriodChipLabel("custom", range), "Jan 2 - Feb 14, 2025");
  // The dates come from the range and not from now, which lies in March, after both ends.
  const ResolvedDates custom = getResolvedDates("custom", range, now);
  EXPECT_EQ(custom.dateFrom, "2025-01-02T00:00:00.000");
  EXPECT_EQ(custom.dateTo, "2025-02-14T23:59:59.000");
  EXPECT_EQ(getResolvedDateRangeText("custom", range, now), "Jan 2, 2025 - Feb 14, 2025");
}

// Takes its fields by value, so the inserts leave the caller's object alone. The id is always P1,
// the product that detailLine sells by default; name and tracking method are filled in only where
// a test has not set them.
ProductModel detailProduct(QJsonObject fields) {
  fields.insert("_id", "P1");
  if (!fields.contains("name")) fields.insert("name", "Kettle");
  if (!fields.contains("trackingMethod")) fields.insert("trackingMethod", "QUANTITY");
  return ProductModel::fromJson(fields);
}

TEST(DetailFiguresTest, QuantitiesAndMargins) {
  // A missing unit becomes kg for a weighed product and pcs for a counted one. Counted amounts are
  // cut towards zero, so 7.9 reads 7 and -2.5 reads -2; weighed ones keep their decimals without
  // trailing zeros.
  EXPECT_EQ(DetailFigures::formatQty("", true, 12.25), "12.25 kg");
  EXPECT_EQ(DetailFigures::formatQty("pcs", false, 7.9), "7 pcs");
  EXPECT_EQ(DetailFigures::formatQty("", false, -2.5), "-2 pcs");
  EXPECT_EQ(DetailFigures::formatQty("kg", true, 2.0), "2 kg");
  EXPECT_EQ(DetailFigures::formatQty("kg", true, 0.125), "0.125 kg");

  const DetailFigures::Margins free = DetailFigures::marginsOf(detailProduct({{"price", 100}, {"averageCost", 0}}));
  // Profit is 100 on a net price of 100, so the margin is 100 %. Markup would divide by the cost,
  // which is zero here, and reads 0 instead.
  EXPECT_DOUBLE_EQ(free.margin, 100);
  EXPECT_DOUBLE_EQ(free.markup, 0);
  // A fixed discount above the price: nothing left to earn, the margin reads 0.
  const DetailFigures::Margins under = DetailFigures::marginsOf(
      detailProduct({{"price", 100}, {"averageCost", 60}, {"cashDiscount", 150}, {"cashDiscountType", "fixed"}}));
  // 100 less 150 is held at 0 and not shown as a negative price. The cost still counts, so the
  // profit is 0 - 60 = -60.
  EXPECT_DOUBLE_EQ(under.netPrice, 0);
  EXPECT_DOUBLE_EQ(under.margin, 0);
  EXPECT_DOUBLE_EQ(under.profit, -60);
  // A card discount alone is enough to set the flag, even without a type.
  EXPECT_TRUE(DetailFigures::marginsOf(detailProduct({{"price", 100}, {"cardDiscount", 5}})).discounted);
}

TEST(DetailFiguresTest, PricesAsCashAndCardPayersSeeThem) {
  // The plain discount field is taken as a cash discount: 5 % of 200 is 10, which leaves 190 for
  // cash. The card tile does not get it and stays at the full 200.
  const ProductModel legacy = detailProduct({{"price", 200}, {"discount", 5}, {"discountType", "percentage"}});
  const DetailFigures::PriceTexts t = DetailFigures::priceTextsOf(legacy, "Rs.");
  EXPECT_EQ(t.label, "Net Selling Price (Cash)");
  EXPECT_EQ(t.headline, "Rs.190.00");
  EXPECT_EQ(t.struck, "Rs.200.00");
  EXPECT_EQ(t.tag, "Cash Discount: -5.0% (-Rs.10.00)");
  const DetailFigures::PaymentTile cash = DetailFigures::cashTileOf(legacy, "Rs.");
  // The badge carries the percentage and the footer the amount saved; a fixed discount puts its
  // amount in the badge, as the next product shows.
  EXPECT_EQ(cash.badge, "-5.0% OFF");
  EXPECT_EQ(cash.footer, "Save Rs.10.00 per unit");
  const DetailFigures::PaymentTile card = DetailFigures::cardTileOf(legacy, "Rs.");
  EXPECT_EQ(card.badge, "Standard");
  EXPECT_EQ(card.price, "Rs.200.00");
  EXPECT_EQ(card.footer, "No payment discount configured");

  // With both discounts set there is no single net price, so the headline stays at the base price.
  // The cash discount has no type and is read as a fixed 50; the card discount of 150 % would take
  // 1,500 off 1,000, so the card price stops at 0. The empty unit of a weighed product reads kg.
  const ProductModel both = detailProduct({{"price", 1000},
                                           {"cashDiscount", 50},
                                           {"cardDiscount", 150},
                                           {"cardDiscountType", "percentage"},
                                           {"isWeighted", true},
                                           {"measurementUnit", ""}});
  const DetailFigures::PriceTexts b = DetailFigures::priceTextsOf(both, "Rs.");
  EXPECT_EQ(b.label, "Base Catalog Price");
  EXPECT_EQ(b.headline, "Rs.1,000.00 / kg");
  EXPECT_EQ(b.tag, "Cash & Card Discounts Active");
  EXPECT_EQ(DetailFigures::cardTileOf(both, "Rs.").price, "Rs.0.00");
  EXPECT_EQ(DetailFigures::cashTileOf(both, "Rs.").badge, "-Rs.50.00 OFF");
  EXPECT_EQ(DetailFigures::priceTextsOf(detailProduct({{"price", 80}}), "Rs.").label, "Selling Price");
  // The mirror of the cash case: 10 % of 100 leaves 90, and both label and tag name the card.
  const DetailFigures::PriceTexts cardOnly = DetailFigures::priceTextsOf(
      detailProduct({{"price", 100}, {"cardDiscount", 10}, {"cardDiscountType", "percentage"}}), "Rs.");
  EXPECT_EQ(cardOnly.label, "Net Selling Price (Card)");
  EXPECT_EQ(cardOnly.headline, "Rs.90.00");
  EXPECT_EQ(cardOnly.tag, "Card Discount: -10.0% (-Rs.10.00)");
  // Without a type the 15 is an amount, so the tag has no percentage.
  EXPECT_EQ(DetailFigures::priceTextsOf(detailProduct({{"price", 100}, {"cashDiscount", 15}}), "Rs.").tag,
            "Cash Discount: -Rs.15.00 OFF");
}

// An empty time is left out of the record altogether, so the model meets a missing field and not
// an empty text.
InvoiceModel detailInvoice(const QString& createdAt, QJsonArray items, const QString& dueDate = {}) {
  QJsonObject json{{"_id", "I1"}, {"invoiceNumber", "INV-1"}, {"items", items}};
  if (!createdAt.isEmpty()) json.insert("createdAt", createdAt);
  if (!dueDate.isEmpty()) json.insert("dueDate", dueDate);
  return InvoiceModel::fromJson(json);
}

// The discount is an amount off the whole line, not off each unit. The default product id must
// stay the one detailProduct gives, or the figures would skip these lines.
QJsonObject detailLine(double qty, double price, const QString& productId = "P1", double discount = 0) {
  return {{"title", "x"},         {"quantity", qty},         {"unitPrice", price},
          {"discount", discount}, {"discountType", "fixed"}, {"productId", productId}};
}

TEST(DetailFiguresTest, InsightsCoverageClaimsAndRecommendation) {
  // Read once and passed to every call, so that the invoices' ages and the 30-day window are
  // measured from the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  const QString recent = now.addDays(-3).toUTC().toString(Qt::ISODateWithMs);
  const QString old = now.addDays(-60).toUTC().toString(Qt::ISODateWithMs);
  // 4.28 units within the last 30 days come to about one a week, so the stock figures below can be
  // read directly as weeks of cover.
  const QList<InvoiceModel> sold{detailInvoice(recent, {detailLine(4.28, 10)})};
  const DetailFigures::InsightGrants all{true, true, true};
  struct Case {
    double stock;
    const char* coverage;
  };
  // Two weeks still counts as critical and four still as reorder soon; 4.5 is past both limits.
  for (const Case& c : {Case{2, "2.0 Weeks (Critical Shortage)"}, Case{4, "4.0 Weeks (Reorder soon)"},
                        Case{4.5, "4.5 Weeks (Healthy)"}}) {
    const ProductModel p = detailProduct({{"stockLevel", c.stock}, {"trackingMethod", "QUANTITY"}});
    EXPECT_EQ(DetailFigures::insightsOf(p, sold, {}, {}, all, now).coverage, c.coverage);
  }
  // An invoice without a creation time counts by its due date; an old one not at all.
  const ProductModel stocked = detailProduct({{"stockLevel", 10}});
  // The creation time is empty and the due date is three days ago, so the three units fall inside
  // the window.
  EXPECT_DOUBLE_EQ(
      DetailFigures::insightsOf(stocked, {detailInvoice({}, {detailLine(3, 1)}, recent)}, {}, {}, all, now).unitsSold30,
      3);
  const DetailFigures::Insights stale =
      DetailFigures::insightsOf(stocked, {detailInvoice(old, {detailLine(3, 1)})}, {}, {}, all, now);
  EXPECT_DOUBLE_EQ(stale.unitsSold30, 0);
  // With no units sold in the window there is no weekly rate to divide by, so a fixed text takes
  // the place of a number of weeks.
  EXPECT_EQ(stale.coverage, "Stable (No recent sales)");
  EXPECT_TRUE(stale.recommendation.startsWith("Low demand detected"));

  // Two claims on 30 units is high (6.7 %); on 40 units (5.0 %) it is not.
  const QList<WarrantyClaimModel> claims{WarrantyClaimModel::fromJson({{"_id", "w1"}, {"productId", "P1"}}),
                                         WarrantyClaimModel::fromJson({{"_id", "w2"}, {"productId", "P1"}}),
                                         WarrantyClaimModel::fromJson({{"_id", "w3"}, {"productId", "P2"}})};
  // The invoice is 60 days old and still counts here: the claim rate is taken over all units sold,
  // not only those of the last 30 days. The third claim is for P2 and is left out.
  const DetailFigures::Insights high =
      DetailFigures::insightsOf(stocked, {detailInvoice(old, {detailLine(30, 1)})}, {}, claims, all, now);
  EXPECT_EQ(high.claims, 2);
  EXPECT_TRUE(high.highClaimRate);
  EXPECT_EQ(QString::number(high.claimRate, 'f', 1), "6.7");
  EXPECT_TRUE(high.recommendation.startsWith("Action Required"));
  EXPECT_FALSE(DetailFigures::insightsOf(stocked, {detailInvoice(old, {detailLine(40, 1)})}, {}, claims, all, now)
                   .highClaimRate);
  // The same figures as the high case, but with the first grant off the rate is not flagged.
  EXPECT_FALSE(DetailFigures::insightsOf(stocked, {detailInvoice(old, {detailLine(30, 1)})}, {}, claims,
                                         {false, true, true}, now)
                   .highClaimRate);

  // Only draft and sent quotations are committed; stock less quoted at exactly
  // three weeks of sales asks for an order.
  const QList<QuotationModel> quotes{
      QuotationModel::fromJson({{"_id", "q1"}, {"status", "draft"}, {"items", QJsonArray{detailLine(2, 1)}}}),
      QuotationModel::fromJson({{"_id", "q2"}, {"status", "accepted"}, {"items", QJsonArray{detailLine(9, 1)}}})};
  // 5 in stock less 2 quoted leaves 3, three weeks at about one a week. The reorder point of 1 is
  // below both 5 and 3, so the advice can only come from the pace of sales.
  const ProductModel velocity = detailProduct({{"stockLevel", 5}, {"reorderPoint", 1}});
  const DetailFigures::Insights pipeline = DetailFigures::insightsOf(velocity, sold, quotes, {}, all, now);
  // The accepted quotation's 9 units are left out; with them the sum would be 11.
  EXPECT_DOUBLE_EQ(pipeline.quotedUnits, 2);
  EXPECT_TRUE(pipeline.recommendation.startsWith("Velocity check")) << pipeline.recommendation.toStdString();
  // There are no sales either, which alone would read as low demand: the empty stock takes
  // precedence.
  EXPECT_TRUE(DetailFigures::insightsOf(detailProduct({{"stockLevel", 0}}), {}, {}, {}, all, now)
                  .recommendation.startsWith("Stock is completely depleted"));
  // A service has no stock: neither out of stock nor to be reordered.
  const ProductModel labour = detailProduct({{"type", "service"}, {"trackingMethod", "NONE"}, {"stockLevel", 0}});
  // The sold invoice has lines for this same product id, so the service does have recent sales,
  // and still no weeks of cover are worked out for it.
  const DetailFigures::Insights service = DetailFigures::insightsOf(labour, sold, {}, {}, all, now);
  EXPECT_EQ(service.coverage, "Not Stock-Tracked");
  EXPECT_EQ(service.coverageTone, DetailTone::muted);
  EXPECT_TRUE(service.recommendation.startsWith("This item is not stock-tracked"))
      << service.recommendation.toStdString();
}

TEST(DetailFiguresTest, DocumentTotalsCountTheProductsLinesAndSkipVoidedBills) {
  // 2 x 100 plus 1 x 100 less 10 makes 290 for 3 units. The 5 units of the other product must not
  // count.
  const InvoiceModel invoice =
      detailInvoice({}, {detailLine(2, 100), detailLine(1, 100, "P1", 10), detailLine(5, 999, "OTHER")});
  // Both bills have the same line, so the voided flag alone decides whether one counts.
  const auto sale = [](bool voided) {
    return PosSaleModel::fromJson(
        {{"_id", voided ? "s2" : "s1"},
         {"isVoided", voided},
         {"items", QJsonArray{QJsonObject{{"productId", "P1"}, {"quantity", 0.75}, {"total", 50}}}}});
  };
  const DetailFigures::DocumentTotals only = DetailFigures::documentTotalsOf("P1", {invoice}, {});
  EXPECT_DOUBLE_EQ(only.revenue, 290);
  EXPECT_DOUBLE_EQ(only.units, 3);
  const DetailFigures::DocumentTotals withSales =
      DetailFigures::documentTotalsOf("P1", {invoice}, {sale(false), sale(true)});
  // The valid bill adds its line total of 50 and its 0.75 units to the invoice's 290 and 3.
  // Counting the voided one as well would give 390 and 4.5.
  EXPECT_DOUBLE_EQ(withSales.revenue, 340);
  EXPECT_DOUBLE_EQ(withSales.units, 3.75);
}

// Every text a card shows, for the cases where a card reads an edge of its record.
QStringList detailLabelTexts(const QWidget& card) {
  QStringList texts;
  // Searches the nested widgets too and takes labels whether or not they are visible, so a card
  // can be read without being shown.
  for (const QLabel* label : card.findChildren<QLabel*>()) texts.append(label->text());
  return texts;
}

TEST(DetailCardsTest, TheLowStockNoticeAndAnEmptyPlu) {
  const QString notice =
      QStringLiteral("Low Stock Alert! Inventory levels have dropped below the reorder point of 5 pcs.");
  struct Case {
    double stock;
    bool alert;
  };
  // At the reorder point the alert shows already; above it, not.
  for (const Case& c : {Case{5, true}, Case{4, true}, Case{6, false}}) {
    const InventoryCard card(
        detailProduct({{"stockLevel", c.stock}, {"reorderPoint", 5}, {"trackingMethod", "QUANTITY"}}), "Rs.", false);
    // The list is searched for the whole text, so the notice must match in full, with its reorder
    // point and unit.
    EXPECT_EQ(detailLabelTexts(card).contains(notice), c.alert) << c.stock;
  }

  // No PLU: "----" in the panel, the barcode's segment and both places of the
  // example; "Copy PLU" copies it.
  const ScaleProductCard scale(detailProduct({{"isWeighted", true}, {"price", 480}, {"measurementUnit", "kg"}}), "Rs.",
                               false);
  const QStringList texts = detailLabelTexts(scale);
  // Counts only labels that are nothing but the dashes, the panel and the barcode's segment; the
  // example has them inside a longer text and is compared separately.
  EXPECT_EQ(texts.count("----"), 2) << texts.join(" | ").toStdString();
  // 1.500 kg appears in the barcode as 01500, the weight in grams padded to five digits.
  const QString example = QStringLiteral(
      "Example: For 1.500 kg, scale prints \"20---- 01500 C\". When scanned at POS, item \"----\" and quantity "
      "1.500 kg are immediately registered.");
  EXPECT_TRUE(texts.contains(example)) << texts.join(" | ").toStdString();
  // click runs the button's handler before it returns, so the clipboard can be read at once.
  scale.copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "----");
}

TEST(DetailFiguresTest, KitchenTexts) {
  // Cuts towards zero and does not round: 12.6 gives 12 and -3.9 gives -3. What is cut to zero
  // loses its minus sign, so -0.4 reads "0" and not "-0".
  EXPECT_EQ(DetailFigures::whole(12.6), "12");
  EXPECT_EQ(DetailFigures::whole(-3.9), "-3");
  EXPECT_EQ(DetailFigures::whole(-0.4), "0");
  // I1 is listed twice on purpose: the first line is the one shown, with no adding up and no look
  // at the 9 kg.
  const ProductModel recipe = ProductModel::fromJson(
      {{"_id", "R1"},
       {"type", "recipe"},
       {"recipeIngredients",
        QJsonArray{QJsonObject{{"ingredientId", "I1"}, {"quantity", 250}, {"unit", "g"}, {"wastagePercent", 5}},
                   QJsonObject{{"ingredientId", "I1"}, {"quantity", 9}, {"unit", "kg"}},
                   QJsonObject{{"ingredientId", "I2"}, {"quantity", 0.25}, {"unit", "l"}}}}});
  EXPECT_EQ(IngredientDetailCard::quantityRequired(recipe, "I1"), "Qty required: 250.0 g (+5.0% wastage)");
  // The space at the end belongs to the text: it stands before the wastage part, which is empty
  // here. Whole amounts get one decimal, while 0.25 keeps both of its own.
  EXPECT_EQ(IngredientDetailCard::quantityRequired(recipe, "I2"), "Qty required: 0.25 l ");
  // An ingredient the recipe does not use reads as zero grams.
  EXPECT_EQ(IngredientDetailCard::quantityRequired(recipe, "I3"), "Qty required: 0.0 g ");
  struct Case {
    double margin;
    DetailTone tone;
  };
  // The limits belong to the better colour: exactly 65 is green and exactly 40 is orange, while
  // 39.99 already turns red. A loss is red as well.
  for (const Case& c : {Case{65, DetailTone::green}, Case{40, DetailTone::orange}, Case{39.99, DetailTone::red},
                        Case{-5, DetailTone::red}}) {
    EXPECT_EQ(RecipeDetailCard::marginColor(c.margin, false), DetailUi::toneColor(c.tone, false)) << c.margin;
  }
}

TEST(DetailFiguresTest, RelatedRowsBadgesAndLines) {
  const QList<LedgerEntry> quotes = RelatedRows::quotations(
      {QuotationModel::fromJson({{"_id", "q1"}, {"quotationNumber", "Q-1"}, {"status", "expired"}}),
       QuotationModel::fromJson({{"_id", "q2"}, {"quotationNumber", "Q-2"}, {"status", "draft"}})});
  // The badges take their kinds' status looks, as the documents' own pages do;
  // a status outside the table keeps its text in grey.
  EXPECT_EQ(quotes.at(0).pillText, "EXPIRED");
  EXPECT_EQ(quotes.at(0).pillColor, StatusLooks::color(StatusRole::neutral, false));
  EXPECT_EQ(quotes.at(1).pillText, "DRAFT");
  EXPECT_EQ(quotes.at(1).pillColor, StatusLooks::color(StatusRole::warning, false));
  // The record names no customer, so a fixed text stands in its place; the repairs below have
  // their own wording for the same gap.
  EXPECT_EQ(quotes.at(1).subtitle, "Unassigned Customer");

  const QList<LedgerEntry> invoices = RelatedRows::invoices(
      {InvoiceModel::fromJson({{"_id", "i1"}, {"invoiceNumber", "INV-1"}, {"paymentStatus", "partially_paid"}})});
  // An invoice's status is only put in capitals and keeps its underscore, whereas the repairs'
  // badges below turn underscores into spaces.
  EXPECT_EQ(invoices.at(0).pillText, "PARTIALLY_PAID");
  EXPECT_EQ(invoices.at(0).pillColor, StatusLooks::color(StatusRole::warning, false));
  EXPECT_EQ(invoices.at(0).note, "Due: No Due Date");

  // Repairs need the product's id as well, because each row tells how much of that product the job
  // used. The first job lists no items and reads 0; the second finds P1 with 2.
  const QList<LedgerEntry> jobs = RelatedRows::repairs(
      {RepairModel::fromJson({{"_id", "r1"}, {"repairNumber", "REP-1"}, {"status", "ready_for_pickup"}}),
       RepairModel::fromJson({{"_id", "r2"},
                              {"repairNumber", "REP-2"},
                              {"status", "in_progress"},
                              {"usedItems", QJsonArray{QJsonObject{{"productId", "P1"}, {"quantity", 2}}}}})},
      "P1");
  EXPECT_EQ(jobs.at(0).pillText, "READY FOR PICKUP");
  EXPECT_EQ(jobs.at(0).pillColor, StatusLooks::color(StatusRole::success, false));
  EXPECT_EQ(jobs.at(0).subtitle, "Walk-in Client");
  // A job without a creation time says so in words, so the line keeps its form.
  EXPECT_EQ(jobs.at(0).note, "Qty Used: 0 | Created: Date not set");
  EXPECT_EQ(jobs.at(1).pillText, "IN PROGRESS");
  EXPECT_TRUE(jobs.at(1).note.startsWith("Qty Used: 2 | Created: "));
}

}  // namespace
