/*
 * Turns chart values into bar rectangles, paints them and finds the bar at a point. targetHeight
 * and barRect hold the geometry that painting, hit testing and anchoring share. The one state kept
 * between data sets is m_from, the heights from which the bars move to their targets as the
 * canvas's progress goes from 0 to 1.
 */
#include "shared/widgets/charts/bar_chart_view.h"

#include "shared/widgets/charts/chart_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// A value of 5 with a maximum of 20 in a plot 200 high gives 50. Zero, negative values and a
// maximum of 0 give the minimum height, so a bar stays visible.
double BarChartView::targetHeight(const ChartCanvas& canvas, int series, int k) const {
  const double value = canvas.series.at(series).valueAt(k);
  const double scaled = canvas.maximum > 0 ? value / canvas.maximum * canvas.plot.height() : 0;
  return std::max(m_look.minimumHeight, scaled);
}

// The group of bars is centred in the slot: with a slot from 100, 80 wide, and two series of 24,
// they start at 116 and 140. Height is rounded and grows upward from a fixed bottom.
QRect BarChartView::barRect(const ChartCanvas& canvas, int series, int k, double height) const {
  const QRectF slot = canvas.slot(k);
  const double group = m_look.barWidth * double(std::max<qsizetype>(1, canvas.series.size()));
  const int bottom = static_cast<int>(canvas.plot.bottom());
  const int x =
      static_cast<int>(slot.left() + slot.width() / 2 - group / 2.0) + static_cast<int>(m_look.barWidth) * series;
  const int h = static_cast<int>(std::round(height));
  return {x, bottom - h, static_cast<int>(m_look.barWidth), h};
}

// Must get the canvas of the old data, before it is replaced. A bar halfway from 4 to 100 is kept
// at 52, so an interrupted animation goes on from there without a jump.
void BarChartView::keepShown(const ChartCanvas& shown) {
  QList<QList<double>> now;
  for (int s = 0; s < shown.series.size(); ++s) {
    QList<double> heights;
    const QList<double> from = m_from.value(s);
    for (int k = 0; k < shown.categoryCount(); ++k) {
      const double start = from.value(k, m_look.minimumHeight);
      heights << start + (targetHeight(shown, s, k) - start) * shown.progress;
    }
    now << heights;
  }
  m_from = now;
}

void BarChartView::paint(QPainter& p, const ChartCanvas& canvas) const {
  p.setRenderHint(QPainter::Antialiasing);
  const int n = canvas.categoryCount();
  const QRect plotClip(0, 0, static_cast<int>(canvas.size.width()), static_cast<int>(canvas.plot.bottom()));
  for (int s = 0; s < canvas.series.size(); ++s) {
    QColor color = canvas.series.at(s).color.isValid() ? canvas.series.at(s).color : canvas.style.accent;
    const QList<double> from = m_from.value(s);
    for (int k = 0; k < n; ++k) {
      const double start = from.value(k, m_look.minimumHeight);
      const double h = start + (targetHeight(canvas, s, k) - start) * canvas.progress;
      QColor fill = color;
      if (canvas.selected >= 0 && canvas.selected != k) fill.setAlphaF(0.4);
      QPainterPath path;
      // The path reaches one radius below the plot, so its lower corners fall outside the clip.
      path.addRoundedRect(QRectF(barRect(canvas, s, k, h)).adjusted(0, 0, 0, m_look.radius), m_look.radius,
                          m_look.radius);
      // The rounding below the bottom is cut off: only the top is round.
      p.setClipRect(plotClip);
      p.fillPath(path, fill);
      p.setClipping(false);
    }
  }
}

// No value means there are no categories; -1 means the point missed the bars. Target heights are
// used, so hits do not shift during the animation.
std::optional<int> BarChartView::itemAt(const QPointF& at, const ChartCanvas& canvas) const {
  if (canvas.categoryCount() == 0) return std::nullopt;
  for (int k = 0; k < canvas.categoryCount(); ++k) {
    for (int s = 0; s < canvas.series.size(); ++s) {
      if (barRect(canvas, s, k, targetHeight(canvas, s, k)).adjusted(-4, -4, 4, 4).contains(at.toPoint())) return k;
    }
  }
  return -1;
}

// `item` must be a valid category. The anchor is the middle of its bars at the top of the tallest.
QPointF BarChartView::anchorOf(int item, const ChartCanvas& canvas) const {
  QRect all;
  for (int s = 0; s < canvas.series.size(); ++s) all |= barRect(canvas, s, item, targetHeight(canvas, s, item));
  return {all.center().x() + 0.0, double(all.top())};
}
