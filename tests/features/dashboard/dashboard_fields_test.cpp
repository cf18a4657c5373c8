/*
 * Checks how the dashboard's data models read JSON and write it back. Sample objects are built
 * from text pieces, and the whole dashboard record reuses the same pieces that the single models
 * are tested with, so a key changed in one piece changes both checks. The second test feeds
 * incomplete records and looks at the values that are worked out in place of missing ones.
 */
#include "features/dashboard/data/models/dashboard_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text has to be valid JSON, because the parse result is dereferenced at once. A top-level
// value that is no object would come back as an empty object.
QJsonObject parse(const std::string& text) {
  return OrderedJson::parse(QByteArray::fromStdString(text))->toQJson().toObject();
}

// The numbers run from 1 to 19 without a repeat, so two fields read from each other's keys would
// show.
const std::string kMetrics =
    R"({"totalRevenue":1,"totalOutstanding":2,"totalReceived":3,"totalDraftValue":4,"thisMonthRevenue":5,)"
    R"("thisMonthReceived":6,"thisMonthOutstanding":7,"thisMonthOutstandingPercent":8,"thisMonthExpenses":9,)"
    R"("thisMonthProductCost":10,"thisMonthOutsourceCost":11,"thisMonthNetProfit":12,"thisMonthProfitMargin":13,)"
    R"("salesGrowthPercent":14,"collectedGrowthPercent":15,"todayPosRevenue":16,"todayCashCollected":17,)"
    R"("todayCardCollected":18,"todayPosCount":19,"todayStartDate":"2025-01-02","thisMonthStartDate":"2025-01-01",)"
    R"("thisMonthEndDate":"2025-01-31"})";
const std::string kStats = R"({"totalCount":9,"paidCount":4,"unpaidCount":3,"partialCount":1,"voidCount":1})";
const std::string kQuotations =
    R"({"totalCount":9,"draftCount":1,"sentCount":2,"acceptedCount":5,"rejectedCount":1,"conversionRate":55.5})";
// Starts in the middle of an object: the week and the month put their own opening brace and first
// key in front, and the closing brace is here.
const std::string kSales = R"("sales":100,"receipts":80,"expenses":10,"productCost":20,"outsourceCost":5,)"
                           R"("netProfit":60,"startDate":"2025-01-01","endDate":"2025-01-07"})";
const std::string kWeek = R"({"week":"W1",)" + kSales;
const std::string kMonth = R"({"month":"Jan",)" + kSales;
const std::string kCash = R"({"cashDrawer":500,"cashVault":1000,"bankBalance":2000,"totalCashPosition":3500,)"
                          R"("startDate":"2025-01-01","asOfTime":"10:00"})";

TEST(DashboardFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  expectFieldTable<DashboardMetricsModel>(kMetrics, {R"({"totalRevenue":"1"})", R"({"todayStartDate":5})"});
  expectFieldTable<DashboardInvoiceStatsModel>(kStats, {R"({"paidCount":"4"})"});
  expectFieldTable<DashboardRepairStatsModel>(kStats);
  expectFieldTable<DashboardQuotationStatsModel>(kQuotations, {R"({"conversionRate":"55"})"});
  expectFieldTable<DashboardWeeklySalesModel>(kWeek, {R"({"week":1})", R"({"netProfit":"60"})"});
  expectFieldTable<DashboardMonthlySalesModel>(kMonth, {R"({"month":1})"});
  expectFieldTable<DashboardCashFlowModel>(kCash, {R"({"cashVault":"1000"})"});
  // The recent sales are read only; an empty list is not written.
  expectFieldTable<DashboardDataModel>(R"({"metrics":)" + kMetrics + R"(,"invoices":)" + kStats + R"(,"repairs":)" +
                                           kStats + R"(,"quotations":)" + kQuotations + R"(,"monthlySales":[)" +
                                           kMonth + R"(],"weeklySales":[)" + kWeek + R"(],"dailySales":[)" + kWeek +
                                           R"(],"cashFlow":)" + kCash + "}",
                                       {R"({"monthlySales":{}})"});
}

// Missing sections read as empty ones, with their fallbacks: the net profit is
// worked out, the drawer without a figure holds the vault; list entries that
// are no objects are skipped.
TEST(DashboardFieldTablesTest, FallbacksAndLooseParts) {
  // Net profit is 100 - 10 - 20 - 5 = 65. The number 3 and the text "x" are the entries to be
  // skipped, which leaves one element in both lists.
  const DashboardDataModel d = DashboardDataModel::fromJson(
      parse(R"({"metrics":5,"weeklySales":[{"sales":100,"expenses":10,"productCost":20,"outsourceCost":5},3],)"
            R"("recentPosSales":[{"_id":"S1"},"x"]})"));
  EXPECT_TRUE(d.cashFlow.cashDrawerHoldsVault);
  ASSERT_EQ(d.weeklySales.size(), 1);
  EXPECT_EQ(d.weeklySales[0].netProfit, 65);
  EXPECT_EQ(d.recentPosSales.size(), 1);

  // A drawer of 0 gives way to the cash in hand, 70, and the vault flag stays false because no
  // vault money is in that figure.
  const DashboardCashFlowModel inHand = DashboardCashFlowModel::fromJson(parse(R"({"cashDrawer":0,"cashInHand":70})"));
  EXPECT_EQ(inHand.cashDrawer, 70);
  EXPECT_FALSE(inHand.cashDrawerHoldsVault);
  const DashboardCashFlowModel vault = DashboardCashFlowModel::fromJson(parse(R"({"cashVault":30})"));
  EXPECT_EQ(vault.cashDrawer, 30);
  EXPECT_TRUE(vault.cashDrawerHoldsVault);
}

}  // namespace
