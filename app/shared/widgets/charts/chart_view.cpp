/*
 * Places items and values in the plot, handing the canvas's own bounds, category count and maximum
 * to the shared geometry.
 */
#include "shared/widgets/charts/chart_view.h"

#include "shared/widgets/charts/chart_geometry.h"

ChartView::~ChartView() = default;

double ChartCanvas::pointX(int k) const { return chartgeometry::pointX(k, categoryCount(), plot.left(), plot.width()); }

double ChartCanvas::valueY(double value) const {
  return chartgeometry::valueY(value, maximum, plot.bottom(), plot.height());
}

QRectF ChartCanvas::slot(int k) const {
  // Without categories the whole plot counts as one slot, avoiding a division by zero.
  const int n = std::max(1, categoryCount());
  const double width = plot.width() / double(n);
  return {plot.left() + width * k, plot.top(), width, plot.height()};
}
