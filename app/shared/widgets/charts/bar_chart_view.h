#pragma once

// Upright bars, one slot per category and the series side by side in it, each
// bar at least a few pixels high with a rounded top. On new data the bars grow
// from the heights they showed to the new ones. While one is selected the
// others are dimmed.

#include "shared/widgets/charts/chart_view.h"

#include <QList>
#include <QRect>

class BarChartView : public ChartView {
 public:
  struct Look {
    double barWidth = 24;
    double minimumHeight = 4;
    double radius = 6;
    QMarginsF insets{0, 32, 0, 28};
  };

  BarChartView() = default;
  explicit BarChartView(const Look& look) : m_look(look) {}

  [[nodiscard]] QMarginsF insets() const override { return m_look.insets; }
  void paint(QPainter& painter, const ChartCanvas& canvas) const override;
  // The bar (its target height, a few pixels around it) under the point.
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const override;
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& canvas) const override;
  [[nodiscard]] bool animates() const override { return true; }
  void keepShown(const ChartCanvas& shown) override;

  // The height series s aims at in category k.
  [[nodiscard]] double targetHeight(const ChartCanvas& canvas, int series, int k) const;
  // Where that bar stands at a height.
  [[nodiscard]] QRect barRect(const ChartCanvas& canvas, int series, int k, double height) const;

 private:
  Look m_look;
  // What the bars showed when the data last changed, per series.
  QList<QList<double>> m_from;
};
