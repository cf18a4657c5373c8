#pragma once

// The sales trend plot, 220 logical pixels high and as wide as its parent: the
// kit's line view over the points, the point under the pointer (mouse move,
// press and drag, or the arrow keys) and the floating tooltip beside it. The
// plot repaints only when the hovered point changes or the mouse leaves.

#include "features/dashboard/domain/sales_trend.h"

#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_tooltip.h"

#include <functional>
#include <optional>

struct InteractiveLineChartOptions {
  InteractiveLineChartOptions() {}
  QList<ChartSalesData> points;
  QList<sales_trend::TrendSeries> series;
  double maxValue = 1;
  QString currencySymbol;
  bool isDark = false;
  bool showOutsource = false;
  bool revenueOnly = false;
  // The tooltip's date text of a point (start date, end date, label).
  std::function<QString(const std::optional<QString>&, const std::optional<QString>&, const QString&)> dateLabel;
};

class InteractiveLineChart : public ChartFrame {
  Q_OBJECT

 public:
  explicit InteractiveLineChart(InteractiveLineChartOptions options, QWidget* parent = nullptr);
  ~InteractiveLineChart() override;

  [[nodiscard]] std::optional<int> selectedIndex() const;
  [[nodiscard]] int pointCount() const { return int(m_options.points.size()); }
  [[nodiscard]] ChartTooltip* tooltip() const { return tooltipPanel(); }
  // The pointer at x inside the plot, as a mouse move would give it.
  void handlePointer(double x, double width);

 private:
  [[nodiscard]] ChartTooltipContent tooltipOf(int index) const;

  InteractiveLineChartOptions m_options;
};
