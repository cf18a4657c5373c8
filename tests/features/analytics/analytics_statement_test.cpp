// The profit-and-loss statement and breakdowns as rows, the cards' amount and
// percentage texts, and the branch screen's shares and texts, from tables.

#include "features/analytics/domain/analytics_periods.h"
#include "features/analytics/domain/branch_figures.h"
#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/domain/pl_statement.h"

#include <gtest/gtest.h>

namespace {

using PLStatement::Ink;
using PLStatement::Row;

// Turns a divider into "-", so the order of lines and dividers can be compared in one list.
QStringList statementLabels(const QList<Row>& rows) {
  QStringList out;
  for (const Row& r : rows) out << (r.kind == Row::Kind::divider ? QStringLiteral("-") : r.label);
  return out;
}

// Returns the first row with this label, or null when the statement has no such line. The pointer
// leads into the list passed in, so it must not be used after that list is assigned anew or
// destroyed.
const Row* statementRow(const QList<Row>& rows, const char* label) {
  for (const Row& r : rows) {
    if (r.label == QLatin1String(label)) return &r;
  }
  return nullptr;
}

TEST(PLStatementTest, LinesFollowTheGatesAndTheFigures) {
  PLSummaryModel s;
  PLStatement::Gates none;
  // With all figures zero and no gate open, what remains is the set of lines that show regardless.
  // Income sources, refunds and the outsourced cost are missing from it.
  QList<Row> rows = PLStatement::statementRows(s, none, "2025-03-01", "2025-03-31");
  EXPECT_EQ(statementLabels(rows).mid(0, 2), (QStringList{"INCOME", "Total Revenue"}));
  EXPECT_EQ(statementLabels(rows).mid(2),
            (QStringList{"EXPENSES", "Amount Collected (Receipts)", "Outstanding Receivables", "Expenses",
                         "Total Product Cost", "Total Expenses", "-", "Tax Billed (Accrual basis)",
                         "Tax Collected (Cash basis)"}));

  // The point-of-sale module alone shows its line at zero; revenue shows its line.
  PLStatement::Gates module;
  module.modulePos = true;
  rows = PLStatement::statementRows(s, module, "", "");
  // The pointer is asserted before the next line reads through it; a missing row would otherwise
  // crash the test instead of failing it.
  ASSERT_NE(statementRow(rows, "POS Revenue"), nullptr);
  EXPECT_EQ(PLFigures::fmt("Rs.", statementRow(rows, "POS Revenue")->amount), "Rs. 0.00");
  s.repairRevenue = 10;
  EXPECT_NE(statementRow(PLStatement::statementRows(s, none, "", ""), "Repair Revenue"), nullptr);

  // Refunds show negative in red; an outsourced cost below 0 has no line but
  // lowers the band.
  s.totalRefunded = 250;
  s.totalExpenses = 1000;
  s.totalProductCost = 400;
  s.totalOutsourcedCost = -50;
  rows = PLStatement::statementRows(s, none, "", "2025-03-31");
  const Row* refunds = statementRow(rows, "Customer Refunds");
  ASSERT_NE(refunds, nullptr);
  EXPECT_EQ(PLFigures::fmt("Rs.", refunds->amount), "Rs. -250.00");
  EXPECT_EQ(refunds->ink, Ink::refund);
  EXPECT_EQ(statementRow(rows, "Outsourced Repair Cost"), nullptr);
  // The total takes in the outsourced cost that has no line of its own: 1000 + 400 - 50 = 1350.
  EXPECT_EQ(statementRow(rows, "Total Expenses")->amount, 1350);
  // An empty start date stays in the link as "dateFrom=" without a value.
  EXPECT_EQ(statementRow(rows, "Expenses")->link, "/expenses?dateFrom=&dateTo=2025-03-31");
  EXPECT_EQ(statementRow(rows, "Total Product Cost")->link, "/products");
  // The refund's sign is turned, not forced negative: a stored -250 shows as 250. The row is read
  // within the same expression because the list it points into is gone once that ends.
  s.totalRefunded = -250;
  EXPECT_EQ(
      PLFigures::fmt("Rs.", statementRow(PLStatement::statementRows(s, none, "", ""), "Customer Refunds")->amount),
      "Rs. 250.00");
  s.totalOutsourcedCost = 300;
  rows = PLStatement::statementRows(s, none, "", "");
  // A positive cost gets a line, shown as a deduction of 300, while it raises the expense total:
  // 1000 + 400 + 300 = 1700.
  EXPECT_EQ(PLFigures::fmt("Rs.", statementRow(rows, "Outsourced Repair Cost")->amount), "Rs. -300.00");
  EXPECT_TRUE(statementRow(rows, "Outsourced Repair Cost")->link.isEmpty());
  EXPECT_EQ(statementRow(rows, "Total Expenses")->amount, 1700);
}

TEST(PLStatementTest, VerdictAmountsAndPercentages) {
  // Breaking even counts as a profit; the loss text starts at the first cent below 0.
  EXPECT_TRUE(PLStatement::isProfit(0));
  EXPECT_EQ(PLStatement::verdict(0), "Your business is performing well! Keep up the good work.");
  EXPECT_FALSE(PLStatement::isProfit(-0.01));
  EXPECT_EQ(PLStatement::verdict(-0.01), "Your expenses currently exceed revenue. Review costs to improve margins.");
  // The sign comes from the value before rounding, so -0.004 shows as -0.00. The minus stands
  // between the currency sign and the digits.
  const std::pair<double, const char*> amounts[] = {
      {0, "Rs. 0.00"}, {-0.004, "Rs. -0.00"}, {-1234.5, "Rs. -1,234.50"}, {98765, "Rs. 98,765.00"}};
  for (const auto& [v, text] : amounts) EXPECT_EQ(PLFigures::fmt("Rs.", v), text) << v;
  // This form has no space after the currency sign and puts the minus in front of it, unlike fmt,
  // so the two cannot replace each other.
  EXPECT_EQ(PLFigures::chequeAmount("Rs.", 12500), "Rs.12,500.00");
  EXPECT_EQ(PLFigures::chequeAmount("Rs.", -12500), "-Rs.12,500.00");
  EXPECT_EQ(PLFigures::percentText(12.46), "12.5%");
  EXPECT_EQ(PLFigures::percentText(33.333), "33.3%");
  EXPECT_EQ(PLFigures::percentText(0), "0.0%");
}

TEST(PLStatementTest, BlocksByGateWithTheirLinks) {
  PLOverviewModel o;
  o.quotations.conversionRate = 33.333;
  o.quotations.acceptedValue = -1500;
  o.invoices.voided = 2;
  PLStatement::Gates quotes;
  quotes.quotations = true;
  QList<PLStatement::Block> blocks = PLStatement::breakdownBlocks(o, quotes, "Rs.", "", "");
  // One open gate gives one block, whatever figures the model holds for the others: the voided
  // invoices set above do not bring in an invoice block.
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].title, "QUOTATIONS PIPELINE");
  EXPECT_EQ(blocks[0].rows[3].value, "33.3%");
  // Breakdown amounts are a third form: the minus is in front as in chequeAmount, but the space
  // after the currency sign is kept.
  EXPECT_EQ(blocks[0].rows[4].value, "-Rs. 1,500.00");
  // Empty dates are left out of these links altogether, whereas the statement's links keep them as
  // empty parameters.
  EXPECT_EQ(blocks[0].rows[2].link, "/documents?tab=quotations&statusFilter=draft");

  PLStatement::Gates all;
  // The POS block opens here with modulePosGranted alone, a different gate from the modulePos that
  // shows the statement's POS line.
  all.modulePosGranted = true;
  all.invoices = true;
  all.repairs = true;
  blocks = PLStatement::breakdownBlocks(o, all, "Rs.", "2025-03-01", "2025-03-31");
  // The blocks keep the order POS, invoices, repairs. A closed gate leaves no empty place, so a
  // block's index depends on the gates before it.
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0].title, "POS BILLS STATUS");
  EXPECT_EQ(blocks[0].rows.size(), 4);
  EXPECT_EQ(blocks[0].rows[1].link, "/pos/history?paymentStatusFilter=paid&dateFrom=2025-03-01&dateTo=2025-03-31");
  // The invoice list knows voided invoices as "deactivated".
  EXPECT_EQ(blocks[1].rows[4].label, "Voided");
  EXPECT_EQ(blocks[1].rows[4].value, "2");
  EXPECT_EQ(blocks[1].rows[4].link,
            "/documents?tab=invoices&statusFilter=deactivated&dateFrom=2025-03-01&dateTo=2025-03-31");
  EXPECT_EQ(blocks[2].rows[2].link, "/repairs?paymentStatusFilter=partial&dateFrom=2025-03-01&dateTo=2025-03-31");
  EXPECT_EQ(blocks[2].rows[4].link, "/repairs?paymentStatusFilter=deactivated&dateFrom=2025-03-01&dateTo=2025-03-31");
  EXPECT_TRUE(PLStatement::breakdownBlocks(o, PLStatement::Gates{}, "Rs.", "", "").isEmpty());
}

