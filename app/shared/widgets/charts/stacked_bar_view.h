#pragma once

// One horizontal bar split into the series' parts (each series' first value),
// left to right over a track. `pills` draws each part as its own rounded bar
// against the frame's maximum (a share bar: one part of the whole); `split`
// cuts one rounded bar into whole-pixel parts of their sum, the last part
// taking what rounding leaves.

#include "shared/widgets/charts/chart_view.h"

#include <QColor>

class StackedBarView : public ChartView {
 public:
  enum class Shape { pills, split };

  StackedBarView(Shape shape, double radius) : m_shape(shape), m_radius(radius) {}
  // The track's colour; the style's track when not given.
  void setTrack(const QColor& color) { m_track = color; }

  [[nodiscard]] int itemCount(const ChartCanvas& canvas) const override { return int(canvas.series.size()); }
  void paint(QPainter& painter, const ChartCanvas& canvas) const override;
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const override;
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& canvas) const override;

  // The parts' left and right edges across the plot.
  [[nodiscard]] QList<std::pair<double, double>> parts(const ChartCanvas& canvas) const;

 private:
  Shape m_shape;
  double m_radius;
  QColor m_track;
};
