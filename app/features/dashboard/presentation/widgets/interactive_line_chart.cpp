#include "features/dashboard/presentation/widgets/interactive_line_chart.h"

#include "features/dashboard/presentation/widgets/chart_painters.h"
#include "features/dashboard/presentation/widgets/dashboard_palette.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace sales_trend;

namespace {

using namespace dashboardpalette;

constexpr int kChartHeight = 220;
constexpr int kRowHeight = 17;

}  // namespace

InteractiveLineChart::InteractiveLineChart(InteractiveLineChartOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
  setFixedHeight(kChartHeight);
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Sales & Receipts Trend chart"));
  // The points do not change for the chart's life: their x labels are worked
  // out once, not on every paint.
  for (const ChartSalesData& point : m_options.points) m_xLabels.append(sales_trend::formatXAxisLabel(point));
  m_tooltip = new ChartFloatingTooltip(this);
  m_tooltip->hide();
}

InteractiveLineChart::~InteractiveLineChart() = default;

void InteractiveLineChart::handlePointer(double x, double width) {
  const std::optional<int> index = pointerIndex(x, width, int(m_options.points.size()));
  if (!index || index == m_selected) return;
  m_selected = index;
  placeTooltip();
  update();
}

void InteractiveLineChart::placeTooltip() {
  const int n = int(m_options.points.size());
  if (!m_selected || *m_selected < 0 || *m_selected >= n) {
    m_tooltip->hide();
    return;
  }
  const ChartSalesData& point = m_options.points[*m_selected];
  const QString date =
      m_options.dateLabel ? m_options.dateLabel(point.startDate, point.endDate, point.label) : point.label;
  m_tooltip->showPoint(point, date, m_options.currencySymbol, m_options.showOutsource, m_options.revenueOnly,
                       m_options.isDark);
  const double x = xOf(*m_selected, n, width());
  m_tooltip->move(int(calculateTooltipLeft(*m_selected, n, x, width())), int(kTop));
  m_tooltip->raise();
}

void InteractiveLineChart::paintEvent(QPaintEvent*) {
  ++m_paints;
  QPainter p(this);
  LineChartPainter painter;
  painter.data = m_options.points;
  painter.series = m_options.series;
  painter.maxValue = m_options.maxValue;
  painter.currencySymbol = m_options.currencySymbol;
  painter.isDark = m_options.isDark;
  painter.hoveredIndex = m_selected;
  painter.xLabels = m_xLabels;
  painter.paint(p, size());
}

void InteractiveLineChart::mouseMoveEvent(QMouseEvent* event) { handlePointer(event->position().x(), width()); }

void InteractiveLineChart::mousePressEvent(QMouseEvent* event) { handlePointer(event->position().x(), width()); }

void InteractiveLineChart::leaveEvent(QEvent*) {
  if (!m_selected) return;
  m_selected.reset();
  m_tooltip->hide();
  update();
}

void InteractiveLineChart::resizeEvent(QResizeEvent*) { placeTooltip(); }

ChartFloatingTooltip::ChartFloatingTooltip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedWidth(int(kTooltipWidth));
}

void ChartFloatingTooltip::showPoint(const ChartSalesData& point, const QString& dateText, const QString& symbol,
                                     bool showOutsource, bool revenueOnly, bool isDark) {
  m_dark = isDark;
  m_date = dateText;
  m_rows.clear();
  const auto add = [&](const QString& label, double amount, const QColor& color) {
    m_rows.append({label, symbol + CurrencyNumExt::toCurrencyFormat(amount), color});
  };
  add(QStringLiteral("Revenue"), point.sales, kSky);
  if (!revenueOnly) {
    add(QStringLiteral("Collected"), point.receipts, kGreen);
    if (point.productCost > 0) add(QStringLiteral("Product Cost"), point.productCost, kOrange);
    add(QStringLiteral("Expenses"), point.expenses, kRed);
    if (showOutsource && point.outsourceCost > 0) {
      add(QStringLiteral("Outsource"), point.outsourceCost, kPurple);
    }
    add(QStringLiteral("Net Profit"), point.netProfit, point.netProfit >= 0 ? kAmber : kRed);
  }
  m_lines = QStringList{m_date};
  for (const Line& row : m_rows) m_lines.append(row.label + QStringLiteral(": ") + row.amount);
  setFixedHeight(38 + int(m_rows.size()) * kRowHeight + 8);
  setAccessibleName(m_lines.join(QStringLiteral(", ")));
  show();
  update();
}

void ChartFloatingTooltip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(box, 10, 10);
  QColor panel = m_dark ? kInk : kSlate;
  panel.setAlphaF(m_dark ? 0.94 : 0.95);
  p.fillPath(shape, panel);
  p.setPen(ThemeColors::glow(30));
  p.drawPath(shape);

  LineIcons::paint(p, LineIcon::calendar, QRectF(10, 10, 12, 12), ThemeColors::kOnAccent);
  QFont bold = AppTextStyles::bodySmall(true).withSize(11).withWeight(700).font();
  p.setFont(bold);
  p.setPen(ThemeColors::kOnAccent);
  const QFontMetricsF fm(bold);
  p.drawText(QRectF(27, 7, width() - 37, 18), Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(m_date, Qt::ElideRight, width() - 37));
  p.fillRect(QRectF(10, 30, width() - 20, 1), ThemeColors::glow(30));

  const QFont small = AppTextStyles::bodySmall(true).withSize(11).withWeight(500).font();
  const QFont amount = AppTextStyles::bodySmall(true).withSize(11).withWeight(700).font();
  double y = 36;
  for (const Line& row : m_rows) {
    p.setPen(Qt::NoPen);
    p.setBrush(row.color);
    p.drawEllipse(QPointF(14, y + kRowHeight / 2.0), 3, 3);
    p.setFont(small);
    p.setPen(ThemeColors::Palette::kSlate300);
    const QString label = row.label + QStringLiteral(": ");
    p.drawText(QRectF(22, y, width() - 30, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(amount);
    p.setPen(row.color);
    p.drawText(QRectF(22, y, width() - 32, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, row.amount);
    y += kRowHeight;
  }
}
