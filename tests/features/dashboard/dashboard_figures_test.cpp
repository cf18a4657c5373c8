/*
 * Checks the calculations behind the home screen without any widget or back end. The first tests
 * turn cash flow and metrics into amounts and texts, the next ones turn sales records into chart
 * points, labels and pixel positions, and the last follows the update prompt through its states.
 * Inputs such as today's date are passed in, so the results do not depend on the day of the run.
 * The prompt is the one object here whose answers depend on the order of earlier calls.
 */
#include "features/dashboard/domain/dashboard_figures.h"

#include "features/dashboard/domain/sales_trend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace dashboard_figures;

// Goes through fromJson rather than setting fields, because reading is where an empty drawer takes
// in the vault and gets its flag.
DashboardCashFlowModel flowOf(const QJsonObject& json) { return DashboardCashFlowModel::fromJson(json); }

TEST(DashboardFiguresTest, TheTotalCashPositionCountsTheVaultOnce) {
  DashboardMetricsModel metrics;
  struct Case {
    const char* name;
    QJsonObject flow;
    double todayCash;
    double drawer;
    double total;
  };
  // In the first case no cash in hand is sent, so reading puts the vault's 500 into the drawer and
  // the total is 500 + 1000, not 2000. In the third a cash in hand of 0 is sent: the vault stays
  // apart, today's 300 stands in for the drawer, and the total is 300 + 500 + 1000 = 1800.
  const std::vector<Case> cases = {
      {"vault folded into an empty drawer",
       {{"cashDrawer", 0}, {"cashVault", 500}, {"bankBalance", 1000}},
       0,
       500,
       1500},
      {"drawer, vault and bank", {{"cashDrawer", 200}, {"cashVault", 500}, {"bankBalance", 1000}}, 0, 200, 1700},
      {"an empty drawer shows today's cash and counts the vault",
       {{"cashDrawer", 0}, {"cashInHand", 0}, {"cashVault", 500}, {"bankBalance", 1000}},
       300,
       300,
       1800},
      {"an overdrawn bank: the back end's total",
       {{"cashDrawer", 100}, {"cashVault", 50}, {"bankBalance", -400}, {"totalCashPosition", -250}},
       0,
       100,
       -250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DashboardCashFlowModel flow = flowOf(c.flow);
    EXPECT_DOUBLE_EQ(cashDrawerAmount(flow, metrics, false, c.todayCash), c.drawer);
    EXPECT_DOUBLE_EQ(totalCashPosition(flow, metrics, false, c.todayCash, 0), c.total);
  }
  // Today mode: today's cash and card, whatever the drawer and the vault hold.
  const DashboardCashFlowModel flow = flowOf({{"cashDrawer", 900}, {"cashVault", 500}, {"bankBalance", 1000}});
  EXPECT_DOUBLE_EQ(cashDrawerAmount(flow, metrics, true, 120), 120);
  // The cash of 120 and the card takings of 80 make 200; the 900, 500 and 1000 of the flow stay
  // out.
  EXPECT_DOUBLE_EQ(totalCashPosition(flow, metrics, true, 120, 80), 200);
}

TEST(DashboardFiguresTest, CompactAmountsTrendsAndShares) {
  // The unit is chosen before rounding: 999.6 is still below a thousand and gives "1000" without a
  // K, and 999999.6 gives "1000K" rather than "1.00M". Halves round away from zero, so 2500 and
  // -2500 become 3K and -3K.
  const std::vector<std::pair<double, const char*>> compact = {{12345, "12K"},  {2500, "3K"},        {-2500, "-3K"},
                                                               {999.6, "1000"}, {999999.6, "1000K"}, {1234567, "1.23M"},
                                                               {-3000, "-3K"},  {40, "40"}};
  for (const auto& [value, text] : compact) EXPECT_EQ(formatCompact(value), text) << value;

  // One decimal is kept and a plus sign is added to a rise. Zero and a missing value both give no
  // text at all, so a caller has to handle the empty optional.
  EXPECT_EQ(trendText(-3.2), std::optional<QString>("-3.2%"));
  EXPECT_EQ(trendText(12.34), std::optional<QString>("+12.3%"));
  EXPECT_FALSE(trendText(0.0).has_value());
  EXPECT_FALSE(trendText(std::nullopt).has_value());

  // The progress is a fraction held between 0 and 1, so 150 fills the bar and -20 leaves it empty,
  // while the subtitle still tells the real 150%.
  EXPECT_DOUBLE_EQ(outstandingProgress(150), 1.0);
  EXPECT_EQ(progressText(outstandingProgress(150)), "100%");
  EXPECT_EQ(outstandingSubtitle(150), "150% of total sales");
  EXPECT_EQ(progressText(outstandingProgress(-20)), "0%");
  EXPECT_EQ(progressText(outstandingProgress(42.4)), "42%");
}

TEST(DashboardFiguresTest, RangeLabelsAndBillTimesInSriLankaTime) {
  EXPECT_EQ(todayRangeLabel(QDate(2025, 3, 5)), "Mar 5, 2025 (Today)");
  EXPECT_EQ(monthRangeLabel(QDate(2025, 3, 5)), "Mar 1, 2025 - Mar 31, 2025");
  EXPECT_EQ(monthRangeLabel(QDate(2024, 2, 29)), "Feb 1, 2024 - Feb 29, 2024");
  // 09:15 UTC is 14:45 in Colombo, whatever the device's zone.
  EXPECT_EQ(billTimeText(QDateTime(QDate(2025, 3, 5), QTime(9, 15), Qt::UTC)), "Mar 5, 2:45 PM");
  // Colombo is 5 hours 30 minutes ahead of UTC, so 20:00 becomes 1:30 on the next day and the date
  // has to move with it.
  EXPECT_EQ(billTimeText(QDateTime(QDate(2025, 3, 5), QTime(20, 0), Qt::UTC)), "Mar 6, 1:30 AM");
  EXPECT_EQ(billTimeText(QDateTime()), "");
}

using namespace sales_trend;

DashboardWeeklySalesModel day(const QString& label, double sales, std::optional<QString> start = std::nullopt) {
  DashboardWeeklySalesModel d;
  d.week = label;
  d.sales = sales;
  d.startDate = std::move(start);
  return d;
}

TEST(SalesTrendTest, DailyPointsAreSevenDatedDaysOrTheRecordsAsSent) {
  // The fifth of January makes the seven days reach back over the new year, to 30 December 2024.
  const QDateTime now(QDate(2025, 1, 5), QTime(10, 0));
  // The labels are matched in three ways: "Today", "yesterday " despite its lower case and
  // trailing blank, and a written day. The days without a record are filled with 0.
  const QList<ChartSalesData> points =
      dailyPoints({day("Today", 700), day("yesterday ", 600), day("03 Jan", 300)}, now);
  ASSERT_EQ(points.size(), 7);
  const QStringList labels{"30 Dec", "31 Dec", "01 Jan", "02 Jan", "03 Jan", "04 Jan", "05 Jan"};
  const QList<double> sales{0, 0, 0, 0, 300, 600, 700};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(points[i].label, labels[i]);
    EXPECT_DOUBLE_EQ(points[i].sales, sales[i]) << i;
  }
  // A filled-in day gets its own bounds, from midnight to the last millisecond, written without a
  // zone.
  EXPECT_EQ(points[0].startDate, std::optional<QString>("2024-12-30T00:00:00.000"));
  EXPECT_EQ(points[6].endDate, std::optional<QString>("2025-01-05T23:59:59.999"));

  // A record found by its start date keeps its own dates.
  const QList<ChartSalesData> byDate = dailyPoints({day("Thu", 50, QStringLiteral("2025-01-02T00:00:00Z"))}, now);
  // The label "Thu" names no date, so the start date places the record on 2 January, the fourth of
  // the seven points.
  EXPECT_DOUBLE_EQ(byDate[3].sales, 50);

  // Eight records are more than the seven days can hold, so they come back unchanged, in the order
  // sent and with their own labels.
  QList<DashboardWeeklySalesModel> eight;
  for (int i = 0; i < 8; ++i) eight.append(day(QStringLiteral("D%1").arg(i), i));
  const QList<ChartSalesData> asSent = dailyPoints(eight, now);
  ASSERT_EQ(asSent.size(), 8);
  EXPECT_EQ(asSent[7].label, "D7");
}

