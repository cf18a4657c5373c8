#pragma once

// The small trend line of a figure: one series across a box, smoothed, with an
// area fill under it or drawn as dashes, a dot at the last point or, with a
// month picked, a guide line and a larger dot at that month. The key figures'
// mini lines and the net profit card's profit band are this painter in two
// styles.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

struct SparklineStyle {
  // Room kept above the highest and below the lowest point.
  double inset = 4;
  double strokeWidth = 1.5;
  // Dashes of 4 every 7 and no fill; else the area under the line is filled
  // from `fillOpacity` of the colour at the top to transparent at the bottom.
  bool dashed = false;
  double fillOpacity = 0.15;
  // The dot at the last point, and at a picked point.
  double dotRadius = 3.5;
  double dotInnerRadius = 1.5;
  double pickedDotRadius = 4;
  double pickedDotInnerRadius = 2;
};

namespace Sparkline {

// Point i of the series in the box: spread from the left edge by width / (n − 1)
// (the whole width for one value), values scaled between the smallest and the
// largest (a flat series at mid height), `inset` kept at top and bottom.
[[nodiscard]] QList<QPointF> points(const QList<double>& series, const QRectF& box, double inset);

// Draws the series into the box: nothing below two points. The guide and the
// picked dot go to `picked` when it is a point of the series, else the dot
// marks the last point. The dot's centre is black (dark) or white (light); the
// guide is white at 24 % (dark) or black at 12 % (light).
void paint(QPainter& painter, const QRectF& box, const QList<double>& series, const QColor& color, bool dark,
           std::optional<int> picked, const SparklineStyle& style);
// The two layers of paint(): the line with its fill (what a view can keep as
// a picture while only the pick moves), and the guide and dot.
void paintLine(QPainter& painter, const QRectF& box, const QList<double>& series, const QColor& color,
               const SparklineStyle& style);
void paintMarker(QPainter& painter, const QRectF& box, const QList<double>& series, const QColor& color, bool dark,
                 std::optional<int> picked, const SparklineStyle& style);

}  // namespace Sparkline
