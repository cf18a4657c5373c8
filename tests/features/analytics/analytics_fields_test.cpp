/*
 * Checks that the analytics models read their JSON strictly where a value has the wrong kind and
 * leniently where it is absent. For each model a complete record is written out as text and handed
 * to expectFieldTable with a list of records that each spoil one field. Inner records are built
 * first and spliced into the outer ones, so a nested model is tested alone and again inside its
 * parent. Separate checks with fromJson cover the defaults, the cutting of counts and the refusal
 * of a whole report for one bad value.
 */
#include "features/analytics/data/models/analytics_fields.h"

#include "core/utils/record_fields_check.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The period's totals come nested under "summary"; counts are cut to whole numbers.
TEST(AnalyticsFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  // Kept as a string because it serves twice: as a record of its own and as the one entry of the
  // timeline below.
  const std::string day = R"({"date":"2025-01-02","revenue":1200.5,"cogs":700,"profit":500.5,"transactions":7})";
  expectFieldTable<LocationRevenueTimelineEntry>(day, {R"({"revenue":"1200"})", R"({"transactions":"7"})"});
  // The bad records cover each level: an array where the summary object belongs, an object where
  // the timeline array belongs, a number as a timeline entry, and a number as a name.
  expectFieldTable<LocationRevenueModel>(
      R"({"locationName":"Kandy","locationType":"SHOP","summary":{"totalRevenue":1200.5,"totalCOGS":700,)"
      R"("grossProfit":500.5,"grossMarginPct":41.7,"transactionCount":7},"timeline":[)" +
          day + "]}",
      {R"({"summary":[]})", R"({"timeline":{}})", R"({"timeline":[1]})", R"({"locationName":5})"});

  // 7.9 becomes 7: the fraction is dropped, not rounded, and a fractional number is no error.
  EXPECT_EQ(LocationRevenueTimelineEntry::fromJson(QJsonObject{{"transactions", 7.9}}).transactions, 7);
  // A wrong kind inside the nested summary throws out of the outer model's fromJson.
  EXPECT_THROW(LocationRevenueModel::fromJson(QJsonObject{{"summary", QJsonObject{{"totalRevenue", "1"}}}}),
               JsonReadError);
}

// The item is tested alone first, then inside a valuation; the last part reads an empty object to
// see the texts that replace absent names.
TEST(AnalyticsFieldTablesTest, ValuationRecordsRoundTripAndDefault) {
  const std::string item = R"({"productName":"Tea","sku":"T-1","category":"Drinks","stockLevel":2.5,"reorderPoint":5,)"
                           R"("averageCost":120,"totalValue":300})";
  expectFieldTable<LocationValuationItemModel>(item, {R"({"stockLevel":"2"})", R"({"sku":1})"});
  expectFieldTable<LocationValuationModel>(
      R"({"totalValuation":300,"totalUnits":2.5,"inStockCount":1,"lowStockCount":1,"outOfStockCount":3,"items":[)" +
          item + "]}",
      {R"({"items":{}})", R"({"totalUnits":"2"})"});
  const LocationValuationItemModel bare = LocationValuationItemModel::fromJson({});
  EXPECT_EQ(bare.productName, "Untitled Product");
  EXPECT_EQ(bare.sku, "N/A");
  EXPECT_EQ(bare.category, "General");
}

