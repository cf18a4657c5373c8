/*
 * Paints the ring of a chart canvas and answers which slice lies under a point and where a slice's
 * middle is. arcsOf turns values into angles clockwise from twelve o'clock; paintRing strokes
 * those arcs and anchorOf uses them to place a point. itemAt leaves the geometry to
 * DonutRing::hitAt, so the radii used there and in paintRing have to stay in step. The origin and
 * side are worked out from the canvas on each call, and the only thing kept between paints is the
 * optional cached picture.
 */
#include "shared/widgets/charts/donut_view.h"

#include "core/theme/app_text_styles.h"
#include "shared/widgets/charts/chart_style.h"
#include "shared/widgets/charts/donut_ring.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDonutTurn = 2 * std::numbers::pi;

// Keeps one value per series, zeros included, so an index in the result is also the index of the
// series.
QList<double> donutValues(const ChartCanvas& canvas) {
  QList<double> out;
  out.reserve(canvas.series.size());
  for (const ChartSeries& s : canvas.series) out.append(s.valueAt(0));
  return out;
}

}  // namespace

void DonutView::setCentre(const QString& caption, const QString& figure) {
  m_caption = caption;
  m_figure = figure;
}

bool DonutView::hasData(const ChartCanvas& canvas) const {
  double total = 0;
  for (const ChartSeries& s : canvas.series) total += s.valueAt(0);
  return !canvas.series.isEmpty() && m_whole.value_or(total) > 0;
}

double DonutView::sideOf(const ChartCanvas& canvas) const {
  // Can be 0 or below in a frame smaller than twice the bleed; paint stops in that case.
  return std::min(canvas.size.width(), canvas.size.height()) - 2 * m_bleed;
}

QPointF DonutView::originOf(const ChartCanvas& canvas) const {
  const double side = sideOf(canvas);
  return {(canvas.size.width() - side) / 2, (canvas.size.height() - side) / 2};
}

QList<DonutView::Arc> DonutView::arcsOf(Shape shape, const QList<double>& values, std::optional<double> whole) {
  QList<Arc> out;
  double sum = 0;
  for (double v : values) sum += v;
  const double total = whole.value_or(sum);
  // Written as a negation so that a total that is not a number is turned away too.
  if (!(total > 0)) return out;
  if (shape == Shape::slices) {
    double start = 0;
    for (int i = 0; i < values.size(); ++i) {
      const double sweep = values.at(i) / total * kDonutTurn;
      double from = start;
      double length = sweep;
      // Trims 0.01 from each end to leave the hair between slices; a slice of 0.02 or less keeps
      // its full length, or nothing would be left of it. Two equal halves have a sweep of 3.142
      // each, and the first is drawn from 0.01 over 3.122.
      if (sweep > 0.02) {
        from += 0.01;
        length -= 0.02;
      }
      // Advances by the untrimmed sweep, so the trimming does not add up and shift later slices.
      start += sweep;
      if (length > 0) out.append({i, from, length});
    }
    return out;
  }
  int drawn = 0;
  for (double v : values) drawn += v > 0 ? 1 : 0;
  // A lone arc needs no gap, as it has no neighbour.
  const double gap = drawn >= 2 ? 0.15 : 0;
  // Counted from three o'clock here, as the arcs are laid end to end from the
  // top; turned to twelve o'clock on the way out.
  double next = -std::numbers::pi / 2 + gap / 2;
  bool first = true;
  for (int i = 0; i < values.size(); ++i) {
    if (!(values.at(i) > 0)) continue;
    // The gap comes out of each arc's length. Values 75 and 25 give sweeps of 4.562 and 1.421: the
    // first runs from 0.075 to 4.637, the second from 4.787 to 6.208, which leaves 0.15 across the
    // top as well. The floor of 0.01 keeps a tiny value visible.
    const double sweep = std::clamp(values.at(i) / total * kDonutTurn - gap, 0.01, kDonutTurn);
    const double start = first ? next : next + 0.15;
    out.append({i, start + std::numbers::pi / 2, sweep});
    next = start + sweep;
    first = false;
  }
  return out;
}

void DonutView::paintRing(QPainter& p, const ChartCanvas& canvas, double side) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QList<double> values = donutValues(canvas);
  const double r = side / 2;
  const QPointF centre(r, r);
  if (m_shape == Shape::slices) {
    // A pen 0.4 r wide centred on 0.8 r covers 0.6 r to r, the band that hitAt accepts. The
    // selected slice's 4 extra pixels go half outwards, so it reaches 2 beyond the square and
    // needs that much bleed.
    const double ring = 0.8 * r;
    const QRectF box(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring);
    for (const Arc& arc : arcsOf(m_shape, values, m_whole)) {
      QColor color = canvas.series.at(arc.item).color;
      if (canvas.selected >= 0 && canvas.selected != arc.item) color.setAlphaF(0.4);
      const double width = 0.4 * r + (arc.item == canvas.selected ? 4 : 0);
      p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
      p.setBrush(Qt::NoBrush);
      // Qt: 0 at 3 o'clock, counter-clockwise positive, in 1/16 degree.
      const double startDeg = 90.0 - arc.start * 180.0 / std::numbers::pi;
      const double spanDeg = -arc.sweep * 180.0 / std::numbers::pi;
      p.drawArc(box, static_cast<int>(std::lround(startDeg * 16)), static_cast<int>(std::lround(spanDeg * 16)));
    }
    return;
  }
  const double ring = 0.22 * r;
  // Moves the stroke's middle inwards by half its width, so the outer edge lies on the square's
  // edge.
  const double mid = r - ring / 2;
  const QRectF box(centre.x() - mid, centre.y() - mid, 2 * mid, 2 * mid);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(canvas.style.track, ring));
  p.drawEllipse(box);
  const double toDegrees = 180 / std::numbers::pi;
  for (const Arc& arc : arcsOf(m_shape, values)) {
    QColor color = canvas.series.at(arc.item).color;
    if (canvas.selected >= 0 && canvas.selected != arc.item) color.setAlphaF(0.4);
    p.setPen(QPen(color, ring, Qt::SolidLine, Qt::RoundCap));
    // Undoes the quarter turn that arcsOf added, since drawArc counts from three o'clock; the
    // minus signs below turn clockwise into Qt's counter-clockwise.
    const double fromThree = arc.start - std::numbers::pi / 2;
    p.drawArc(box, int(std::lround(-fromThree * toDegrees * 16)), int(std::lround(-arc.sweep * toDegrees * 16)));
  }
}

