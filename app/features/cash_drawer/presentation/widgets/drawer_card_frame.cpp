/*
 * Supplies the shared look of the drawer cards: a rounded frame with a column for content, small
 * builders for captions, tags and amount rows, and two helpers for painted list rows. Callers add
 * widgets to the frame's column, while delegates call the row helpers with their own painter.
 */
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace drawerui {

DrawerCardFrame::DrawerCardFrame(const char* objectName, bool isDark, QWidget* parent)
    : QFrame(parent), m_dark(isDark) {
  setObjectName(QLatin1String(objectName));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(18, 16, 18, 16);
  m_column->setSpacing(10);
}

void DrawerCardFrame::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRegion(event->region());
  // A 1 px pen is centred on its path, so the half-pixel inset puts it on whole pixels: at width
  // 200 the path runs from 0.5 to 199.5 and the line stays inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(PanelParts::neutralBorder(m_dark), 1));
  p.setBrush(PanelParts::surface(m_dark));
  p.drawRoundedRect(box, 16, 16);
}

QLabel* caption(const QString& text, bool isDark, QWidget* parent) {
  TextStyle style = AppTextStyles::bodySmall(isDark, true).withWeight(700).withSize(11);
  style.letterSpacing = 1.2;
  return PanelParts::label(text, style, parent);
}

QLabel* tag(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QColor tint = color;
  tint.setAlphaF(0.14);
  QFont font = label->font();
  font.setPixelSize(11);
  font.setWeight(QFont::Bold);
  label->setFont(font);
  // The text colour is picked for the faint tint behind it, with dark or light mode read from the
  // parent because no flag is passed in.
  const QColor ink = TextColors::onTint(color, tint, ThemeBrightness::isDark(parent));
  label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; }")
                           .arg(ink.name(), tint.name(QColor::HexArgb)));
  return label;
}

QWidget* amountRow(const QString& label, const QString& amount, bool isDark, QWidget* parent, bool emphasised,
                   const QColor& amountColor) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  const TextStyle base =
      emphasised ? AppTextStyles::bodyLarge(isDark).withWeight(700) : AppTextStyles::bodyMedium(isDark);
  line->addWidget(PanelParts::label(label, emphasised ? base : AppTextStyles::bodyMedium(isDark, true), row), 1);
  TextStyle value = base.withWeight(emphasised ? 800 : 600);
  // An invalid colour means the caller set none, and the style's own colour stays.
  if (amountColor.isValid()) value = value.withColor(amountColor);
  auto* amountLabel = PanelParts::label(amount, value, row, Qt::AlignRight | Qt::AlignVCenter);
  // DeferredTransactionList finds the value label by this name.
  amountLabel->setObjectName(QStringLiteral("amount"));
  line->addWidget(amountLabel);
  row->setAccessibleName(label + QLatin1Char(' ') + amount);
  return row;
}

void paintRowHover(QPainter& painter, const QStyleOptionViewItem& option) {
  // Keyboard focus gets the same tint as the mouse, so the current row can be seen without a
  // pointer.
  if (!(option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))) return;
  QColor hover = Tokens::light().brand;
  hover.setAlphaF(0.06);
  painter.fillRect(option.rect, hover);
}

void paintRowDivider(QPainter& painter, const QRect& row, bool isDark) {
  painter.setPen(PanelParts::neutralBorder(isDark));
  // bottom() is the last pixel line inside the row: top 74 and height 74 give 147. The pen stays
  // changed, so callers save and restore the painter.
  painter.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
}

}  // namespace drawerui
