// The home page's charts on fixed figures, light and dark: the sales trend with
// a hovered week, the profit ring and the share bar of a key figure. The
// pictures are kept to compare the charts' look from one change to the next.

#include "features/dashboard/presentation/widgets/dashboard_cards.h"
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Eight weeks in a row from Monday 3 March 2025, labelled 3/3 to 4/21. Every cost is a fixed share
// of the sales, so net profit is 45% of them: 42000 less 12600, 8400 and 2100 leaves 18900. The
// lines therefore rise and fall together.
QList<DashboardWeeklySalesModel> chartWeeks() {
  QList<DashboardWeeklySalesModel> out;
  const double sales[] = {42000, 51000, 38000, 64000, 59000, 71000, 48000, 83000};
  // The count matches the length of `sales` and the point count the test asserts; change all three
  // together.
  for (int i = 0; i < 8; ++i) {
    DashboardWeeklySalesModel w;
    const QDate start = QDate(2025, 3, 3).addDays(7 * i);
    w.week = start.toString(QStringLiteral("M/d"));
    w.sales = sales[i];
    w.receipts = sales[i] * 0.8;
    w.expenses = sales[i] * 0.3;
    w.productCost = sales[i] * 0.2;
    w.outsourceCost = sales[i] * 0.05;
    w.netProfit = sales[i] - w.expenses - w.productCost - w.outsourceCost;
    w.startDate = start.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
    // Each week ends on the last millisecond of its seventh day, so it meets the next one without
    // overlap.
    w.endDate = start.addDays(6).toString(Qt::ISODate) + QStringLiteral("T23:59:59.999");
    out.append(w);
  }
  return out;
}

// The caller owns the page, and the card created with it as parent is deleted along with it. The
// height of 10 is just a start value, as the pictures are taken of the card and not of the page.
std::unique_ptr<QWidget> chartPage(bool dark, int width) {
  auto root = std::make_unique<QWidget>();
  root->resize(width, 10);
  AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
  return root;
}

// Sizes the widget twice. The first height comes from heightForWidth, or from the size hint where
// that gives nothing above zero; once the events have run and the layout has settled, the hint is
// read again, as it may have changed.
void chartSettle(QWidget* w, int width) {
  w->resize(width, w->heightForWidth(width) > 0 ? w->heightForWidth(width) : w->sizeHint().height());
  w->show();
  QApplication::processEvents();
  w->resize(width, w->sizeHint().height());
  QApplication::processEvents();
}

TEST(DashboardCharts, TheTrendTheRingAndTheShareBarLightAndDark) {
  // The container and the router are handed to cards inside the loop, so they are declared outside
  // it and outlive every page. The router has no routes, as nothing here navigates.
  ProviderContainer container;
  AppRouter router{RouterConfig()};
  for (const bool dark : {false, true}) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    SCOPED_TRACE(theme.toStdString());

    auto trendPage = chartPage(dark, 900);
    TimelineChartCard::Options o;
    o.weeklySales = chartWeeks();
    o.currencySymbol = QStringLiteral("Rs.");
    o.isDark = dark;
    o.showOutsource = true;
    auto* card = new TimelineChartCard(container, o, trendPage.get());
    chartSettle(card, 900);
    auto* chart = card->findChild<InteractiveLineChart*>();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->pointCount(), 8);
    testui::saveScreenshot(chart, QStringLiteral("chart_dashboard_trend_") + theme);
    // The pointer over the sixth week: its column, markers and tooltip.
    chart->handlePointer(45 + 5.0 / 7 * (chart->width() - 60), chart->width());
    // Eight points leave seven gaps, so the sixth week lies five sevenths along: in a chart 900
    // wide that is 45 + 5/7 of 840 = 645. The 5.0 matters, as 5 / 7 in integers would be 0 and
    // point at the first week.
    ASSERT_EQ(chart->selectedIndex(), 5);
    // Lets whatever the pointer call queued run before the picture is taken.
    QApplication::processEvents();
    testui::saveScreenshot(chart, QStringLiteral("chart_dashboard_trend_hover_") + theme);

    auto ringPage = chartPage(dark, 620);
    DashboardMetricsModel m;
    // The figures are set by hand and have to agree with each other: 480000 less 120000, 90000 and
    // 30000 leaves 240000, which is the margin of 50 percent.
    m.thisMonthRevenue = 480000;
    m.thisMonthExpenses = 120000;
    m.thisMonthProductCost = 90000;
    m.thisMonthOutsourceCost = 30000;
    m.thisMonthNetProfit = 240000;
    m.thisMonthProfitMargin = 50;
    auto* ring = new ProfitLossCard(router, m, QStringLiteral("Rs."), dark, false, ringPage.get());
    chartSettle(ring, 620);
    testui::saveScreenshot(ring, QStringLiteral("chart_dashboard_profit_ring_") + theme);

    auto barPage = chartPage(dark, 320);
    MetricCardOptions share;
    share.title = QStringLiteral("Outstanding");
    share.amount = 125000;
    share.currencySymbol = QStringLiteral("Rs.");
    share.subtitle = QStringLiteral("of this month's sales");
    share.accent = QColor(0xF5, 0x9E, 0x0B);
    share.isDark = dark;
    // Set directly, not worked out from the amount above, so changing one leaves the other as it
    // is.
    share.progress = 0.35;
    auto* metric = new MetricCard(share, barPage.get());
    chartSettle(metric, 320);
    testui::saveScreenshot(metric, QStringLiteral("chart_dashboard_share_bar_") + theme);
  }
}

}  // namespace