void DonutView::paint(QPainter& p, const ChartCanvas& canvas) const {
  const double side = sideOf(canvas);
  if (side <= 0) return;
  // Slices without data paint nothing, not even the centre text, while arcs go on and still show
  // their track.
  if (m_shape == Shape::slices && !hasData(canvas)) return;
  if (m_cached) {
    QString key = QString::number(canvas.selected) + QLatin1Char('/') + QString::number(side) + QLatin1Char('/') +
                  QString::number(m_whole.value_or(-1), 'g', 17) + QLatin1Char('/') +
                  QString::number(canvas.style.dark) + QLatin1Char('/') + QString::number(canvas.devicePixelRatio);
    for (const ChartSeries& s : canvas.series) {
      // 17 significant digits tell any two different doubles apart, so a small change in a value
      // still repaints the ring.
      key += QLatin1Char('/') + QString::number(s.valueAt(0), 'g', 17) + s.color.name(QColor::HexArgb);
    }
    if (m_cache.isNull() || key != m_cacheKey) {
      const qreal dpr = canvas.devicePixelRatio;
      // Sized in device pixels and then given the ratio, so painting goes on in logical units and
      // stays sharp: a 180 square at ratio 2 gets 360 pixels a side.
      m_cache = QPixmap(canvas.size.toSize() * dpr);
      m_cache.setDevicePixelRatio(dpr);
      m_cache.fill(Qt::transparent);
      QPainter cachePainter(&m_cache);
      cachePainter.translate(originOf(canvas));
      paintRing(cachePainter, canvas, side);
      m_cacheKey = key;
    }
    p.drawPixmap(0, 0, m_cache);
  } else {
    p.save();
    p.translate(originOf(canvas));
    paintRing(p, canvas, side);
    p.restore();
  }
  // The texts are drawn on top of the ring and stay out of the cached picture, so setCentre needs
  // no new one.
  if (m_caption.isEmpty() && m_figure.isEmpty()) return;
  p.save();
  p.translate(originOf(canvas));
  const bool dark = canvas.style.dark;
  // The hole is 0.6 of the side wide, less 4 on each side: for a side of 180 the text starts at 40
  // and gets 100 before it is elided.
  const QRectF inner(side * 0.2 + 4, side * 0.3, side * 0.6 - 8, side * 0.4);
  const QFont caption = AppTextStyles::bodySmall(dark, true).withWeight(700).withSize(10).font();
  const QFont figure = AppTextStyles::bodyMedium(dark).withWeight(800).font();
  const QFontMetrics cm(caption);
  const QFontMetrics fm(figure);
  const int w = static_cast<int>(inner.width());
  p.setFont(caption);
  p.setPen(canvas.style.mutedText);
  p.drawText(QRectF(inner.left(), side / 2 - cm.height() - 1, inner.width(), cm.height()), Qt::AlignCenter,
             cm.elidedText(m_caption, Qt::ElideRight, w));
  p.setFont(figure);
  p.setPen(canvas.style.strongText);
  p.drawText(QRectF(inner.left(), side / 2 + 1, inner.width(), fm.height()), Qt::AlignCenter,
             fm.elidedText(m_figure, Qt::ElideRight, w));
  p.restore();
}

std::optional<int> DonutView::itemAt(const QPointF& at, const ChartCanvas& canvas) const {
  const QPointF origin = originOf(canvas);
  const QList<double> values = donutValues(canvas);
  double sum = 0;
  for (double v : values) sum += v;
  // Tests against full shares rather than the trimmed arcs, so a tap in the hair between two
  // slices still hits one of them.
  const DonutRing::Hit hit =
      DonutRing::hitAt(at.x() - origin.x(), at.y() - origin.y(), sideOf(canvas), values, m_whole.value_or(sum));
  switch (hit.kind) {
    case DonutRing::Hit::Kind::segment:
      return hit.index;
    case DonutRing::Hit::Kind::outside:
      return -1;
    case DonutRing::Hit::Kind::miss:
    case DonutRing::Hit::Kind::nothing:
      break;
  }
  return std::nullopt;
}

QPointF DonutView::anchorOf(int item, const ChartCanvas& canvas) const {
  const QPointF origin = originOf(canvas);
  const double r = sideOf(canvas) / 2;
  for (const Arc& arc : arcsOf(m_shape, donutValues(canvas), m_whole)) {
    if (arc.item != item) continue;
    const double middle = arc.start + arc.sweep / 2;
    // Sine goes to x and minus cosine to y because the angle runs clockwise from the top: a middle
    // at a quarter turn gives the point (1.8 r, r), on the right. An item with no arc gets the
    // ring's centre.
    return origin + QPointF(r + 0.8 * r * std::sin(middle), r - 0.8 * r * std::cos(middle));
  }
  return origin + QPointF(r, r);
}
