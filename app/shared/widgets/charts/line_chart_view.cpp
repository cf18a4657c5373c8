/*
 * Draws each series as a smoothed line with stamped dots, then lays the selected category's marks
 * over all of them. Values become points through the canvas, and painting, anchoring and the
 * selection marks use the same mapping, so rings land on the dots. With a tooltip, the selected
 * column's heights are merged and sorted, then paired by position with anchor heights on the
 * panel's edge, and each pair is joined by a curve.
 */
#include "shared/widgets/charts/line_chart_view.h"

#include "shared/widgets/charts/chart_geometry.h"
#include "shared/widgets/charts/chart_paint.h"
#include "shared/widgets/charts/chart_style.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Replaces the alpha and does not scale it, so a series colour's own transparency is lost.
QColor lineChartShade(const QColor& color, double opacity) {
  QColor c = color;
  c.setAlphaF(opacity);
  return c;
}

// Strokes the line as separate segments with square ends, which the raster
// engine draws antialiased without building a stroke outline of the whole line
// (several times faster on long series); the opaque colour hides the overlaps.
void lineChartStroke(QPainter& p, const QPolygonF& line, const QColor& color, double width) {
  QList<QLineF> segments;
  segments.reserve(line.size());
  for (qsizetype i = 1; i < line.size(); ++i) segments.append(QLineF(line[i - 1], line[i]));
  // Square caps run half the width past each end (1.2 pixels at 2.4), which covers the notches
  // where separate segments meet at an angle.
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // A single point makes no segment and is drawn as a dot of the pen's width. The line must hold
  // at least one point.
  if (segments.isEmpty()) {
    p.drawPoint(line.first());
  } else {
    p.drawLines(segments);
  }
}

// A point marker (a dot of 2.5 in the series colour with a centre of 1) drawn
// once and stamped at every point.
QPixmap lineChartMarker(const QColor& color, const QColor& centre, qreal dpr) {
  // Leaves half a pixel around the 2.5 dot for its antialiased edge. The stamping in paint()
  // shifts by the same 3, so the two must change together.
  constexpr double kHalf = 3;
  QPixmap sprite(QSize(int(std::ceil(2 * kHalf * dpr)), int(std::ceil(2 * kHalf * dpr))));
  sprite.setDevicePixelRatio(dpr);
  sprite.fill(Qt::transparent);
  QPainter q(&sprite);
  q.setRenderHint(QPainter::Antialiasing);
  chartpaint::fillCircle(q, QPointF(kHalf, kHalf), 2.5, color);
  chartpaint::fillCircle(q, QPointF(kHalf, kHalf), 1, centre);
  return sprite;
}

}  // namespace

QMarginsF LineChartView::insets() const {
  using namespace chartgeometry;
  return {kLineLeft, kLineTop, kLineRight, kLineBottom};
}

void LineChartView::paint(QPainter& p, const ChartCanvas& canvas) const {
  p.setRenderHint(QPainter::Antialiasing);
  const int n = canvas.categoryCount();
  // The area below reads the first and last points, which need at least one category.
  if (n == 0) return;
  const double bottom = canvas.plot.bottom();
  const bool several = canvas.series.size() > 1;
  for (qsizetype s = 0; s < canvas.series.size(); ++s) {
    const ChartSeries& series = canvas.series[s];
    QList<QPointF> points;
    points.reserve(n);
    for (int k = 0; k < n; ++k) points.append({canvas.pointX(k), canvas.valueY(series.valueAt(k))});
    const QPolygonF smooth = chartpaint::smoothCubic(points);
    // Only the first series is filled, before any line is drawn, so the fill never covers another
    // series.
    if (s == 0) {
      QPolygonF area = smooth;
      // Down to the axis under the last point, then back under the first: in the other order the
      // outline would cross itself.
      area.append(QPointF(points.last().x(), bottom));
      area.append(QPointF(points.first().x(), bottom));
      QLinearGradient fill(QPointF(canvas.plot.left(), canvas.plot.top()), QPointF(canvas.plot.left(), bottom));
      fill.setColorAt(0, lineChartShade(series.color, several ? 0.08 : 0.25));
      fill.setColorAt(1, lineChartShade(series.color, 0.01));
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawPolygon(area);
    }
    // Full opacity is needed here, since the overlapping segment ends would show as darker spots
    // in a translucent colour.
    const QColor solid = lineChartShade(series.color, 1);
    lineChartStroke(p, smooth, solid, several ? 2.0 : 2.4);
    const QPixmap marker = lineChartMarker(solid, canvas.style.markerCentre, p.device()->devicePixelRatio());
    for (const QPointF& point : points) p.drawPixmap(point - QPointF(3, 3), marker);
  }
  // Comes after the loop so that the marks lie above every series. A lone category gets none, even
  // when selected.
  if (canvas.selected >= 0 && canvas.selected < n && n >= 2) paintSelected(p, canvas, canvas.selected);
}

