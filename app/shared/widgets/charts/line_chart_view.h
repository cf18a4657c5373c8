#pragma once

// Lines across the categories: one smoothed line per series with a dot at each
// point, the first series filled down to the axis. The selected category gets
// a dashed column, a ring on each series' point and, when the frame shows a
// tooltip panel, a connector from each distinct height to the panel's edge.

#include "shared/widgets/charts/chart_view.h"

#include <QColor>
#include <QList>

class LineChartView : public ChartView {
 public:
  [[nodiscard]] QMarginsF insets() const override;
  void paint(QPainter& painter, const ChartCanvas& canvas) const override;
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const override;
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& canvas) const override;

  // A series' height at the selected column.
  struct ColumnHeight {
    double y = 0;
    QColor color;
    bool emphasised = false;
  };
  // The heights with those within 5 pixels merged (an emphasised series taking
  // the merged place), top first.
  [[nodiscard]] static QList<ColumnHeight> distinctHeights(const QList<ColumnHeight>& heights);
  // Where each distinct height's connector meets the tooltip's edge.
  [[nodiscard]] static QList<double> anchorHeights(const QList<ColumnHeight>& distinct);

 private:
  void paintSelected(QPainter& painter, const ChartCanvas& canvas, int index) const;
};
