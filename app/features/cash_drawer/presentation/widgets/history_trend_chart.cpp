/*
 * Draws expected and counted cash as pairs of bars in a strip that can scroll sideways. The view
 * holds its own copy of the points and does the painting, hit testing and anchoring, while the
 * surrounding widget builds the card, gives the frame the same points as dates and series, and
 * sets the frame's width. Index k means the same point in the view, the frame's data and
 * barHeights, so the order must match everywhere. Each resize of the strip's viewport recalculates
 * the width, and the slots the view paints into follow from it.
 */
#include "features/cash_drawer/presentation/widgets/history_trend_chart.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_style.h"
#include "shared/widgets/charts/chart_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Used twice and must agree: fit() adds it on both sides of each group when sizing the frame, and
// group() takes it off each slot again when painting.
constexpr double kGroupMargin = 4;
constexpr double kBarWidth = 8;
constexpr double kBarGap = 3;
const QColor kExpectedBlue = ThemeColors::Palette::kBlue500;

QWidget* legendEntry(const QString& text, const QColor& color, bool isDark, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* line = new QHBoxLayout(entry);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* square = new QLabel(entry);
  square->setFixedSize(10, 10);
  // A plain label does not paint its background by itself; with auto-fill on, the palette's Window
  // colour fills the square.
  square->setAutoFillBackground(true);
  QPalette p = square->palette();
  p.setColor(QPalette::Window, color);
  square->setPalette(p);
  line->addWidget(square);
  line->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(isDark, true), entry));
  return entry;
}

}  // namespace

// The groups of the trend, painted inside the frame's plot.
class HistoryTrendView : public ChartView {
 public:
  // The scale is worked out from the m_points member, as the points parameter has already been
  // moved from. This relies on m_points being declared before m_scale.
  HistoryTrendView(QList<DrawerTrendPoint> points, QString currencyCode)
      : m_points(std::move(points)), m_code(std::move(currencyCode)), m_scale(HistoryTrendChart::scaleOf(m_points)) {}

  // In a chart 160 high, 34 above and 26 below leave 100 for the bars. The top strip holds the
  // selected amount and the bottom one the date label.
  [[nodiscard]] QMarginsF insets() const override { return {0, 34, 0, 26}; }

  [[nodiscard]] QRectF group(const ChartCanvas& c, int k) const {
    return c.slot(k).adjusted(kGroupMargin, 0, -kGroupMargin, 0);
  }
  [[nodiscard]] std::pair<double, double> heights(int k) const {
    const DrawerTrendPoint& p = m_points.at(k);
    return {auditText::trendBarHeight(p.expectedCash, m_scale), auditText::trendBarHeight(p.physicalCash, m_scale)};
  }

  void paint(QPainter& p, const ChartCanvas& c) const override {
    p.setRenderHint(QPainter::Antialiasing);
    const QFont plain = ChartStyle::labelFont(600);
    const QFont bold = ChartStyle::labelFont(800);
    // Stops at the shorter of the two lists, so a canvas with a different number of categories
    // cannot cause a read past the end of the points.
    for (int k = 0; k < m_points.size() && k < c.categoryCount(); ++k) {
      const DrawerTrendPoint& point = m_points.at(k);
      const QRectF g = group(c, k);
      const auto [expected, physical] = heights(k);
      // The pair is 8 + 3 + 8 = 19 wide, so it starts 9.5 left of the group's centre.
      const double left = g.center().x() - (2 * kBarWidth + kBarGap) / 2;
      const double bottom = c.plot.bottom();
      QColor blue = kExpectedBlue;
      blue.setAlphaF(0.8);
      const auditText::VarianceState state =
          point.isBalanced ? auditText::VarianceState::balanced : auditText::varianceState(point.variance);
      const auto bar = [&p, bottom](double x, double h, const QColor& color) {
        QPainterPath path;
        // The rounded shape reaches 3 below the baseline and the clip cuts that part off, leaving
        // round top corners and a flat foot. Save and restore confine the clip to this one bar;
        // otherwise it would hide the labels drawn next.
        path.addRoundedRect(QRectF(x, bottom - h, kBarWidth, h + 3), 3, 3);
        p.save();
        p.setClipRect(QRectF(x - 1, bottom - h - 1, kBarWidth + 2, h + 1));
        p.fillPath(path, color);
        p.restore();
      };
      bar(left, expected, blue);
      bar(left + kBarWidth + kBarGap, physical, auditText::varianceColor(state));
      const bool selected = c.selected == k;
      p.setFont(selected ? bold : plain);
      p.setPen(selected ? c.style.strongText : c.style.categoryText);
      // Adds the margins back so the date may use the whole slot before it is shortened.
      const QRectF labelRect(g.left() - kGroupMargin, bottom + 6, g.width() + 2 * kGroupMargin, 14);
      p.drawText(labelRect, Qt::AlignCenter,
                 QFontMetricsF(p.font()).elidedText(auditText::trendLabel(point.drawerDate), Qt::ElideRight,
                                                    labelRect.width()));
      if (selected) {
        const QString amount = auditText::money(point.physicalCash, m_code);
        const QFont small = AppTextStyles::bodySmall(true).withSize(10).withWeight(700).font();
        const double w = QFontMetricsF(small).horizontalAdvance(amount) + 12;
        // The box is 18 high, so 24 leaves a gap of 6 above the taller bar.
        const double top = bottom - std::max(expected, physical) - 24;
        QRectF box(g.center().x() - w / 2, top, w, 18);
        // Keeps the amount inside the canvas at the first and last groups: a box 60 wide centred
        // at 18 would start at -12 and is moved to 0. The inner max keeps the upper limit from
        // falling below the lower one when the box is wider than the canvas, a case std::clamp
        // does not allow.
        box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, c.size.width() - w)));
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        p.fillPath(shape, c.style.panel);
        p.setFont(small);
        p.setPen(c.style.panelText);
        p.drawText(box, Qt::AlignCenter, amount);
      }
    }
  }

  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& c) const override {
    // No points gives no value at all, while a position outside every slot gives -1 at the end.
    if (m_points.isEmpty()) return std::nullopt;
    for (int k = 0; k < m_points.size() && k < c.categoryCount(); ++k) {
      // The slot is stretched up and down beyond the plot, so a tap on the date or in the space
      // above a short bar also picks the group.
      if (c.slot(k).adjusted(0, -c.plot.top(), 0, c.size.height()).contains(at)) return k;
    }
    return -1;
  }

  // The point lies at the top of the taller bar. The item must be a real index, as the -1 from
  // itemAt would read outside the list.
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& c) const override {
    const auto [expected, physical] = heights(item);
    return {group(c, item).center().x(), c.plot.bottom() - std::max(expected, physical)};
  }

 private:
  QList<DrawerTrendPoint> m_points;
  QString m_code;
  double m_scale;
};

