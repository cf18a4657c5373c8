// The point of sale's sales trend bars on fixed figures, light and dark, and
// without figures. The pictures are kept to compare the chart's look from one
// change to the next.

#include "features/pos/presentation/screens/pos_analytics_screen.h"

#include "core/theme/app_theme.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PosAnalyticsChart, TheBarsLightAndDarkAndTheEmptyChart) {
  QList<PosDailyMetric> trend;
  const double revenue[] = {12000, 18500, 9000, 0, 22000, 16000, 25500};
  for (int i = 0; i < 7; ++i) {
    trend.append(PosDailyMetric{QDate(2025, 5, 1 + i).toString(QStringLiteral("dd MMM")), 10 + i, revenue[i]});
  }
  for (const bool dark : {false, true}) {
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
    root.resize(640, PosAnalyticsTrendChart::kHeight);
    auto* chart = new PosAnalyticsTrendChart(QStringLiteral("Rs."), dark, &root);
    chart->resize(640, PosAnalyticsTrendChart::kHeight);
    root.show();
    chart->setTrend({});
    QApplication::processEvents();
    testui::saveScreenshot(chart, QStringLiteral("chart_pos_trend_empty_") + theme);
    chart->setTrend(trend);
    // The bars grow for 300 ms; the picture is taken once they stand.
    EXPECT_TRUE(chart->isTransitioning());
    ASSERT_TRUE(testui::waitUntil([&] { return !chart->isTransitioning(); }));
    QApplication::processEvents();
    EXPECT_EQ(chart->barHeights().size(), 7);
    testui::saveScreenshot(chart, QStringLiteral("chart_pos_trend_") + theme);
  }
}

}  // namespace
