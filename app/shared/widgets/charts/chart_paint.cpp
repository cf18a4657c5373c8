#include "shared/widgets/charts/chart_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace chartpaint {

void dashedLine(QPainter& p, const QPointF& from, const QPointF& to) {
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

void fillCircle(QPainter& p, const QPointF& centre, double radius, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
}

}  // namespace chartpaint
