/*
 * Draws either a clickable title row or a thin divider, a choice fixed at construction by
 * isExpanded. A click only calls onTap: the row does not flip its own state, so whoever owns it
 * has to call setSectionOpen to turn the chevron and update the accessible description.
 */
#include "features/navigation/presentation/widgets/navigation_section_header.h"

#include "features/navigation/presentation/widgets/navigation_icons.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
QColor headerColor(bool isDark) { return ThemeColors::secondaryText(isDark); }
}  // namespace

NavigationSectionHeader::NavigationSectionHeader(QString title, bool isExpanded, bool isDark, bool isSectionOpen,
                                                 std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent),
      m_title(std::move(title)),
      m_expanded(isExpanded),
      m_dark(isDark),
      m_open(isSectionOpen) {
  setAccessibleName(m_title);
  // The divider returns before a child or a click connection is made, so onTap is dropped and
  // m_chevron stays null, which setSectionOpen has to check for.
  if (!m_expanded) {
    setFixedHeight(17);
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    return;
  }
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setFixedHeight(34);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 10, 12, 4);
  auto* label = new QLabel(m_title.toUpper(), this);
  TextStyle style = AppTextStyles::bodySmall(isDark).withSize(10).withWeight(700).withColor(headerColor(isDark));
  style.letterSpacing = 1.2;
  style.applyTo(label);
  row->addWidget(label, 1);
  m_chevron = new NavIconView(NavIcon::chevronRight, false, headerColor(isDark), 12, this);
  row->addWidget(m_chevron);
  setSectionOpen(m_open);
  connect(this, &QAbstractButton::clicked, this, [onTap] {
    if (onTap) onTap();
  });
}

void NavigationSectionHeader::setSectionOpen(bool open) {
  m_open = open;
  if (m_chevron) m_chevron->setRotation(open ? 90 : 0);
  setAccessibleDescription(open ? QStringLiteral("Open") : QStringLiteral("Folded"));
}

// The label and chevron are child widgets that paint themselves, so the expanded row adds only its
// focus ring. The divider draws at half its height, 17 / 2 = 8, and stops 8 px short of each side.
void NavigationSectionHeader::paintEvent(QPaintEvent*) {
  if (m_expanded) {
    if (hasFocus()) {
      QPainter p(this);
      p.setPen(QPen(Tokens::light().brand, 1));
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    return;
  }
  QPainter p(this);
  p.setPen(QPen(ThemeColors::line(m_dark), 1));
  const int y = height() / 2;
  p.drawLine(8, y, width() - 8, y);
}