TEST(BranchFiguresTest, SharesTextsAndPresets) {
  // Each side is rounded by itself, so 62.5 gives 63 and 38. The margin's side is held between 1
  // and 99, which keeps both parts visible even for a margin of 120 or -5.
  const struct {
    double margin;
    std::pair<int, int> split;
  } splits[] = {{37.4, {37, 63}}, {100, {99, 1}}, {120, {99, 1}}, {0, {1, 99}}, {-5, {1, 99}}, {62.5, {63, 38}}};
  for (const auto& c : splits) EXPECT_EQ(BranchFigures::marginSplit(c.margin), c.split) << c.margin;
  EXPECT_EQ(BranchFigures::marginText(25), "25.0%");
  EXPECT_EQ(BranchFigures::marginText(33.3), "33.3%");
  // The cost is 100 minus the margin and is not limited as the split is: a margin of 120 gives
  // -20.0%.
  EXPECT_EQ(BranchFigures::productCostText(120), "-20.0%");
  EXPECT_EQ(BranchFigures::productCostText(37.4), "62.6%");
  EXPECT_EQ(BranchFigures::typeLine("RETAIL_BRANCH"), "RETAIL BRANCH \u00B7 Financial & Inventory Performance");
  // An empty type leaves the separator and the space in front of it in place.
  EXPECT_EQ(BranchFigures::typeLine(""), " \u00B7 Financial & Inventory Performance");
  EXPECT_EQ(BranchFigures::daysRecorded(1), "1 days recorded");

  QStringList labels;
  // Collects the labels in the order of the presets, so the check below covers their order as well
  // as their texts.
  for (const AnalyticsPeriods::PeriodKey& k : AnalyticsPeriods::branchPresets()) labels << k.barLabel;
  EXPECT_EQ(labels, (QStringList{"All Time", "Today", "This Week", "This Month", "30 Days", "This Year"}));
  const QDate sunday(2025, 3, 16);
  // A Sunday closes the week that began on the Monday before, so it gives the same window as
  // Monday the 10th below.
  EXPECT_EQ(AnalyticsPeriods::branchWindow("this_week", sunday),
            std::pair(QString("2025-03-10"), QString("2025-03-16")));
  EXPECT_EQ(AnalyticsPeriods::branchWindow("this_week", QDate(2025, 3, 10)),
            std::pair(QString("2025-03-10"), QString("2025-03-16")));
  EXPECT_EQ(AnalyticsPeriods::branchWindow("this_month", QDate(2024, 2, 3))->second, "2024-02-29");
  // 30 full days back from 16 March is 14 February, counted as in windowOf.
  EXPECT_EQ(AnalyticsPeriods::branchWindow("last_30", sunday)->first, "2025-02-14");
  // "All" gives no window here, while windowOf returns a pair of empty strings for it, so callers
  // have to check the optional.
  EXPECT_EQ(AnalyticsPeriods::branchWindow("all", sunday), std::nullopt);
}

}  // namespace