TEST(SalesTrendTest, DateRangesAndAxisLabels) {
  const QDate today(2025, 3, 5);
  struct Case {
    std::optional<QString> start, end;
    QString label;
    QString text;
  };
  // Dates win over the label when both can be read. Otherwise a label like "1/6" is month and day,
  // the start of a seven-day week in the year of `today`: 1/28 runs to 3 February. "13/5" has no
  // such month and "not a date" cannot be read, so those labels are shown as they are.
  const std::vector<Case> cases = {
      {"2025-01-05T00:00:00", "2025-01-11T23:59:59", "W", "05 \u2013 11 Jan 2025"},
      {"2024-12-29", "2025-01-04", "W", "29 Dec \u2013 04 Jan 2025"},
      {"2025-01-05T00:00:00.000", "2025-01-05T23:59:59.999", "Today", "05 Jan 2025"},
      {std::nullopt, std::nullopt, "1/6", "06 \u2013 12 Jan 2025"},
      {std::nullopt, std::nullopt, "1/28", "28 Jan \u2013 03 Feb 2025"},
      {std::nullopt, std::nullopt, "Feb", "February 2025"},
      {std::nullopt, std::nullopt, "Week 3", "Week 3"},
      {std::nullopt, std::nullopt, "13/5", "13/5"},
      {"not a date", "2025-01-04", "Week 3", "Week 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatDateRange(c.start, c.end, c.label, today), c.text) << c.label.toStdString();

  // The same point is changed step by step: a readable start date beats the label, an unreadable
  // one falls back to it, and without a date "1/6" is read as month and day.
  ChartSalesData p;
  p.label = "Feb";
  p.startDate = "2025-02-01";
  EXPECT_EQ(formatXAxisLabel(p), "01 Feb");
  p.startDate = "garbage";
  EXPECT_EQ(formatXAxisLabel(p), "Feb");
  p.startDate.reset();
  p.label = "1/6";
  EXPECT_EQ(formatXAxisLabel(p), "06 Jan");
}

TEST(SalesTrendTest, GridLabelsPositionsAndThePointer) {
  // The four grid lines stand at 0, 1/3, 2/3 and 3/3 of the top value. A top of 0 gives four equal
  // labels.
  for (const auto& [top, labels] :
       std::vector<std::pair<double, QStringList>>{{3000000, {"Rs.0", "Rs.1.0M", "Rs.2.0M", "Rs.3.0M"}},
                                                   {900, {"Rs.0", "Rs.300", "Rs.600", "Rs.900"}},
                                                   {0, {"Rs.0", "Rs.0", "Rs.0", "Rs.0"}}}) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(fmt("Rs.", top * j / 3), labels[j]);
  }
  EXPECT_EQ(fmt("Rs.", 12345), "Rs.12K");

  // A plot 660 wide with seven points: 600 usable from x = 45.
  for (const auto& [x, index] : std::vector<std::pair<double, int>>{{45, 0}, {0, 0}, {95, 1}, {595, 6}, {900, 6}}) {
    EXPECT_EQ(pointerIndex(x, 660, 7), std::optional<int>(index)) << x;
  }
  // One point has no gap to divide by, and a width of 60 leaves nothing usable after the margins,
  // so neither gives an index.
  EXPECT_FALSE(pointerIndex(100, 660, 1).has_value());
  EXPECT_FALSE(pointerIndex(100, 60, 7).has_value());

  EXPECT_DOUBLE_EQ(xOf(0, 7, 660), 45);
  EXPECT_DOUBLE_EQ(xOf(6, 7, 660), 645);
  // Values grow upward while y grows downward: 0 lies at 195 and the maximum at 15. A maximum of 0
  // puts the point on the base line instead of dividing by it.
  EXPECT_DOUBLE_EQ(yOf(0, 100, 220), 195);
  EXPECT_DOUBLE_EQ(yOf(100, 100, 220), 15);
  EXPECT_DOUBLE_EQ(yOf(50, 0, 220), 195);

  // Eight points on a chart 1000 wide: index 3 opens to the right, 4 to the left.
  const double x3 = xOf(3, 8, 1000);
  const double x4 = xOf(4, 8, 1000);
  EXPECT_DOUBLE_EQ(calculateTooltipLeft(3, 8, x3, 1000), x3 + 32);
  EXPECT_DOUBLE_EQ(calculateTooltipLeft(4, 8, x4, 1000), x4 - 207);
  // Kept inside the plot at both ends.
  EXPECT_DOUBLE_EQ(calculateTooltipLeft(7, 8, 985, 1000), 778);
  // Opening to the right would give 45 + 32 = 77, which is pulled back to 56 on this narrow chart.
  // In the next case 100 - 207 is negative and is raised to 49.
  EXPECT_DOUBLE_EQ(calculateTooltipLeft(0, 8, 45, 250), 56);
  EXPECT_DOUBLE_EQ(calculateTooltipLeft(7, 8, 100, 400), 49);
}

TEST(SalesTrendTest, SeriesTabsAndScale) {
  // The first argument limits the list to two series and outweighs the second, which otherwise
  // adds a fifth.
  EXPECT_EQ(seriesList(false, true).size(), 5);
  EXPECT_EQ(seriesList(false, false).size(), 4);
  const QList<TrendSeries> restricted = seriesList(true, true);
  ASSERT_EQ(restricted.size(), 2);
  EXPECT_EQ(restricted[0].name, "Revenue");

  // Without the financial permission only "Revenue" is drawn.
  const QList<TrendSeries> onlyRevenue = visibleSeries(restricted, effectiveTab(0, true, 2), true);
  ASSERT_EQ(onlyRevenue.size(), 1);
  EXPECT_EQ(onlyRevenue[0].name, "Revenue");
  // A stored tab beyond an employee's two series shows them all.
  EXPECT_EQ(effectiveTab(4, false, 2), 0);
  EXPECT_EQ(visibleSeries(restricted, 0, false).size(), 2);
  // Tab 0 stands for all series, while a higher tab picks a single one.
  EXPECT_EQ(visibleSeries(seriesList(false, true), 3, false)[0].name, "Expenses");

  ChartSalesData loss;
  loss.sales = 0;
  loss.netProfit = -500;
  // A loss is drawn at 0, not below the base line. With nothing above 0 the scale's maximum is 1,
  // so it never becomes 0 here.
  EXPECT_DOUBLE_EQ(seriesList(false, false).last().valueOf(loss), 0);
  EXPECT_DOUBLE_EQ(scaleMaximum({loss}, seriesList(false, false)), 1.0);
  ChartSalesData big;
  big.sales = 4000;
  // A value that is not a number must not spoil the maximum: the 4000 from sales still sets the
  // scale.
  big.receipts = std::nan("");
  EXPECT_DOUBLE_EQ(scaleMaximum({loss, big}, seriesList(false, false)), 4000);
}

}  // namespace

