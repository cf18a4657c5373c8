#pragma once

// The steps of the cash drawer walks: a menu entry of the sidebar by its label,
// and the cash drawer page opened from the menu once its day is on screen.
// Header-only, for the walks of tests/app.

#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"

#include "pos_flow_support.h"

namespace drawerwalk {

inline NavigationDrawerItem* menuEntry(posflow::DemoPosFlow& flow, const QString& label) {
  for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
    auto* shell = dynamic_cast<MainNavigationShell*>(w);
    if (!shell || !shell->isVisible() || !shell->sidebar() || !shell->sidebar()->menu()) continue;
    for (NavigationDrawerItem* item : shell->sidebar()->menu()->entries()) {
      if (item->label() == label) return item;
    }
  }
  return nullptr;
}

// "Cash Drawer" from the menu; the page once its day is on screen.
inline CashDrawerScreen* openCashDrawer(posflow::DemoPosFlow& flow) {
  NavigationDrawerItem* entry = nullptr;
  EXPECT_TRUE(
      testui::waitUntil([&] { return (entry = menuEntry(flow, QStringLiteral("Cash Drawer"))) != nullptr; }, 15000));
  if (!entry) return nullptr;
  QTest::mouseClick(entry, Qt::LeftButton);
  EXPECT_TRUE(flow.at("/cash-drawer"));
  CashDrawerScreen* page = nullptr;
  EXPECT_TRUE(testui::waitUntil(
      [&] {
        page = flow.currentPage<CashDrawerScreen>();
        return page && page->tab()->shownState() == QLatin1String("content");
      },
      15000));
  return page;
}

}  // namespace drawerwalk
