/*
 * Draws a small rounded label for a location type. lookOf turns the type into text and colours
 * once, in the constructor, and paintEvent only reads the stored result, so a theme change needs a
 * new badge. sizeHint and paintEvent each work out the same icon size and padding; change them
 * together, or the text no longer fits the pill.
 */
#include "session/widgets/location_type_badge.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Expects the type already in upper case, as the constructor stores it in m_type; a lower-case
// "warehouse" would get the building icon.
LineIcon iconOf(const QString& upperType) {
  if (upperType == QLatin1String("CENTRAL_STORE")) return LineIcon::cube;
  if (upperType == QLatin1String("WAREHOUSE")) return LineIcon::archive;
  return LineIcon::building;
}

}  // namespace

LocationTypeBadge::Look LocationTypeBadge::lookOf(const QString& type, bool isDark) {
  const QString upper = type.toUpper();
  if (upper == QLatin1String("CENTRAL_STORE")) {
    return isDark ? Look{QStringLiteral("Central Store"), Tokens::withAlpha(ThemeColors::Palette::kIndigo500, 0.25),
                         ThemeColors::Palette::kIndigo300}
                  : Look{QStringLiteral("Central Store"), ThemeColors::Palette::kIndigo50,
                         ThemeColors::Palette::kIndigo700};
  }
  if (upper == QLatin1String("WAREHOUSE")) {
    return isDark ? Look{QStringLiteral("Warehouse"), Tokens::withAlpha(ThemeColors::Palette::kAmber500, 0.25),
                         ThemeColors::Palette::kAmber300}
                  : Look{QStringLiteral("Warehouse"), ThemeColors::Palette::kAmber100, ThemeColors::Palette::kAmber700};
  }
  return isDark ? Look{QStringLiteral("Retail Branch"), Tokens::withAlpha(ThemeColors::Palette::kEmerald500, 0.25),
                       ThemeColors::Palette::kEmerald300}
                : Look{QStringLiteral("Retail Branch"), ThemeColors::Palette::kEmerald100,
                       ThemeColors::Palette::kEmerald700};
}

LocationTypeBadge::LocationTypeBadge(const QString& type, bool compact, bool isDark, QWidget* parent)
    : QWidget(parent), m_look(lookOf(type, isDark)), m_type(type.toUpper()), m_compact(compact) {
  setFont(AppTextStyles::bodySmall(isDark).withSize(compact ? 11 : 12).withWeight(600).font());
  setAccessibleName(m_look.label);
  // Fixed both ways, so a layout gives the badge its sizeHint instead of stretching the pill.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LocationTypeBadge::sizeHint() const {
  const int icon = m_compact ? 12 : 14;
  const int padH = m_compact ? 6 : 8;
  const QFontMetrics fm(font());
  // For a label 50 px wide: compact 6 + 12 + 4 + 50 + 6 = 78 by 20, large 8 + 14 + 4 + 50 + 8 = 84
  // by 24.
  return {padH + icon + 4 + fm.horizontalAdvance(m_look.label) + padH, m_compact ? 20 : 24};
}

void LocationTypeBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int icon = m_compact ? 12 : 14;
  const int padH = m_compact ? 6 : 8;
  // Half a pixel in on each side, so the 1 px border, centred on its path, stays inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(m_compact ? QPen(Qt::NoPen) : QPen(Tokens::withAlpha(m_look.foreground, 0.25), 1));
  p.setBrush(m_look.background);
  p.drawRoundedRect(box, 6, 6);
  LineIcons::paint(p, iconOf(m_type), QRectF(padH, (height() - icon) / 2.0, icon, icon), m_look.foreground);
  p.setPen(m_look.foreground);
  p.setFont(font());
  p.drawText(QRect(padH + icon + 4, 0, width() - padH - icon - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
             m_look.label);
}
