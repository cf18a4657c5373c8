#pragma once

// The two painters of the dashboard. LineChartPainter draws the sales trend:
// the dashed grid with its amounts, one smoothed line per series (the first
// filled), the hovered column with its markers and the connectors to the
// tooltip, and the x-axis labels. DoughnutChartPainter draws the ring of profit
// against costs. Both draw everything afresh on each paint; the geometry comes
// from sales_trend.

#include "features/dashboard/domain/sales_trend.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QPainterPath;
class QPointF;

class LineChartPainter {
 public:
  QList<ChartSalesData> data;
  QList<sales_trend::ChartSeries> series;
  double maxValue = 1;
  QString currencySymbol;
  bool isDark = false;
  std::optional<int> hoveredIndex;
  // The points' x labels (formatXAxisLabel of each), when the caller keeps them
  // across paints; worked out while painting otherwise.
  QStringList xLabels;

  void paint(QPainter& painter, const QSizeF& size) const;
  // Whether a painter replacing `previous` draws anything else (the symbol
  // alone does not count).
  [[nodiscard]] bool shouldRepaint(const LineChartPainter& previous) const;

  // Dashes of 4 every 8 pixels along x (or y), the last cut at the end.
  static void drawDashedLine(QPainter& painter, const QPointF& from, const QPointF& to);
  static void drawDashedVerticalLine(QPainter& painter, const QPointF& from, const QPointF& to);
  // Dashes of 4 every 7 pixels along each contour of the path.
  static void drawDashedPath(QPainter& painter, const QPainterPath& path);

 private:
  void paintHover(QPainter& painter, const QSizeF& size, int index) const;
};

class DoughnutChartPainter {
 public:
  double profit = 0;
  double costs = 0;
  bool isDark = false;

  void paint(QPainter& painter, const QSizeF& size) const;
};
