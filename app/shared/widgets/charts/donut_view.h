#pragma once

// A ring of the series' shares (each series' first value), clockwise from
// twelve o'clock, on the largest square that fits (centred). The whole of the
// ring is the sum of the values unless one is given: a given whole larger than
// the sum leaves the ring open after the last slice, a smaller one overlaps it.
//  - `slices`: flat-ended slices a hair apart filling the ring; the selected
//    slice a little wider and the others faded; an optional caption and figure
//    in the hole.
//  - `arcs`: round-ended arcs on a track with a gap between them, each at least
//    a sliver long (a ring of profit against costs).

#include "shared/widgets/charts/chart_view.h"

#include <QPixmap>
#include <QString>

class DonutView : public ChartView {
 public:
  enum class Shape { slices, arcs };

  // `bleed`: room left around the square for the selected slice's wider ring.
  DonutView(Shape shape, int bleed = 0) : m_shape(shape), m_bleed(bleed) {}
  // The two lines in the hole (slices only).
  void setCentre(const QString& caption, const QString& figure);
  // The amount the whole ring stands for; none: the sum of the values.
  void setWhole(std::optional<double> whole) { m_whole = whole; }
  // Paints the ring once into a picture and reuses it until the data, the
  // selection or the size change.
  void setCached(bool cached) { m_cached = cached; }

  [[nodiscard]] int itemCount(const ChartCanvas& canvas) const override { return int(canvas.series.size()); }
  [[nodiscard]] bool hasData(const ChartCanvas& canvas) const override;
  void paint(QPainter& painter, const ChartCanvas& canvas) const override;
  // The slice under the point: -1 in the hole or outside the ring; none when
  // there is nothing to hit.
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const override;
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& canvas) const override;

  // One drawn arc, in radians clockwise from twelve o'clock.
  struct Arc {
    int item = 0;
    double start = 0;
    double sweep = 0;
  };
  // The arcs as drawn for the values against the whole (the sum when none);
  // none for a whole not above 0.
  [[nodiscard]] static QList<Arc> arcsOf(Shape shape, const QList<double>& values,
                                         std::optional<double> whole = std::nullopt);

 private:
  [[nodiscard]] double sideOf(const ChartCanvas& canvas) const;
  // The square's top left, the square centred in the frame.
  [[nodiscard]] QPointF originOf(const ChartCanvas& canvas) const;
  void paintRing(QPainter& painter, const ChartCanvas& canvas, double side) const;

  Shape m_shape;
  int m_bleed;
  bool m_cached = false;
  std::optional<double> m_whole;
  QString m_caption;
  QString m_figure;
  mutable QPixmap m_cache;
  mutable QString m_cacheKey;
};
