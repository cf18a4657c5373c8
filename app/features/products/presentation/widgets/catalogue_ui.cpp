/*
 * Draws a small rounded badge with a painter and measures it without drawing, and makes text
 * labels. The measuring and painting functions take their font from one helper and add the same
 * padding, so a row can reserve room for a badge first and paint it later.
 */
#include "features/products/presentation/widgets/catalogue_ui.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/widgets/panel_parts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace CatalogueUi {

QLabel* text(const QString& content, const TextStyle& style, QWidget* parent, bool wrap) {
  return PanelParts::label(content, style, parent, Qt::AlignLeft, wrap);
}

namespace {
QFont badgeFont(int fontSize) {
  QFont f = QFont();
  f.setPixelSize(fontSize);
  f.setBold(true);
  return f;
}
}  // namespace

// Must stay in step with the width in paintBadge: text measuring 30 px gives 42, 6 px on each
// side.
int badgeWidth(const QString& content, int fontSize) {
  return QFontMetrics(badgeFont(fontSize)).horizontalAdvance(content) + 12;
}

int paintBadge(QPainter& painter, int left, int centreY, const QString& content, const QColor& color, int fontSize) {
  painter.save();
  const QFont font = badgeFont(fontSize);
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(content) + 12;
  const int height = fm.height() + 4;
  const QRectF box(left, centreY - height / 2.0, width, height);
  QColor tint = color;
  // Alpha 36 of 255 is about 14% of the colour.
  tint.setAlpha(36);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawRoundedRect(box, 5, 5);
  painter.setPen(color);
  painter.setFont(font);
  painter.drawText(box, Qt::AlignCenter, content);
  painter.restore();
  return width;
}

}  // namespace CatalogueUi
