#pragma once

// The sales trend chart's data and geometry, free of widgets: the chart points
// of each timeframe, the series, the scale, the date texts, and where the chart
// puts points, the hovered column and the tooltip (the chart kit's line view
// draws them with the same geometry).

#include "features/dashboard/data/models/dashboard_data_model.h"

#include "shared/widgets/charts/chart_geometry.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace sales_trend {

enum class ChartTimeframe { daily, weekly, monthly };

// One line of the chart. `argb` is an opaque colour (0xFFRRGGBB).
struct TrendSeries {
  QString name;
  quint32 argb = 0;
  double (*valueOf)(const ChartSalesData&) = nullptr;
};

// The plot insets of the chart, in logical pixels (the kit's line view's).
inline constexpr double kLeft = chartgeometry::kLineLeft;
inline constexpr double kTop = chartgeometry::kLineTop;
inline constexpr double kRight = chartgeometry::kLineRight;
inline constexpr double kBottom = chartgeometry::kLineBottom;
inline constexpr double kTooltipWidth = 175;

[[nodiscard]] QList<ChartSalesData> pointsOf(const QList<DashboardMonthlySalesModel>& monthly);
[[nodiscard]] QList<ChartSalesData> pointsOf(const QList<DashboardWeeklySalesModel>& weekly);
// Seven days ending on `now`'s day (or the records as they are when there are
// seven or more): see the implementation for how days find their record.
[[nodiscard]] QList<ChartSalesData> dailyPoints(const QList<DashboardWeeklySalesModel>& daily, const QDateTime& now);

// "Revenue", "Collected" when restricted (or an employee); else also "Expenses",
// "Outsource" (with `showOutsource`) and "Net Profit".
[[nodiscard]] QList<TrendSeries> seriesList(bool restricted, bool showOutsource);
// The tab in effect: 1 when restricted; the stored tab, or 0 when it is out of
// the list's range.
[[nodiscard]] int effectiveTab(int storedTab, bool restricted, int seriesCount);
[[nodiscard]] QList<TrendSeries> visibleSeries(const QList<TrendSeries>& all, int tab, bool restricted);
// At least 1.0: the largest value of the visible series over the points.
[[nodiscard]] double scaleMaximum(const QList<ChartSalesData>& points, const QList<TrendSeries>& visible);

// "05 Jan 2025", "05 – 11 Jan 2025", "29 Dec – 04 Jan 2025"; without dates the
// label's "month/day" week, a month's full name, or the label itself. `today`
// gives the year of labels without dates.
[[nodiscard]] QString formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end,
                                      const QString& label, const QDate& today);
// The x-axis text of a point: its start date's "dd MMM", a "month/day" label's
// day and month, else the label.
[[nodiscard]] QString formatXAxisLabel(const ChartSalesData& point);
// A grid label: "Rs.1.0M", "Rs.12K", "Rs.900".
[[nodiscard]] QString fmt(const QString& symbol, double value);

// Point k of n on a canvas `width` wide, and a value's height on one `height`
// high (the bottom line when the maximum is not above 0).
[[nodiscard]] double xOf(int k, int n, double width);
[[nodiscard]] double yOf(double value, double maxValue, double height);
// The tooltip's left edge for point i of n at column x on a chart `width` wide.
[[nodiscard]] double calculateTooltipLeft(int i, int n, double x, double width);
// The point under a pointer at x on a plot `width` wide; none when the plot has
// no room or fewer than two points.
[[nodiscard]] std::optional<int> pointerIndex(double x, double width, int n);

}  // namespace sales_trend
