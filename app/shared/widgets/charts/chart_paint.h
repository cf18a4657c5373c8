#pragma once

// Small drawing helpers the chart frame and its views share.

#include <QList>
#include <QPointF>
#include <QPolygonF>

class QColor;
class QPainter;
class QPainterPath;

namespace chartpaint {

// Dashes of 4 every 8 pixels along x (or y), the last cut at the end.
void dashedLine(QPainter& painter, const QPointF& from, const QPointF& to);
void dashedVerticalLine(QPainter& painter, const QPointF& from, const QPointF& to);
// Dashes of 4 every 7 pixels along each contour of the path.
void dashedPath(QPainter& painter, const QPainterPath& path);
// The smoothed line through the points: between two neighbours a cubic curve
// whose control points sit halfway across, the first at the earlier point's
// height and the second at the later one's, laid out as short straight pieces
// about 3 pixels wide (one piece where the points are that close together).
[[nodiscard]] QPolygonF smoothCubic(const QList<QPointF>& points);
void fillCircle(QPainter& painter, const QPointF& centre, double radius, const QColor& color);

}  // namespace chartpaint
