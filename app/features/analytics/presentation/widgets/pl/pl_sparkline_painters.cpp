#include "features/analytics/presentation/widgets/pl/pl_sparkline_painters.h"

#include "shared/widgets/charts/sparkline.h"

#include <QPainter>

void MiniSparklinePainter::paint(QPainter& painter, const QSizeF& size) const {
  SparklineStyle style;
  style.dashed = dashed;
  Sparkline::paint(painter, QRectF(QPointF(0, 0), size), series, color, dark, highlighted, style);
}

bool MiniSparklinePainter::shouldRepaint(const MiniSparklinePainter& old) const {
  return series != old.series || color != old.color || dashed != old.dashed || highlighted != old.highlighted ||
         dark != old.dark;
}

void NetProfitSparklinePainter::paint(QPainter& painter, const QSizeF& size) const {
  SparklineStyle style;
  style.inset = 8;
  style.strokeWidth = 2;
  style.fillOpacity = 0.25;
  style.dotRadius = 5;
  style.dotInnerRadius = 2.5;
  style.pickedDotRadius = 6;
  style.pickedDotInnerRadius = 3;
  Sparkline::paint(painter, QRectF(QPointF(0, 0), size), series, color, dark, highlighted, style);
}

bool NetProfitSparklinePainter::shouldRepaint(const NetProfitSparklinePainter& old) const {
  return series != old.series || color != old.color || dark != old.dark || highlighted != old.highlighted;
}
