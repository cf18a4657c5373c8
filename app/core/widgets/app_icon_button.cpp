/*
 * Paints a round tool button without the style's help: the hover or press circle first, then the
 * focus ring, then the icon on top. The drawing comes from m_icon, m_color and m_iconSize, while
 * the QIcon given to the base class is kept in step with them.
 */
#include "core/widgets/app_icon_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"

#include <QPainter>

AppIconButton::AppIconButton(const QString& name, LineIcon icon, const QColor& color, int size, int iconSize,
                             QWidget* parent)
    : QToolButton(parent), m_icon(icon), m_color(color), m_iconSize(iconSize) {
  setText(name);
  setAccessibleName(name);
  setToolTip(name);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(size, size);
  setIconSize(QSize(iconSize, iconSize));
  setIcon(LineIcons::icon(icon, color, iconSize));
}

void AppIconButton::setIconColor(const QColor& color) {
  m_color = color;
  setIcon(LineIcons::icon(m_icon, color, m_iconSize));
  update();
}

void AppIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (isDown() || underMouse()) {
    QColor hover = m_color;
    hover.setAlphaF(isDown() ? 0.16 : 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(hover);
    p.drawEllipse(circle);
  }
  if (hasFocus() && focusPolicy() != Qt::NoFocus) {
    p.setPen(QPen(Tokens::light().brand, 1.5));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so the 1.5 stroke stays inside the circle.
    p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
  }
  QColor color = m_color;
  // Dims a copy; m_color keeps the full colour for when the button is enabled again.
  if (!isEnabled()) color.setAlphaF(0.38);
  const QRectF box((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
  LineIcons::paint(p, m_icon, box, color);
}
