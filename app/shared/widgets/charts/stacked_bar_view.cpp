/*
 * Lays out and paints one horizontal bar from the series' first values. parts() turns a canvas
 * into left and right edges, and painting, hit testing and anchoring start from that list, so the
 * pointer finds what was drawn. No edges are kept between calls; they follow from the canvas
 * passed in.
 */
#include "shared/widgets/charts/stacked_bar_view.h"

#include "shared/widgets/charts/chart_style.h"

#include <QPainter>
#include <QPainterPath>

QList<std::pair<double, double>> StackedBarView::parts(const ChartCanvas& canvas) const {
  QList<std::pair<double, double>> out;
  const QRectF& plot = canvas.plot;
  if (m_shape == Shape::pills) {
    double left = plot.left();
    for (const ChartSeries& s : canvas.series) {
      // Measured against the maximum, not the sum: 30 of 120 on a 200 px plot is 50 px wide.
      // Without a positive maximum the parts have no width but still exist.
      const double width = canvas.maximum > 0 ? plot.width() * (s.valueAt(0) / canvas.maximum) : 0;
      out.append({left, left + width});
      left += width;
    }
    return out;
  }
  double total = 0;
  for (const ChartSeries& s : canvas.series) total += s.valueAt(0);
  if (total <= 0) return out;
  const int width = static_cast<int>(plot.width());
  int left = static_cast<int>(plot.left());
  double before = 0;
  for (qsizetype i = 0; i < canvas.series.size(); ++i) {
    before += canvas.series.at(i).valueAt(0);
    const bool last = i + 1 == canvas.series.size();
    // Cutting the running sum keeps rounding from piling up, and the last edge is pinned to the
    // bar's end: weights 1, 1, 1 on 100 px end at 33, 66 and 100.
    const int right = last ? static_cast<int>(plot.left()) + width
                           : static_cast<int>(plot.left()) + static_cast<int>(width * before / total);
    out.append({double(left), double(right)});
    left = right;
  }
  return out;
}

void StackedBarView::paint(QPainter& p, const ChartCanvas& canvas) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor track = m_track.isValid() ? m_track : canvas.style.track;
  const QList<std::pair<double, double>> edges = parts(canvas);
  const QRectF& plot = canvas.plot;
  const auto shade = [&](qsizetype i) {
    QColor c = canvas.series.at(i).color;
    if (canvas.selected >= 0 && canvas.selected != i) c.setAlphaF(0.4);
    return c;
  };
  if (m_shape == Shape::pills) {
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(plot, m_radius, m_radius);
    for (qsizetype i = 0; i < edges.size(); ++i) {
      p.setBrush(shade(i));
      p.drawRoundedRect(QRectF(edges[i].first, plot.top(), edges[i].second - edges[i].first, plot.height()), m_radius,
                        m_radius);
    }
    return;
  }
  QPainterPath clip;
  clip.addRoundedRect(plot, m_radius, m_radius);
  // The clip rounds the outer corners while the cuts between parts stay straight.
  p.setClipPath(clip);
  const QRect whole = plot.toRect();
  p.fillRect(whole, track);
  for (qsizetype i = 0; i < edges.size(); ++i) {
    p.fillRect(QRect(int(edges[i].first), whole.top(), int(edges[i].second - edges[i].first), whole.height()),
               shade(i));
  }
  p.setClipping(false);
}

std::optional<int> StackedBarView::itemAt(const QPointF& at, const ChartCanvas& canvas) const {
  const QList<std::pair<double, double>> edges = parts(canvas);
  if (edges.isEmpty()) return std::nullopt;
  if (!canvas.plot.contains(at)) return -1;
  for (qsizetype i = 0; i < edges.size(); ++i) {
    // Half-open, so a shared edge belongs to the part on its right and zero-width parts are not
    // hit.
    if (at.x() >= edges[i].first && at.x() < edges[i].second) return int(i);
  }
  return -1;
}

QPointF StackedBarView::anchorOf(int item, const ChartCanvas& canvas) const {
  const QList<std::pair<double, double>> edges = parts(canvas);
  if (item < 0 || item >= edges.size()) return canvas.plot.center();
  return {(edges[item].first + edges[item].second) / 2, canvas.plot.top()};
}
