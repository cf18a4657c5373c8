/*
 * Draws a small scan button in the brand colour and runs the given operation when clicked.
 * QAbstractButton handles mouse, keyboard and focus; paintEvent() only turns that state into a
 * look.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_dialog/widgets/repair_scanner_suffix.h"

#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>

RepairScannerSuffix::RepairScannerSuffix(std::function<void()> onTap, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("repairScannerSuffix"));
  setFixedSize(32, 32);
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(QStringLiteral("Scan"));
  setAccessibleName(QStringLiteral("Scan"));
  setCursor(Qt::PointingHandCursor);
  // The connection owns the operation, so no member is needed; an empty one makes a click do
  // nothing.
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void RepairScannerSuffix::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor brand = Tokens::of(m_dark).brand;
  RoundedFrame::Look look;
  look.fill = brand;
  // Pressed wins over hover and focus: a focused button held down is filled at 0.28, not 0.2, and
  // at rest at 0.12.
  look.fill.setAlphaF(isDown() ? 0.28 : underMouse() || hasFocus() ? 0.2 : 0.12);
  look.radius = Radius::field;
  if (hasFocus()) look.border = brand;
  RoundedFrame::paintDirect(p, rect(), look);
  const QPixmap icon = LineIcons::icon(LineIcon::qrScanner, brand, 18).pixmap(18, 18);
  p.drawPixmap((width() - 18) / 2, (height() - 18) / 2, icon);
}
