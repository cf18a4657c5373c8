/*
 * Prepares sales points for the shared chart frame, which is given the series, the axis and value
 * formatters and the tooltip callbacks. The constructor does this once; later only the selected
 * index changes, and the frame asks for tooltip content and position by that index. The index
 * means the same point in the labels, in each line's values and in m_options.points, so the three
 * must keep one order and length.
 */
#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "features/dashboard/presentation/widgets/dashboard_palette.h"

#include "core/utils/currency_utils.h"
#include "shared/widgets/charts/line_chart_view.h"

// The base class is initialised before m_options, so isDark is read before the options are moved
// from.
InteractiveLineChart::InteractiveLineChart(InteractiveLineChartOptions options, QWidget* parent)
    : ChartFrame(std::make_unique<LineChartView>(), options.isDark, parent), m_options(std::move(options)) {
  setFixedHeight(220);
  setAccessibleName(QStringLiteral("Sales & Receipts Trend chart"));
  setPointer(Pointer::hover);
  setLabels(Labels::atPoints);
  setMaximum(m_options.maxValue);
  // Copied so that the formatters below hold their own symbol.
  const QString symbol = m_options.currencySymbol;
  setAxis(3, [symbol](double v) { return sales_trend::fmt(symbol, v); });
  setValueText([symbol](double v) { return symbol + CurrencyNumExt::toCurrencyFormat(v); });
  // The left edge is worked out from the current width() on each call, so it stays right after a
  // resize; the top is fixed.
  setTooltipPanel(
      int(sales_trend::kTooltipWidth), [this](int i) { return tooltipOf(i); },
      [this](int i, const QPointF&) {
        const int n = pointCount();
        return QPointF(sales_trend::calculateTooltipLeft(i, n, sales_trend::xOf(i, n, width()), width()),
                       sales_trend::kTop);
      });
  // The points do not change for the chart's life: their x labels are worked
  // out once, not on every paint.
  QStringList labels;
  for (const ChartSalesData& point : m_options.points) labels.append(sales_trend::formatXAxisLabel(point));
  QList<ChartSeries> lines;
  for (const sales_trend::TrendSeries& s : m_options.series) {
    ChartSeries line;
    line.name = s.name;
    // fromRgba() keeps the alpha of the stored value, which the plain QRgb constructor of QColor
    // would ignore.
    line.color = QColor::fromRgba(s.argb);  // colour-literal: allowed (a series colour carried by the chart data)
    for (const ChartSalesData& point : m_options.points) line.values.append(s.valueOf(point));
    // At the hovered column the net profit keeps the place of a close height.
    line.emphasised = s.name == QLatin1String("Net Profit");
    lines.append(line);
  }
  setData(labels, lines);
}

InteractiveLineChart::~InteractiveLineChart() = default;

std::optional<int> InteractiveLineChart::selectedIndex() const {
  return selected() >= 0 ? std::optional<int>(selected()) : std::nullopt;
}

void InteractiveLineChart::handlePointer(double x, double width) {
  // When no point answers to x, the present selection stays.
  if (const std::optional<int> index = sales_trend::pointerIndex(x, width, pointCount())) select(*index);
}

// The index must be a valid position in the points, as at() does not tolerate any other. Product
// cost and outsource rows appear only above zero: with product cost 0, showOutsource off and a net
// profit of -20, the rows are Revenue, Collected, Expenses and a red Net Profit.
ChartTooltipContent InteractiveLineChart::tooltipOf(int index) const {
  using namespace dashboardpalette;
  const ChartSalesData& point = m_options.points.at(index);
  ChartTooltipContent content;
  content.dated = true;
  // Without a dateLabel callback the point's own label is the title.
  content.title = m_options.dateLabel ? m_options.dateLabel(point.startDate, point.endDate, point.label) : point.label;
  const QString& symbol = m_options.currencySymbol;
  const auto add = [&](const QString& label, double amount, const QColor& color) {
    content.rows.append({label, symbol + CurrencyNumExt::toCurrencyFormat(amount), color});
  };
  add(QStringLiteral("Revenue"), point.sales, kSky);
  if (!m_options.revenueOnly) {
    add(QStringLiteral("Collected"), point.receipts, kGreen);
    if (point.productCost > 0) add(QStringLiteral("Product Cost"), point.productCost, kOrange);
    add(QStringLiteral("Expenses"), point.expenses, kRed);
    if (m_options.showOutsource && point.outsourceCost > 0) {
      add(QStringLiteral("Outsource"), point.outsourceCost, kPurple);
    }
    // Zero counts as no loss and keeps the amber colour.
    add(QStringLiteral("Net Profit"), point.netProfit, point.netProfit >= 0 ? kAmber : kRed);
  }
  return content;
}
