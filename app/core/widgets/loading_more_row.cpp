/*
 * Supplies the texts of a loading row and paints it as a ring or a caption.
 */
#include "core/widgets/loading_more_row.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/progress_ring.h"

#include <QPainter>
#include <QRect>
#include <QString>

namespace LoadingMoreRow {

QVariant text(int role, const QString& said) {
  // Other roles get an invalid QVariant, which views take as no data.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return said;
  return {};
}

void paint(QPainter& painter, const QRect& row, const QColor& color) {
  ProgressRing::Look look;
  look.strokeDivisor = 8;
  ProgressRing::paint(painter, QRectF(row), kRingDiameter, color, look, ProgressRing::turnNow(look));
}

void paintCaption(QPainter& painter, const QRect& row, const QString& said, const QColor& color) {
  // Keeps the caption's pen and font from carrying over into whatever the painter draws next.
  painter.save();
  painter.setPen(color);
  painter.setFont(AppTextStyles::bodyMedium(false).withSize(13).withWeight(400).font());
  painter.drawText(row, Qt::AlignCenter, said + QStringLiteral("\u2026"));
  painter.restore();
}

}  // namespace LoadingMoreRow
