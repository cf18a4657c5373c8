/*
 * Draws the sales trend's line chart and the profit and cost doughnut straight onto a QPainter.
 * The line chart is painted in layers, each over the last: grid and amounts, then each series with
 * its markers, then the hover marks, then the x labels. The painters only read their fields;
 * positions come from shared geometry functions, so the curves, markers and hover marks of one
 * point agree. Helpers leave their own pen and brush behind, so each step sets what it needs
 * before drawing.
 */
#include "features/dashboard/presentation/widgets/chart_painters.h"

#include "features/dashboard/presentation/widgets/dashboard_palette.h"

#include "core/theme/app_text_styles.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace sales_trend;

namespace {

using namespace dashboardpalette;

// The opacity replaces the alpha byte of the colour, it does not multiply it: 0x80112233 with the
// default opacity comes out fully opaque.
QColor colorOf(quint32 argb, double opacity = 1) {
  QColor c = QColor::fromRgba(argb);  // colour-literal: allowed (a series colour carried by the chart data)
  c.setAlphaF(opacity);
  return c;
}

// The chart's small labels (8.5 logical pixels, taken as 9).
QFont labelFont(int weight) { return AppTextStyles::bodySmall(false).withSize(9).withWeight(weight).font(); }

// Leaves the painter without a pen and with this colour as its brush; a caller that outlines
// something next has to set both.
void fillCircle(QPainter& p, const QPointF& c, double r, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(c, r, r);
}

// The smoothed line through the points: between two neighbours a cubic curve
// whose control points sit halfway across at each end's height, laid out as
// short straight pieces about 3 pixels wide (one piece where the points are that
// close together).
QPolygonF smoothLine(const QList<QPointF>& points) {
  // The list must hold at least one point, as first() is taken unchecked; paint() returns before
  // this when there is no data.
  QPolygonF line;
  line.reserve(points.size() * 2);
  line.append(points.first());
  for (qsizetype k = 1; k < points.size(); ++k) {
    const QPointF& a = points[k - 1];
    const QPointF& b = points[k];
    // Neighbours 30 pixels apart get 10 pieces, 2 apart get 1, and 600 apart would need 200 but
    // stop at 48, each then 12.5 wide.
    const int pieces = std::clamp(int(std::ceil(std::abs(b.x() - a.x()) / 3)), 1, 48);
    const double mid = (a.x() + b.x()) / 2;
    for (int i = 1; i <= pieces; ++i) {
      const double t = double(i) / pieces;
      const double u = 1 - t;
      // Both control points share the x value mid, so their two terms, 3uut and 3utt, add up to
      // 3ut. In y the first has a's height and the second b's; the two weights sum to 1, so the
      // curve stays between the two heights and cannot overshoot a peak. At t = 0.5 it lies
      // exactly halfway in both directions.
      const double x = u * u * u * a.x() + 3 * u * t * mid + t * t * t * b.x();
      const double y = (u * u * u + 3 * u * u * t) * a.y() + (3 * u * t * t + t * t * t) * b.y();
      line.append(QPointF(x, y));
    }
  }
  return line;
}

// Strokes the line as separate segments with square ends, which the raster
// engine draws antialiased without building a stroke outline of the whole line
// (several times faster on long series); the opaque colour hides the overlaps.
void strokeLine(QPainter& p, const QPolygonF& line, const QColor& color, double width) {
  QList<QLineF> segments;
  segments.reserve(line.size());
  for (qsizetype i = 1; i < line.size(); ++i) segments.append(QLineF(line[i - 1], line[i]));
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  // A series with a single point has no segments; it becomes a dot as wide as the pen.
  if (segments.isEmpty()) {
    p.drawPoint(line.first());
  } else {
    p.drawLines(segments);
  }
}

// A point marker (a dot of 2.5 in the series colour with a centre of 1) drawn
// once and stamped at every point.
QPixmap markerSprite(const QColor& color, const QColor& centre, qreal dpr) {
  // Half the sprite's side: 3 leaves half a pixel around the dot of 2.5 for its soft edge. The
  // side is 6 logical pixels, so 9 device pixels at a ratio of 1.5 and, rounded up, 8 at 1.25.
  constexpr double kHalf = 3;
  QPixmap sprite(QSize(int(std::ceil(2 * kHalf * dpr)), int(std::ceil(2 * kHalf * dpr))));
  // Set before the painter is opened, so that the circles below are given in logical pixels. The
  // fill that follows is needed because a new pixmap's contents are undefined.
  sprite.setDevicePixelRatio(dpr);
  sprite.fill(Qt::transparent);
  QPainter q(&sprite);
  q.setRenderHint(QPainter::Antialiasing);
  fillCircle(q, QPointF(kHalf, kHalf), 2.5, color);
  fillCircle(q, QPointF(kHalf, kHalf), 1, centre);
  return sprite;
}

}  // namespace

