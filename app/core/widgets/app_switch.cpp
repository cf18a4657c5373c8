/*
 * Paints a switch of fixed size from the checked, enabled and focus states that QAbstractButton
 * holds, keeping no state of its own. The mouse and Space take the base class's path, and Enter is
 * led to the same click.
 */
#include "core/widgets/app_switch.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

#include <QKeyEvent>
#include <QPainter>

AppSwitch::AppSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFixedSize(44, 24);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void AppSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = PanelParts::isDark(this);
  // A switch that cannot be changed now reads as such.
  if (!isEnabled()) p.setOpacity(0.5);
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  const double radius = track.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(isChecked() ? Tokens::light().brand : ThemeColors::controlOutline(dark));
  p.drawRoundedRect(track, radius, radius);
  // The knob keeps 3 pixels from the track's edge: a track 22 high leaves 16 for it, at x = 4 when
  // off and 43 - 3 - 16 = 24 when on.
  const double knob = track.height() - 6;
  const double x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
  p.setBrush(ThemeColors::kOnAccent);
  p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark ? ThemeColors::Palette::kSlate200 : Tokens::light().text, 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), height() / 2.0, height() / 2.0);
  }
}

void AppSwitch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A click of the button itself, so toggled and clicked are emitted as they are for the mouse.
    animateClick();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}
