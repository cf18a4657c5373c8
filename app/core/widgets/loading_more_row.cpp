#include "core/widgets/loading_more_row.h"

#include "core/widgets/progress_ring.h"

#include <QPainter>
#include <QRect>

namespace LoadingMoreRow {

void paint(QPainter& painter, const QRect& row, const QColor& color) {
  ProgressRing::Look look;
  look.strokeDivisor = 8;
  ProgressRing::paint(painter, QRectF(row), kRingDiameter, color, look, ProgressRing::turnNow(look));
}

}  // namespace LoadingMoreRow
