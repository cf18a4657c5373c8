/*
 * Draws a small badge for a location type, with an icon, a label and colours that fit the light or
 * dark theme. The constructor resolves the look once and keeps the upper-case type for the icon,
 * so a later change of type or theme needs a new badge. sizeHint() and paintEvent() share the same
 * measures and must be changed together.
 */
#include "features/locations/presentation/widgets/location_type_badge.h"

#include "core/theme/app_text_styles.h"
#include "core/widgets/line_icons.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(alpha);
  return c;
}

// Expects the type already in upper case, as the constructor stores it; an unmatched type gets the
// building icon.
LineIcon iconOf(const QString& upperType) {
  if (upperType == QLatin1String("CENTRAL_STORE")) return LineIcon::cube;
  if (upperType == QLatin1String("WAREHOUSE")) return LineIcon::archive;
  return LineIcon::building;
}

}  // namespace

// Compares in upper case, so "warehouse" and "WAREHOUSE" look alike. An unknown or empty type
// falls through to the retail branch look.
LocationTypeBadge::Look LocationTypeBadge::lookOf(const QString& type, bool isDark) {
  const QString upper = type.toUpper();
  if (upper == QLatin1String("CENTRAL_STORE")) {
    return isDark ? Look{QStringLiteral("Central Store"), withAlpha(QColor(0x63, 0x66, 0xF1), 0.25),
                         QColor(0xA5, 0xB4, 0xFC)}
                  : Look{QStringLiteral("Central Store"), QColor(0xEE, 0xF2, 0xFF), QColor(0x43, 0x38, 0xCA)};
  }
  if (upper == QLatin1String("WAREHOUSE")) {
    return isDark
               ? Look{QStringLiteral("Warehouse"), withAlpha(QColor(0xF5, 0x9E, 0x0B), 0.25), QColor(0xFC, 0xD3, 0x4D)}
               : Look{QStringLiteral("Warehouse"), QColor(0xFE, 0xF3, 0xC7), QColor(0xB4, 0x53, 0x09)};
  }
  return isDark ? Look{QStringLiteral("Retail Branch"), withAlpha(QColor(0x10, 0xB9, 0x81), 0.25),
                       QColor(0x6E, 0xE7, 0xB7)}
                : Look{QStringLiteral("Retail Branch"), QColor(0xD1, 0xFA, 0xE5), QColor(0x04, 0x78, 0x57)};
}

LocationTypeBadge::LocationTypeBadge(const QString& type, bool compact, bool isDark, QWidget* parent)
    : QWidget(parent), m_look(lookOf(type, isDark)), m_type(type.toUpper()), m_compact(compact) {
  setFont(AppTextStyles::bodySmall(isDark).withSize(compact ? 11 : 12).withWeight(600).font());
  setAccessibleName(m_look.label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Adds padding, icon, a gap of 4, text and padding. For a label 50 pixels wide the compact badge
// is 6 + 12 + 4 + 50 + 6 = 78 by 20, the normal one 8 + 14 + 4 + 50 + 8 = 84 by 24.
QSize LocationTypeBadge::sizeHint() const {
  const int icon = m_compact ? 12 : 14;
  const int padH = m_compact ? 6 : 8;
  const QFontMetrics fm(font());
  return {padH + icon + 4 + fm.horizontalAdvance(m_look.label) + padH, m_compact ? 20 : 24};
}

void LocationTypeBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int icon = m_compact ? 12 : 14;
  const int padH = m_compact ? 6 : 8;
  // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
  // widget, where it would otherwise be clipped.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(m_compact ? QPen(Qt::NoPen) : QPen(withAlpha(m_look.foreground, 0.25), 1));
  p.setBrush(m_look.background);
  p.drawRoundedRect(box, 6, 6);
  LineIcons::paint(p, iconOf(m_type), QRectF(padH, (height() - icon) / 2.0, icon, icon), m_look.foreground);
  p.setPen(m_look.foreground);
  p.setFont(font());
  p.drawText(QRect(padH + icon + 4, 0, width() - padH - icon - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
             m_look.label);
}