// Expects an index already checked by paint(). The guide and rings are always drawn; the
// connectors need a tooltip.
void LineChartView::paintSelected(QPainter& p, const ChartCanvas& canvas, int i) const {
  const int n = canvas.categoryCount();
  const double x = canvas.pointX(i);
  const QColor& centre = canvas.style.hoverCentre;
  p.setPen(QPen(canvas.style.hoverLine, 1.2));
  chartpaint::dashedVerticalLine(p, QPointF(x, canvas.plot.top()), QPointF(x, canvas.plot.bottom()));

  QList<ColumnHeight> heights;
  for (const ChartSeries& s : canvas.series) {
    const QPointF at(x, canvas.valueY(s.valueAt(i)));
    heights.append({at.y(), s.color, s.emphasised});
    // Halo, ring, centre and core go from large to small, as each covers the middle of the one
    // before.
    chartpaint::fillCircle(p, at, 7.5, lineChartShade(s.color, 0.3));
    p.setPen(QPen(lineChartShade(s.color, 1), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 4.5, 4.5);
    chartpaint::fillCircle(p, at, 2.5, centre);
    chartpaint::fillCircle(p, at, 1.5, lineChartShade(s.color, 1));
  }

  if (!canvas.tooltip) return;
  // The connectors meet the panel's near edge: its right edge when the point
  // is in the right half (the panel stands to its left).
  const bool right = double(i) >= double(n) / 2;
  // With five categories the half is 2.5, so index 2 meets the panel's left edge and index 3 its
  // right edge.
  const double anchorX = canvas.tooltip->left() + (right ? canvas.tooltip->width() : 0);
  const double reach = std::abs(x - anchorX);
  // Under 3 pixels there is no room for a curve between the panel and the column.
  if (reach < 3) return;
  const QList<ColumnHeight> distinct = distinctHeights(heights);
  const QList<double> anchors = anchorHeights(distinct);
  for (qsizetype j = 0; j < distinct.size(); ++j) {
    const double ay = anchors[j];
    const double y = distinct[j].y;
    QPainterPath path(QPointF(anchorX, ay));
    if (right) {
      // Each control point is level with its end, so the curve leaves the panel and reaches the
      // point horizontally. From 100 to 200 they stand at 145 and 165; the other branch mirrors
      // this.
      path.cubicTo(QPointF(anchorX + 0.45 * reach, ay), QPointF(x - 0.35 * reach, y), QPointF(x, y));
    } else {
      path.cubicTo(QPointF(anchorX - 0.45 * reach, ay), QPointF(x + 0.35 * reach, y), QPointF(x, y));
    }
    const QColor& color = distinct[j].color;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lineChartShade(color, 0.28), 3.2));
    p.drawPath(path);
    p.setPen(QPen(lineChartShade(color, 0.85), 1.3));
    chartpaint::dashedPath(p, path);
    chartpaint::fillCircle(p, QPointF(anchorX, ay), 4.5, lineChartShade(color, 0.38));
    chartpaint::fillCircle(p, QPointF(anchorX, ay), 2.5, lineChartShade(color, 1));
    chartpaint::fillCircle(p, QPointF(anchorX, ay), 1.2, centre);
  }
}

// Only the x counts, so a pointer far above or below a line still picks its category.
std::optional<int> LineChartView::itemAt(const QPointF& at, const ChartCanvas& canvas) const {
  return chartgeometry::nearestPoint(at.x(), canvas.plot.left(), canvas.plot.width(), canvas.categoryCount());
}

QPointF LineChartView::anchorOf(int item, const ChartCanvas& canvas) const {
  // Y grows downwards, so the smallest value is the highest point. Starting at the plot's bottom
  // puts the anchor on the axis when there are no series.
  double top = canvas.plot.bottom();
  for (const ChartSeries& s : canvas.series) top = std::min(top, canvas.valueY(s.valueAt(item)));
  return {canvas.pointX(item), top};
}

QList<LineChartView::ColumnHeight> LineChartView::distinctHeights(const QList<ColumnHeight>& heights) {
  QList<ColumnHeight> out;
  for (const ColumnHeight& h : heights) {
    // Compares with the kept heights only, so merging does not chain: 50, 53 and 57 leave 50 and
    // 57. If 53 is emphasised it takes the place of 50, and 57 then merges into it. Heights
    // exactly 5 apart stay separate.
    auto close = std::find_if(out.begin(), out.end(), [&h](const ColumnHeight& p) { return std::abs(p.y - h.y) < 5; });
    if (close == out.end()) {
      out.append(h);
    } else if (h.emphasised) {
      *close = h;
    }
  }
  // Anchors are handed out by position from the top down, so this order keeps the connectors from
  // crossing.
  std::stable_sort(out.begin(), out.end(), [](const ColumnHeight& a, const ColumnHeight& b) { return a.y < b.y; });
  return out;
}

// One point keeps its own height within 37 to 112, two get 43 and 110, and more are spread evenly:
// three get 39, 74.5 and 110. These are painter coordinates, not offsets from the panel's top, so
// moving the panel means adjusting them.
QList<double> LineChartView::anchorHeights(const QList<ColumnHeight>& points) {
  const qsizetype c = points.size();
  QList<double> out;
  for (qsizetype j = 0; j < c; ++j) {
    if (c == 1) {
      out.append(std::clamp(points[j].y, 37.0, 112.0));
    } else if (c == 2) {
      out.append(j == 0 ? 43 : 110);
    } else {
      out.append(39 + 71 * double(j) / double(c - 1));
    }
  }
  return out;
}
