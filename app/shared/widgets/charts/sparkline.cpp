/*
 * Scales a series into a box and paints it in two layers, a smoothed line with an optional fill
 * and a marker on top. Both layers compute the points anew, so they line up only when given the
 * same box, series and inset. Each draws nothing below two points and restores the painter's state
 * when done.
 */
#include "shared/widgets/charts/sparkline.h"

#include "core/theme/theme_colors.h"
#include "shared/widgets/charts/chart_paint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Sparkline {

// For 10, 20, 30 in a box of 100 by 40 with an inset of 4, the points are (0, 36), (50, 20) and
// (100, 4): the scaled value is taken from the bottom, as y grows downwards.
QList<QPointF> points(const QList<double>& series, const QRectF& box, double inset) {
  QList<QPointF> out;
  if (series.isEmpty()) return out;
  const auto [low, high] = std::minmax_element(series.begin(), series.end());
  const double span = *high - *low;
  const qsizetype n = series.size();
  const double step = n > 1 ? box.width() / double(n - 1) : box.width();
  out.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    // A flat series has no span to divide by, so it takes the middle.
    const double normal = span == 0 ? 0.5 : (series.at(i) - *low) / span;
    out.append(QPointF(box.left() + double(i) * step,
                       box.top() + box.height() - (normal * (box.height() - 2 * inset) + inset)));
  }
  return out;
}

void paintLine(QPainter& p, const QRectF& box, const QList<double>& series, const QColor& color,
               const SparklineStyle& style) {
  const QList<QPointF> at = points(series, box, style.inset);
  if (at.size() < 2) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPolygonF line = chartpaint::smoothCubic(at);
  if (!style.dashed) {
    QPolygonF area = line;
    // Closes the outline along the box's bottom, below the inset, so the fill reaches the edge
    // even under the lowest point.
    area.append(QPointF(at.last().x(), box.bottom()));
    area.append(QPointF(at.first().x(), box.bottom()));
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor top = color;
    // Sets the alpha outright, so the fill ignores any transparency of the given colour while the
    // stroke keeps it.
    top.setAlphaF(style.fillOpacity);
    QColor clear = color;
    clear.setAlphaF(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(area);
  }
  p.setPen(QPen(color, style.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (style.dashed) {
    QPainterPath path;
    path.addPolygon(line);
    chartpaint::dashedPath(p, path);
  } else {
    p.drawPolyline(line);
  }
  p.restore();
}

void paintMarker(QPainter& p, const QRectF& box, const QList<double>& series, const QColor& color, bool dark,
                 std::optional<int> picked, const SparklineStyle& style) {
  const QList<QPointF> at = points(series, box, style.inset);
  if (at.size() < 2) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A pick outside the series counts as none, so one left over from a longer series falls back to
  // the last point.
  const bool hasPick = picked && *picked >= 0 && *picked < at.size();
  const QColor centre = dark ? ThemeColors::kBlack : ThemeColors::kOnAccent;
  if (hasPick) {
    const double x = at.at(*picked).x();
    // The guide comes before the dot, which would otherwise have a line through it.
    p.setPen(QPen(dark ? ThemeColors::glow(61) : ThemeColors::scrim(31), 1));
    p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    chartpaint::fillCircle(p, at.at(*picked), style.pickedDotRadius, color);
    chartpaint::fillCircle(p, at.at(*picked), style.pickedDotInnerRadius, centre);
  } else {
    chartpaint::fillCircle(p, at.last(), style.dotRadius, color);
    chartpaint::fillCircle(p, at.last(), style.dotInnerRadius, centre);
  }
  p.restore();
}

void paint(QPainter& p, const QRectF& box, const QList<double>& series, const QColor& color, bool dark,
           std::optional<int> picked, const SparklineStyle& style) {
  paintLine(p, box, series, color, style);
  paintMarker(p, box, series, color, dark, picked, style);
}

}  // namespace Sparkline