// Dashes of 4 with gaps of 4 in the current pen, the last one cut at the end: from 0 to 18 gives
// 0-4, 8-12 and 16-18. The line must run left to right; otherwise nothing is drawn.
void LineChartPainter::drawDashedLine(QPainter& p, const QPointF& from, const QPointF& to) {
  for (double x = from.x(); x < to.x(); x += 8)
    p.drawLine(QPointF(x, from.y()), QPointF(std::min(x + 4, to.x()), to.y()));
}

// The same dashes downwards, so from must be the upper end.
void LineChartPainter::drawDashedVerticalLine(QPainter& p, const QPointF& from, const QPointF& to) {
  for (double y = from.y(); y < to.y(); y += 8)
    p.drawLine(QPointF(from.x(), y), QPointF(to.x(), std::min(y + 4, to.y())));
}

// Dashes of 4 with gaps of 3, measured along the curve: a length of 10 gives 0-4 and 7-10. On a
// curve the path's percentage does not grow evenly with length, hence the conversion by
// percentAtLength. Each dash is a straight chord.
void LineChartPainter::drawDashedPath(QPainter& p, const QPainterPath& path) {
  const double length = path.length();
  for (double at = 0; at < length; at += 7) {
    const double end = std::min(at + 4, length);
    p.drawLine(path.pointAtPercent(path.percentAtLength(at)), path.pointAtPercent(path.percentAtLength(end)));
  }
}

// isSharedWith compares the lists' storage, not their contents, which costs the same for any
// length; an equal list built separately therefore counts as a change.
bool LineChartPainter::shouldRepaint(const LineChartPainter& previous) const {
  const bool sameMax = maxValue == previous.maxValue;  // a value that is no number never equals
  return !data.isSharedWith(previous.data) || !series.isSharedWith(previous.series) || !sameMax ||
         hoveredIndex != previous.hoveredIndex || isDark != previous.isDark;
}

