/*
 * Passes the inputs of two trend lines on to the shared Sparkline, each with its own style, and
 * compares inputs so that a caller can skip needless repaints. The net profit line can be painted
 * whole or as line and marker apart, which allows the line to be cached.
 */
#include "features/analytics/presentation/widgets/pl/pl_sparkline_painters.h"

#include "shared/widgets/charts/sparkline.h"

#include <QPainter>

void MiniSparklinePainter::paint(QPainter& painter, const QSizeF& size) const {
  SparklineStyle style;
  style.dashed = dashed;
  Sparkline::paint(painter, QRectF(QPointF(0, 0), size), series, color, dark, highlighted, style);
}

bool MiniSparklinePainter::shouldRepaint(const MiniSparklinePainter& old) const {
  // Every field takes part in the painting, so a field added to the struct belongs here too.
  return series != old.series || color != old.color || dashed != old.dashed || highlighted != old.highlighted ||
         dark != old.dark;
}

namespace {

// Shared by the whole painting and both layers; with differing insets the marker would miss the
// line.
SparklineStyle netProfitStyle() {
  SparklineStyle style;
  style.inset = 8;
  style.strokeWidth = 2;
  style.fillOpacity = 0.25;
  style.dotRadius = 5;
  style.dotInnerRadius = 2.5;
  style.pickedDotRadius = 6;
  style.pickedDotInnerRadius = 3;
  return style;
}

}  // namespace

void NetProfitSparklinePainter::paint(QPainter& painter, const QSizeF& size) const {
  Sparkline::paint(painter, QRectF(QPointF(0, 0), size), series, color, dark, highlighted, netProfitStyle());
}

void NetProfitSparklinePainter::paintLine(QPainter& painter, const QSizeF& size) const {
  Sparkline::paintLine(painter, QRectF(QPointF(0, 0), size), series, color, netProfitStyle());
}

void NetProfitSparklinePainter::paintMarker(QPainter& painter, const QSizeF& size) const {
  Sparkline::paintMarker(painter, QRectF(QPointF(0, 0), size), series, color, dark, highlighted, netProfitStyle());
}

bool NetProfitSparklinePainter::lineDiffers(const NetProfitSparklinePainter& old) const {
  // dark and highlighted are left out because paintLine does not use them.
  return series != old.series || color != old.color;
}

bool NetProfitSparklinePainter::shouldRepaint(const NetProfitSparklinePainter& old) const {
  return series != old.series || color != old.color || dark != old.dark || highlighted != old.highlighted;
}
