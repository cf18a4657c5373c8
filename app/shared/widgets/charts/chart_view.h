#pragma once

// What a chart view draws on and how the frame asks it things. The frame owns
// the axes, the category labels, the selection, the tooltip and the empty
// state; a view draws the data inside the plot, says which item lies under a
// point and where an item's tooltip points. Items are the categories of line
// and bar views and the series of stacked bars and donuts.

#include "shared/widgets/charts/chart_series.h"

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QPainter;
struct ChartStyle;

struct ChartCanvas {
  QSizeF size;
  QRectF plot;
  const QStringList& categories;
  const QList<ChartSeries>& series;
  double maximum = 1;
  int selected = -1;
  const ChartStyle& style;
  // 0 to 1 while the view moves from its previous data to this one.
  double progress = 1;
  // Where the tooltip panel stands, when one shows.
  std::optional<QRectF> tooltip;
  qreal devicePixelRatio = 1;

  [[nodiscard]] int categoryCount() const { return int(categories.size()); }
  // Point k spread across the plot, first and last at its edges.
  [[nodiscard]] double pointX(int k) const;
  // A value's height in the plot against the maximum.
  [[nodiscard]] double valueY(double value) const;
  // Category k's share of the plot's width.
  [[nodiscard]] QRectF slot(int k) const;
};

class ChartView {
 public:
  virtual ~ChartView();

  // Room the view keeps around its plot (axis labels, slot labels).
  [[nodiscard]] virtual QMarginsF insets() const { return {}; }
  // How many items can be selected.
  [[nodiscard]] virtual int itemCount(const ChartCanvas& canvas) const { return canvas.categoryCount(); }
  // Whether there is anything to draw (the frame shows its empty state otherwise).
  [[nodiscard]] virtual bool hasData(const ChartCanvas& canvas) const { return itemCount(canvas) > 0; }
  virtual void paint(QPainter& painter, const ChartCanvas& canvas) const = 0;
  // The item at a point: none when nothing can be hit, -1 over the background.
  [[nodiscard]] virtual std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const = 0;
  // Where item's tooltip points.
  [[nodiscard]] virtual QPointF anchorOf(int item, const ChartCanvas& canvas) const = 0;
  // Views that move from their previous look to the new data keep what they
  // show now; the frame then runs `progress` from 0 to 1.
  [[nodiscard]] virtual bool animates() const { return false; }
  virtual void keepShown(const ChartCanvas& shown) {}
};