void LineChartPainter::paint(QPainter& p, const QSizeF& size) const {
  const double w = size.width();
  const double h = size.height();
  const double bottom = h - kBottom;
  const double plot = h - kTop - kBottom;
  p.setRenderHint(QPainter::Antialiasing);

  // Grid and amounts.
  const QColor grid = isDark ? ThemeColors::glow(15) : ThemeColors::scrim(10);
  const QColor muted = isDark ? ThemeColors::glow(97) : ThemeColors::kChartLabel;
  p.setFont(labelFont(600));
  const QFontMetricsF metrics(p.font());
  for (int j = 0; j < 4; ++j) {
    // Four lines from the baseline to the top of the plot: with a maximum of 300 they stand for 0,
    // 100, 200 and 300. Each amount ends 6 pixels left of the plot.
    const double y = bottom - plot * j / 3;
    p.setPen(QPen(grid, 1));
    drawDashedLine(p, QPointF(kLeft, y), QPointF(w - kRight, y));
    const QString text = fmt(currencySymbol, maxValue * j / 3);
    const double tw = metrics.horizontalAdvance(text);
    p.setPen(muted);
    p.drawText(QRectF(kLeft - 6 - tw, y - metrics.height() / 2, tw, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, text);
  }
  const qsizetype n = data.size();
  // Without data the grid and its amounts still stand. The code below relies on there being at
  // least one point.
  if (n == 0) return;

  // The series, the first one filled.
  const bool several = series.size() > 1;
  for (qsizetype s = 0; s < series.size(); ++s) {
    const ChartSeries& line = series[s];
    QList<QPointF> points;
    for (qsizetype k = 0; k < n; ++k) {
      points.append({xOf(int(k), int(n), w), yOf(line.valueOf(data[k]), maxValue, h)});
    }
    const QPolygonF smooth = smoothLine(points);
    if (s == 0) {
      // The curve is closed along the baseline, from below the last point back to below the first,
      // to make the shape that the gradient fills. The fill is fainter when other lines have to be
      // read over it.
      QPolygonF area = smooth;
      area.append(QPointF(points.last().x(), bottom));
      area.append(QPointF(points.first().x(), bottom));
      QLinearGradient fill(QPointF(kLeft, kTop), QPointF(kLeft, bottom));
      fill.setColorAt(0, colorOf(line.argb, several ? 0.08 : 0.25));
      fill.setColorAt(1, colorOf(line.argb, 0.01));
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawPolygon(area);
    }
    strokeLine(p, smooth, colorOf(line.argb), several ? 2.0 : 2.4);
    const QPixmap marker =
        markerSprite(colorOf(line.argb), isDark ? kSlate : ThemeColors::kOnAccent, p.device()->devicePixelRatio());
    // The offset has to match kHalf in markerSprite(), so that the sprite's centre falls on the
    // point.
    for (const QPointF& point : points) p.drawPixmap(point - QPointF(3, 3), marker);
  }

  // The index may come from before the data changed, so it is checked against the present count;
  // paintHover() and the bold label rely on this.
  const bool hovered = hoveredIndex && *hoveredIndex >= 0 && *hoveredIndex < n && n >= 2;
  if (hovered) paintHover(p, size, *hoveredIndex);

  // Every point gets its x label; the hovered one in bold brand blue. The two
  // fonts and their metrics are made once per paint, not once per label.
  const QFont plainLabel = labelFont(600);
  const QFont boldLabel = labelFont(700);
  const QFontMetricsF plainMetrics(plainLabel);
  const QFontMetricsF boldMetrics(boldLabel);
  const QColor plainInk = isDark ? ThemeColors::glow(153) : ThemeColors::kChartLabel;
  // Given labels are used only if there is one for each point; a list of any other length is
  // ignored as a whole.
  const bool given = xLabels.size() == n;
  // Set again because the hover marks leave another pen behind. Inside the loop only the hovered
  // label changes font and pen, and it restores both.
  p.setFont(plainLabel);
  p.setPen(plainInk);
  for (qsizetype k = 0; k < n; ++k) {
    const bool current = hovered && k == *hoveredIndex;
    if (current) {
      p.setFont(boldLabel);
      p.setPen(kBrand);
    }
    const QFontMetricsF& m = current ? boldMetrics : plainMetrics;
    const QString text = given ? xLabels[k] : formatXAxisLabel(data[k]);
    const double tw = m.horizontalAdvance(text);
    // Centred on the point, its top 8 below the plot.
    p.drawText(QPointF(xOf(int(k), int(n), w) - tw / 2, bottom + 8 + m.ascent()), text);
    if (current) {
      p.setFont(plainLabel);
      p.setPen(plainInk);
    }
  }
}

// Draws the guide line, a ring on each series and the connectors to the tooltip. The index must be
// valid for the data, as paint() has checked.
void LineChartPainter::paintHover(QPainter& p, const QSizeF& size, int i) const {
  const double w = size.width();
  const double h = size.height();
  const int n = int(data.size());
  const double x = xOf(i, n, w);
  p.setPen(QPen(isDark ? ThemeColors::glow(89) : ThemeColors::scrim(89), 1.2));
  drawDashedVerticalLine(p, QPointF(x, kTop), QPointF(x, h - kBottom));

  QList<SeriesHeight> heights;
  for (const ChartSeries& s : series) {
    const QPointF at(x, yOf(s.valueOf(data[i]), maxValue, h));
    heights.append({s.name, at.y(), s.argb});
    // Drawn from the largest to the smallest, halo, ring, centre, dot, since each covers the
    // middle of the one before.
    fillCircle(p, at, 7.5, colorOf(s.argb, 0.3));
    p.setPen(QPen(colorOf(s.argb), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 4.5, 4.5);
    fillCircle(p, at, 2.5, isDark ? kInk : ThemeColors::kOnAccent);
    fillCircle(p, at, 1.5, colorOf(s.argb));
  }

  // In the right half the tooltip lies left of the point, so the connectors start at its right
  // edge; otherwise they start at its left edge. With 5 points index 2 is still left (2 < 2.5) and
  // index 3 is right.
  const bool right = double(i) >= double(n) / 2;
  const double anchorX = calculateTooltipLeft(i, n, x, w) + (right ? kTooltipWidth : 0);
  const double reach = std::abs(x - anchorX);
  // With the tooltip this close there is no room for a visible curve.
  if (reach < 3) return;
  const QList<DistinctColumnPoint> distinct = distinctHeights(heights);
  const QList<double> anchors = anchorHeights(distinct);
  for (qsizetype j = 0; j < distinct.size(); ++j) {
    const double ay = anchors[j];
    const double y = distinct[j].y;
    QPainterPath path(QPointF(anchorX, ay));
    if (right) {
      // Each control point is level with its own end, so the curve leaves the tooltip and reaches
      // the point horizontally. From 100 to 200 the reach is 100 and the control points sit at 145
      // and 165.
      path.cubicTo(QPointF(anchorX + 0.45 * reach, ay), QPointF(x - 0.35 * reach, y), QPointF(x, y));
    } else {
      path.cubicTo(QPointF(anchorX - 0.45 * reach, ay), QPointF(x + 0.35 * reach, y), QPointF(x, y));
    }
    // Cleared on every round: the circles of the previous connector leave a brush that would fill
    // the area under this curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colorOf(distinct[j].argb, 0.28), 3.2));
    p.drawPath(path);
    p.setPen(QPen(colorOf(distinct[j].argb, 0.85), 1.3));
    drawDashedPath(p, path);
    fillCircle(p, QPointF(anchorX, ay), 4.5, colorOf(distinct[j].argb, 0.38));
    fillCircle(p, QPointF(anchorX, ay), 2.5, colorOf(distinct[j].argb));
    fillCircle(p, QPointF(anchorX, ay), 1.2, isDark ? kInk : ThemeColors::kOnAccent);
  }
}

void DoughnutChartPainter::paint(QPainter& p, const QSizeF& size) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(size.width() / 2, size.height() / 2);
  const double r = std::min(size.width(), size.height()) / 2;
  const double ring = 0.22 * r;
  // A pen is centred on its path, so the circle is drawn half a ring inside the edge. In a 200 by
  // 100 area r is 50, the ring 11 and mid 44.5, and the ring covers 39 to 50.
  const double mid = r - ring / 2;
  const QRectF box(centre.x() - mid, centre.y() - mid, 2 * mid, 2 * mid);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(isDark ? ThemeColors::glow(31) : ThemeColors::Palette::kSlate100, ring));
  p.drawEllipse(box);

  const DoughnutArcs arcs = doughnutArcs(profit, costs);
  // Qt counts angles counter-clockwise in sixteenths of a degree; the arcs run
  // clockwise on screen.
  const auto arc = [&](double start, double sweep, const QColor& color) {
    // Round caps carry each arc half a ring's width past both of its ends.
    p.setPen(QPen(color, ring, Qt::SolidLine, Qt::RoundCap));
    const double toDegrees = 180 / std::numbers::pi;
    // Both signs are turned: a start of -pi/2, the top, becomes 1440, Qt's 90 degrees, and a sweep
    // of pi/2 becomes -1440, a quarter turn clockwise.
    p.drawArc(box, int(std::lround(-start * toDegrees * 16)), int(std::lround(-sweep * toDegrees * 16)));
  };
  // Profit is drawn second, so its rounded ends lie over those of the costs where the two meet.
  if (arcs.hasCost) arc(arcs.costStart, arcs.costSweep, kRed);
  if (arcs.hasProfit) arc(arcs.profitStart, arcs.profitSweep, kGreen);
}