HistoryTrendChart::HistoryTrendChart(QList<DrawerTrendPoint> points, QString currencyCode, bool isDark, QWidget* parent)
    : QWidget(parent), m_points(std::move(points)) {
  setObjectName(QStringLiteral("historyTrendChart"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("historyTrendCard", isDark, this);
  outer->addWidget(card);
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(drawerui::caption(QStringLiteral("DAILY CASH RECONCILIATION TREND"), isDark, card));
  titles->addWidget(PanelParts::label(QStringLiteral("Expected vs Physical Counts across audit history"),
                                      AppTextStyles::bodySmall(isDark, true), card, Qt::AlignLeft, true));
  header->addLayout(titles, 1);
  header->addWidget(legendEntry(QStringLiteral("Expected"), kExpectedBlue, isDark, card), 0, Qt::AlignTop);
  header->addSpacing(10);
  header->addWidget(legendEntry(QStringLiteral("Physical"), ThemeColors::Palette::kGreen600, isDark, card), 0,
                    Qt::AlignTop);
  card->column()->addLayout(header);

  auto view = std::make_unique<HistoryTrendView>(m_points, currencyCode);
  // The plain pointer is taken before ownership moves into the frame. It serves barHeights and is
  // valid only as long as the frame keeps this view.
  m_view = view.get();
  m_frame = new ChartFrame(std::move(view), isDark);
  m_frame->setObjectName(QStringLiteral("historyTrendFrame"));
  m_frame->setAccessibleName(QStringLiteral("Daily cash reconciliation trend"));
  m_frame->setPointer(ChartFrame::Pointer::toggle);
  m_frame->setFixedHeight(kChartHeight);
  QStringList dates;
  ChartSeries expected{QStringLiteral("Expected"), kExpectedBlue, {}};
  ChartSeries physical{QStringLiteral("Physical"), ThemeColors::Palette::kGreen600, {}};
  for (const DrawerTrendPoint& p : m_points) {
    dates << p.drawerDate;
    expected.values << p.expectedCash;
    physical.values << p.physicalCash;
  }
  // The currency code is captured by value because the frame keeps the function after the
  // constructor's argument is gone.
  m_frame->setValueText([currencyCode](double v) { return auditText::money(v, currencyCode); });
  m_frame->setTransitionDuration(0);
  m_frame->setData(dates, {expected, physical});
  m_strip = new MouseHorizontalScroll(m_frame, {}, card);
  m_strip->setObjectName(QStringLiteral("historyTrendStrip"));
  m_strip->setFixedHeight(kChartHeight + 12);
  m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  card->column()->addWidget(m_strip);
  // The first fit() below needs both the frame and the strip, so it comes last; the filter catches
  // later width changes.
  m_strip->viewport()->installEventFilter(this);
  fit();
}

// Starting from 0 means negative amounts never set the scale. With no points, or none above zero,
// the result is 1000, so the scale is always a positive divisor. Expected 400 and counted 650 give
// 650.
double HistoryTrendChart::scaleOf(const QList<DrawerTrendPoint>& points) {
  double top = 0;
  for (const DrawerTrendPoint& p : points) top = std::max({top, p.expectedCash, p.physicalCash});
  return top > 0 ? top : 1000;
}

double HistoryTrendChart::groupWidth() const {
  return auditText::trendGroupWidth(m_strip->viewport()->width(), static_cast<int>(m_points.size()));
}

std::pair<double, double> HistoryTrendChart::barHeights(int k) const { return m_view->heights(k); }

bool HistoryTrendChart::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is watched instead of this widget because its width is what the groups have to
  // fill. The event is passed on, not consumed.
  if (watched == m_strip->viewport() && event->type() == QEvent::Resize) fit();
  return QWidget::eventFilter(watched, event);
}

void HistoryTrendChart::fit() {
  // Each group takes its width plus 4 on both sides: 30 points at a group width of 28 need 30 × 36
  // = 1080 pixels, which scrolls in a narrower strip. Rounding up keeps a fraction of a pixel from
  // being cut off.
  const int width = static_cast<int>(std::ceil(m_points.size() * (groupWidth() + 2 * kGroupMargin)));
  if (m_frame->width() != width) m_frame->setFixedWidth(width);
}
