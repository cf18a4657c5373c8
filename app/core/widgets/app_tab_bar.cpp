#include "core/widgets/app_tab_bar.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QStringList>
#include <QTabBar>

namespace AppTabBar {

QTabBar* create(const QStringList& names, const QString& accessibleName, bool isDark, QWidget* parent) {
  auto* bar = new QTabBar(parent);
  bar->setAccessibleName(accessibleName);
  bar->setExpanding(true);
  bar->setDrawBase(false);
  bar->setDocumentMode(true);
  bar->setFocusPolicy(Qt::StrongFocus);
  // "&" stands as itself, not as a shortcut mark; assistive technology reads the name.
  for (const QString& name : names) bar->setAccessibleTabName(bar->addTab(PanelParts::shownText(name)), name);
  // Tabs wider than the bar scroll sideways; the scroll buttons take the
  // theme's surface, so they do not stand out light on a dark page.
  const ColorTokens& t = Tokens::of(isDark);
  bar->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 8px 18px; margin: 6px 4px; border-radius: 10px;"
                                    " color: %1; background: transparent; font-weight: 600; }"
                                    "QTabBar::tab:selected { background: %2; color: %3; }"
                                    "QTabBar QToolButton { background: %4; border: 1px solid %5; border-radius: 6px;"
                                    " margin: 8px 0; }")
                         .arg(PanelParts::mutedText(isDark).name(), Tokens::light().brand.name(),
                              Tokens::css(ThemeColors::kOnAccent), t.raisedSurface.name(), t.border.name()));
  return bar;
}

}  // namespace AppTabBar
