#pragma once

// Small drawing helpers the chart frame and its views share.

class QColor;
class QPainter;
class QPainterPath;
class QPointF;

namespace chartpaint {

// Dashes of 4 every 8 pixels along x (or y), the last cut at the end.
void dashedLine(QPainter& painter, const QPointF& from, const QPointF& to);
void dashedVerticalLine(QPainter& painter, const QPointF& from, const QPointF& to);
// Dashes of 4 every 7 pixels along each contour of the path.
void dashedPath(QPainter& painter, const QPainterPath& path);
void fillCircle(QPainter& painter, const QPointF& centre, double radius, const QColor& color);

}  // namespace chartpaint
