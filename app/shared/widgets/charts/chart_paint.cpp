/*
 * Draws dashed lines, dashed paths and filled circles with the caller's painter, and turns points
 * into a smooth polyline. The dash helpers stroke with whatever pen is already set, while
 * smoothCubic only computes and leaves the drawing to its caller.
 */
#include "shared/widgets/charts/chart_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace chartpaint {

void dashedLine(QPainter& p, const QPointF& from, const QPointF& to) {
  // Draws nothing unless `to` lies right of `from`; from 0 to 18 the dashes are 0-4, 8-12 and
  // 16-18.
  for (double x = from.x(); x < to.x(); x += 8)
    p.drawLine(QPointF(x, from.y()), QPointF(std::min(x + 4, to.x()), to.y()));
}

void dashedVerticalLine(QPainter& p, const QPointF& from, const QPointF& to) {
  for (double y = from.y(); y < to.y(); y += 8)
    p.drawLine(QPointF(from.x(), y), QPointF(to.x(), std::min(y + 4, to.y())));
}

void dashedPath(QPainter& p, const QPainterPath& path) {
  const double length = path.length();
  for (double at = 0; at < length; at += 7) {
    const double end = std::min(at + 4, length);
    p.drawLine(path.pointAtPercent(path.percentAtLength(at)), path.pointAtPercent(path.percentAtLength(end)));
  }
}

QPolygonF smoothCubic(const QList<QPointF>& points) {
  QPolygonF line;
  if (points.isEmpty()) return line;
  line.reserve(points.size() * 2);
  line.append(points.first());
  for (qsizetype k = 1; k < points.size(); ++k) {
    const QPointF& a = points[k - 1];
    const QPointF& b = points[k];
    // A 100-pixel gap gives 34 pieces; points sharing an x still get one, and gaps beyond 144
    // pixels stay at 48.
    const int pieces = std::clamp(int(std::ceil(std::abs(b.x() - a.x()) / 3)), 1, 48);
    const double mid = (a.x() + b.x()) / 2;
    for (int i = 1; i <= pieces; ++i) {
      const double t = double(i) / pieces;
      const double u = 1 - t;
      // Both control points sit at `mid`, so their weights 3uut and 3utt add up to 3ut, because u
      // + t = 1.
      const double x = u * u * u * a.x() + 3 * u * t * mid + t * t * t * b.x();
      const double y = (u * u * u + 3 * u * u * t) * a.y() + (3 * u * t * t + t * t * t) * b.y();
      line.append(QPointF(x, y));
    }
  }
  return line;
}

// Leaves the painter without a pen and with this brush, so set both again before stroking an
// outline.
void fillCircle(QPainter& p, const QPointF& centre, double radius, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
}

}  // namespace chartpaint
