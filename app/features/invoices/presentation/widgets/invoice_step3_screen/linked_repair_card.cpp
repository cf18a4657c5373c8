/*
 * Paints a clickable 64 px banner by hand over QAbstractButton, which supplies the click and
 * keyboard handling while paintEvent() supplies the whole look. The constructor stores the body
 * line as the button text, and painting reads it back through text().
 */
#include "features/invoices/presentation/widgets/invoice_step3_screen/linked_repair_card.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QLinearGradient>
#include <QPainter>

LinkedRepairCard::LinkedRepairCard(const QString& repairId, bool dark, QWidget* parent)
    : QAbstractButton(parent), m_dark(dark) {
  setObjectName(QStringLiteral("linkedRepairCard"));
  setText(QStringLiteral("Click to view linked repair"));
  // The id is used only here: it is neither kept nor painted.
  setAccessibleName(QStringLiteral("Linked repair note ") + repairId);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFixedHeight(64);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinkedRepairCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres a 1 px outline on whole pixels, so antialiasing doesn't smear it.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor start = Tokens::light().brand;
  start.setAlphaF(m_dark ? 0.22 : 0.10);
  QColor end = ThemeColors::Palette::kBlue500;
  end.setAlphaF(m_dark ? 0.10 : 0.04);
  QLinearGradient fill(box.topLeft(), box.topRight());
  fill.setColorAt(0, start);
  fill.setColorAt(1, end);
  QColor border = Tokens::light().brand;
  // No style draws a focus rectangle here, so the thicker, opaque border is what marks keyboard
  // focus.
  border.setAlphaF(hasFocus() ? 1.0 : 0.35);
  p.setPen(QPen(border, hasFocus() ? 2 : 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, 12, 12);
  LineIcons::paint(p, LineIcon::wrench, QRectF(16, (height() - 22) / 2.0, 22, 22), Tokens::light().brand);
  TextStyle label = AppTextStyles::bodySmall(m_dark).withSize(10).withWeight(700).withColor(Tokens::light().brand);
  label.letterSpacing = 1.2;
  p.setFont(label.font());
  p.setPen(label.color);
  // Both text lines start 12 px past the icon, which ends at 38, and stop 8 px before the chevron:
  // at a width of 320 they span 50 to 280 and the chevron starts at 288.
  p.drawText(QRectF(50, 12, width() - 90, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LINKED REPAIR NOTE"));
  const TextStyle body = AppTextStyles::bodyMedium(m_dark).withWeight(600);
  p.setFont(body.font());
  p.setPen(body.color);
  p.drawText(QRectF(50, 30, width() - 90, 22), Qt::AlignLeft | Qt::AlignVCenter, text());
  LineIcons::paint(p, LineIcon::chevronRight, QRectF(width() - 32, (height() - 18) / 2.0, 18, 18),
                   Tokens::light().brand);
}