#include "features/dashboard/domain/startup_update_prompt.h"

namespace {

// Passing null for the id or the version leaves that field unset, which the key tests below need.
AppUpdateInfo release(UpdatePhase phase, const char* id = "rel-28", const char* version = "1.0.28") {
  AppUpdateInfo info;
  info.phase = phase;
  if (id) info.releaseId = QString::fromLatin1(id);
  if (version) info.latestVersion = QString::fromLatin1(version);
  return info;
}

TEST(StartupUpdatePromptTest, OnceAfterTheFirstLoadPerReleaseAndPhase) {
  StartupUpdatePrompt prompt;
  // A release known at start waits for the first load, failed or not.
  EXPECT_FALSE(prompt.shouldOpen(release(UpdatePhase::updateAvailable)));
  // The refusal before this call did not use up the offer: the same release and phase is accepted
  // right after it.
  prompt.firstLoadEnded();
  EXPECT_TRUE(prompt.shouldOpen(release(UpdatePhase::updateAvailable)));
  // Not again while open, nor after closing for the same release and phase.
  EXPECT_FALSE(prompt.shouldOpen(release(UpdatePhase::readyToInstall)));
  // Until this call the prompt counts as open and refuses everything. The refused readyToInstall
  // was not remembered, so it can still be offered below.
  prompt.closed();
  EXPECT_FALSE(prompt.shouldOpen(release(UpdatePhase::updateAvailable)));
  // The same release ready to install is offered again.
  EXPECT_TRUE(prompt.shouldOpen(release(UpdatePhase::readyToInstall)));
  prompt.closed();

  // Without a release id the version takes its place in the key. With neither there is no key, and
  // the idle phase has none even when both are set.
  EXPECT_EQ(StartupUpdatePrompt::keyOf(release(UpdatePhase::manualMajor, nullptr)),
            std::optional<QString>("1.0.28:manualMajor"));
  EXPECT_FALSE(StartupUpdatePrompt::keyOf(release(UpdatePhase::updateAvailable, nullptr, nullptr)).has_value());
  EXPECT_FALSE(StartupUpdatePrompt::keyOf(release(UpdatePhase::idle)).has_value());
}

}  // namespace