// Builds the overview from the inside out, so that a failure in the small blocks shows up before
// the full report is tried.
TEST(AnalyticsFieldTablesTest, OverviewRoundTripsEveryBlock) {
  // One set of counts serves invoices, pos and repairs, which share this shape.
  const std::string counts = R"({"total":9,"paid":4,"unpaid":2,"partial":2,"void":1})";
  const std::string month =
      R"({"month":"Mar","revenue":100,"expenses":20,"receipts":80,"productCost":30,"outsourceCost":5,"profit":45,)"
      R"("invoiceRevenue":60,"posRevenue":30,"repairRevenue":10,"startDate":"2025-03-01","endDate":"2025-03-31"})";
  std::string summary = "{";
  // These keys are listed in the order in which the record is expected to be written back, so a
  // new field has to be added at its own place.
  for (const char* key :
       {"totalRevenue",         "totalReceived",        "totalOutstanding",        "totalRefunded",
        "totalExpenses",        "totalOutsourcedCost",  "totalProductCost",        "netProfit",
        "profitMargin",         "repairRevenue",        "repairReceived",          "repairOutstanding",
        "generalRevenue",       "posRevenue",           "inventoryRevenue",        "inventoryReceived",
        "inventoryOutstanding", "serviceRevenue",       "serviceReceived",         "serviceOutstanding",
        "notSavedItemRevenue",  "notSavedItemReceived", "notSavedItemOutstanding", "totalTaxBilled",
        "totalTaxCollected"}) {
    // Each amount gets the same 1.5 and a trailing comma; the dates appended after the loop close
    // the object, so no comma is left over.
    summary += std::string("\"") + key + "\":1.5,";
  }
  summary += R"("startDate":"2025-03-01","endDate":"2025-03-31"})";
  expectFieldTable<PLSummaryModel>(summary, {R"({"totalRevenue":"12"})", R"({"startDate":3})"});
  expectFieldTable<PLInvoiceStatsModel>(counts, {R"({"void":"1"})"});
  expectFieldTable<PLMonthlyTrendModel>(month, {R"({"month":1})"});
  // Each bad record here spoils one block with a wrong kind: an array for an object, an object for
  // an array, a number for an object and a number for text.
  expectFieldTable<PLOverviewModel>(
      R"({"startDate":"2025-03-01","endDate":"2025-03-31","trendTitle":"7-DAY TREND","summary":)" + summary +
          R"(,"invoices":)" + counts + R"(,"pos":)" + counts + R"(,"repairs":)" + counts +
          R"(,"expenses":{"totalAmount":50,"byCategory":[{"category":"Rent","amount":50}]},)"
          R"("quotations":{"total":3,"accepted":1,"draft":1,"acceptedValue":900,"conversionRate":33.3},)"
          R"("monthlyTrend":[)" +
          month + "]}",
      {R"({"summary":[]})", R"({"monthlyTrend":{}})", R"({"quotations":7})", R"({"trendTitle":6})"});
}

// An empty report is all zeros under the default title; a wrong kind anywhere
// refuses the whole report.
TEST(AnalyticsFieldTablesTest, OverviewDefaultsAndStrictness) {
  const PLOverviewModel empty = PLOverviewModel::fromJson({});
  // Reading an empty object must equal a default-built model, so defaults in the struct and in the
  // reader cannot drift apart.
  EXPECT_EQ(empty, PLOverviewModel{});
  EXPECT_EQ(empty.trendTitle, "6-MONTH FINANCIAL TREND");
  EXPECT_FALSE(empty.startDate);
  EXPECT_TRUE(empty.monthlyTrend.isEmpty());
  EXPECT_TRUE(empty.expenses.byCategory.isEmpty());

  // Mixes the tolerated cases in one report: a null title, a fractional count, category entries
  // with half their fields, and two keys, "period" and "customers", that do not disturb the read.
  const PLOverviewModel read = PLOverviewModel::fromJson(QJsonObject{
      {"trendTitle", QJsonValue::Null},
      {"summary", QJsonObject{{"totalRevenue", 1250}}},
      {"invoices", QJsonObject{{"total", 3.9}}},
      {"expenses",
       QJsonObject{{"byCategory", QJsonArray{QJsonObject{{"amount", 10}}, QJsonObject{{"category", "Rent"}}}}}},
      {"period", "7d"},
      {"customers", QJsonArray{1}}});
  EXPECT_EQ(read.trendTitle, "6-MONTH FINANCIAL TREND");
  EXPECT_EQ(read.summary.totalRevenue, 1250.0);
  EXPECT_EQ(read.invoices.total, 3);
  ASSERT_EQ(read.expenses.byCategory.size(), 2);
  // Without a category the entry is named "Other"; the amount is kept.
  EXPECT_EQ(read.expenses.byCategory[0], (PLExpenseCategoryModel{.category = "Other", .amount = 10}));
  EXPECT_EQ(read.expenses.byCategory[1].category, "Rent");

  EXPECT_THROW(PLOverviewModel::fromJson(QJsonObject{{"summary", QJsonObject{{"totalRevenue", "12"}}}}), JsonReadError);
  // A text in place of a month object refuses the report instead of being skipped.
  EXPECT_THROW(PLOverviewModel::fromJson(QJsonObject{{"monthlyTrend", QJsonArray{"Mar"}}}), JsonReadError);
}

}  // namespace
