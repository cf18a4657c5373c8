// A walk over the built screens as a new user makes it, through the real root
// view against the demo back end: every menu entry and every header action that
// leads somewhere lands on a page inside the shell (menu at hand) or with its
// own back control, and Alt+Left, Escape on a pushed page and the mouse's back
// button lead back as the app bar's back button does.

#include "features/navigation/presentation/screens/unavailable_screen_page.h"
#include "features/pos/presentation/screens/pos_held_orders_screen.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/screens/pos_screen.h"

#include "core/routes/back_navigation.h"
#include "core/routes/router_error_page.h"
#include "pos_flow_support.h"

#include <QAbstractButton>
#include <QMap>
#include <QToolButton>

namespace {

using posflow::DemoPosFlow;
using posflow::entryNamed;
using posflow::pageEntries;
using posflow::visibleMenu;
using posflow::visibleShell;

const QString kMainBranch = QStringLiteral("64c000000000000000000001");

// Until what the step started has come to rest on screen.
void navigationWalkSettle(DemoPosFlow& flow) { testui::waitForRest(flow.root, 2000); }

QToolButton* headerButton(QWidget* screen, const QString& name) {
  for (auto* button : screen->findChildren<QToolButton*>()) {
    if (button->accessibleName() == name && button->isVisible()) return button;
  }
  return nullptr;
}

bool onErrorPage(const DemoPosFlow& flow) {
  return dynamic_cast<RouterErrorPage*>(flow.root->router().currentPage()) != nullptr;
}

// The page on screen is a branch page: inside the shell, with the menu shown.
void expectInsideTheShell(const DemoPosFlow& flow) {
  AppRouter& router = flow.root->router();
  EXPECT_FALSE(onErrorPage(flow)) << router.location().toStdString();
  EXPECT_NE(router.currentShell(), nullptr) << router.location().toStdString();
  NavigationMenuSections* menu = visibleMenu(flow);
  ASSERT_NE(menu, nullptr) << router.location().toStdString();
  EXPECT_TRUE(menu->isVisible());
  // A page that is not built yet says so inside the shell.
  if (auto* unavailable = dynamic_cast<UnavailableScreenPage*>(router.currentPage())) {
    EXPECT_TRUE(visibleShell(flow)->isAncestorOf(unavailable)) << router.location().toStdString();
  }
}

enum class BackBy { altLeft, escape, mouse };

void pressBack(DemoPosFlow& flow, BackBy how) {
  QWidget* page = flow.root->router().currentPage();
  ASSERT_NE(page, nullptr);
  switch (how) {
    case BackBy::altLeft:
      QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
      break;
    case BackBy::escape:
      QTest::keyClick(page, Qt::Key_Escape);
      break;
    case BackBy::mouse:
      QTest::mouseClick(page, Qt::BackButton, Qt::NoModifier, QPoint(10, 10));
      break;
  }
  navigationWalkSettle(flow);
}

// Where Alt+Left leads from each page the menus open (the app bar's parent
// table, else the dashboard branch; on the dashboard branch with no parent the
// page stays and the menu is the way out).
const QMap<QString, QString>& backTargets() {
  static const QMap<QString, QString> table = {
      {"/", "/"},
      {"/documents?tab=invoices", "/"},
      {"/documents?tab=quotations", "/"},
      {"/pos/main", "/"},
      {"/pos/history", "/analytics?tab=pl"},
      {"/pos/held-orders", "/"},
      {"/cash-drawer/history", "/cash-drawer"},
      {"/analytics", "/"},
      {"/cash-drawer", "/"},
      {"/cash-accounts/safe", "/cash-drawer"},
      {"/reports", "/"},
      {"/expenses", "/"},
      {"/cheques", "/"},
      {"/repairs", "/"},
      {"/repairs/workshop-inbox", "/repairs"},
      {"/appointments", "/"},
      {"/bookings", "/"},
      {"/products", "/"},
      {"/grns", "/"},
      {"/warranties", "/"},
      {"/locations", "/locations"},
      {"/stock-transfers", "/stock-transfers"},
      {"/customers", "/"},
      {"/vendors", "/"},
      {"/employees", "/employees"},
      {"/trash", "/"},
      {"/settings", "/"},
  };
  return table;
}

// Opens every page entry of the menu from home and goes back from it; returns
// the locations the entries opened. `backOverride` replaces a target of the
// table (a redirect of the user's gates).
QStringList walkTheMenu(DemoPosFlow& flow, const QMap<QString, QString>& backOverride = {}) {
  AppRouter& router = flow.root->router();
  router.go(QStringLiteral("/"));
  navigationWalkSettle(flow);
  NavigationMenuSections* menu = visibleMenu(flow);
  if (!menu) {
    ADD_FAILURE() << "no menu on home";
    return {};
  }
  QStringList labels;
  for (NavigationDrawerItem* item : pageEntries(*menu)) labels << item->label();

  QStringList landed;
  for (const QString& label : labels) {
    SCOPED_TRACE(label.toStdString());
    router.go(QStringLiteral("/"));
    navigationWalkSettle(flow);
    NavigationDrawerItem* item = entryNamed(flow, label);
    if (!item) {
      ADD_FAILURE() << "entry gone from the menu";
      continue;
    }
    visibleMenu(flow)->ensureWidgetVisible(item);
    QTest::mouseClick(item, Qt::LeftButton);
    // The point of sale's entry passes its loading screen first.
    testui::waitUntil([&] { return router.location() != QLatin1String("/pos"); }, 15000);
    navigationWalkSettle(flow);
    const QString at = router.location();
    landed << at;
    SCOPED_TRACE(at.toStdString());
    EXPECT_FALSE(onErrorPage(flow));
    // The point of sale's full-window pages: the sale screen and the held bills.
    if (at == QLatin1String("/pos/main")) {
      EXPECT_NE(flow.currentPage<PosScreen>(), nullptr);
    } else if (at == QLatin1String("/pos/history")) {
      // The sales history fills the window, as the sale screen does.
      EXPECT_NE(flow.currentPage<PosHistoryScreen>(), nullptr);
    } else if (at == QLatin1String("/pos/held-orders")) {
      EXPECT_NE(flow.currentPage<PosHeldOrdersScreen>(), nullptr);
    } else {
      expectInsideTheShell(flow);
    }
    if (!backTargets().contains(at)) {
      ADD_FAILURE() << "no expected back target for this page";
      continue;
    }
    const QString target = backOverride.value(at, backTargets().value(at));
    pressBack(flow, BackBy::altLeft);
    EXPECT_EQ(router.location(), target);
    EXPECT_FALSE(onErrorPage(flow));
    if (target == at) {
      // Nothing to go back to: the menu's home entry leads out.
      NavigationDrawerItem* home = entryNamed(flow, QStringLiteral("Home"));
      if (!home) {
        ADD_FAILURE() << "no home entry";
        continue;
      }
      QTest::mouseClick(home, Qt::LeftButton);
      navigationWalkSettle(flow);
      EXPECT_EQ(router.location(), QStringLiteral("/"));
    }
  }
  return landed;
}

// The bell of home's app bar opens the notifications inside the shell, with a
// back button; Escape goes back.
void bellAndBack(DemoPosFlow& flow) {
  AppRouter& router = flow.root->router();
  router.go(QStringLiteral("/"));
  navigationWalkSettle(flow);
  QAbstractButton* bell = nullptr;
  for (auto* button : flow.root->findChildren<QAbstractButton*>(QStringLiteral("notificationsBell"))) {
    if (button->isVisible()) bell = button;
  }
  ASSERT_NE(bell, nullptr);
  QTest::mouseClick(bell, Qt::LeftButton);
  testui::waitUntil(
      [&] { return router.location() == QLatin1String("/notifications") && BackNavigation::shownBackButton(router); },
      15000);
  EXPECT_EQ(router.location(), QStringLiteral("/notifications"));
  expectInsideTheShell(flow);
  EXPECT_NE(BackNavigation::shownBackButton(router), nullptr);
  pressBack(flow, BackBy::escape);
  EXPECT_EQ(router.location(), QStringLiteral("/"));
}

// From the sale screen: "Sales History" is pushed over it, and each back request
// returns to the sale screen.
void salesHistoryAndBack(DemoPosFlow& flow, BackBy how, const QString& screenshot = {}) {
  AppRouter& router = flow.root->router();
  ASSERT_EQ(router.location(), QStringLiteral("/pos/main"));
  PosScreen* sale = flow.currentPage<PosScreen>();
  ASSERT_NE(sale, nullptr);
  QToolButton* history = headerButton(sale, QStringLiteral("Sales History"));
  ASSERT_NE(history, nullptr);
  QTest::mouseClick(history, Qt::LeftButton);
  navigationWalkSettle(flow);
  EXPECT_EQ(router.location(), QStringLiteral("/pos/history"));
  EXPECT_NE(flow.currentPage<PosHistoryScreen>(), nullptr);
  // The pushed page builds its app bar as it comes up.
  QAbstractButton* back = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (back = BackNavigation::shownBackButton(router)) != nullptr; }, 5000));
  if (!screenshot.isEmpty()) {
    testui::saveRestingScreenshot(flow.root, screenshot + QStringLiteral("_wide"));
    const QSize wide = flow.root->size();
    flow.root->resize(420, 800);
    // The narrow app bar and its back button come with the layout pass.
    EXPECT_TRUE(testui::waitUntil([&] { return BackNavigation::shownBackButton(router) != nullptr; }, 10000));
    testui::saveRestingScreenshot(flow.root, screenshot + QStringLiteral("_narrow"));
    flow.root->resize(wide);
    navigationWalkSettle(flow);
  }
  pressBack(flow, how);
  EXPECT_EQ(router.location(), QStringLiteral("/pos/main"));
  EXPECT_NE(flow.currentPage<PosScreen>(), nullptr);
}

TEST(NavigationWalkTest, EveryMenuEntryAndHeaderActionOfTheOwnerHasAWayBack) {
  DemoPosFlow flow(QStringLiteral("walk-owner"));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  AppRouter& router = flow.root->router();

  // The sale screen's header.
  salesHistoryAndBack(flow, BackBy::escape);
  salesHistoryAndBack(flow, BackBy::mouse);
  salesHistoryAndBack(flow, BackBy::altLeft);
  PosScreen* sale = flow.currentPage<PosScreen>();
  ASSERT_NE(sale, nullptr);
  // The shift chip (a shift is open) pushes the cash drawer.
  auto* chip = sale->findChild<QAbstractButton*>(QStringLiteral("shiftChip"));
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(chip, Qt::LeftButton);
  navigationWalkSettle(flow);
  EXPECT_EQ(router.location(), QStringLiteral("/cash-drawer"));
  expectInsideTheShell(flow);
  pressBack(flow, BackBy::altLeft);
  EXPECT_EQ(router.location(), QStringLiteral("/pos/main"));
  // Settings replaces the sale screen; back from it is the dashboard.
  QToolButton* settings = headerButton(flow.currentPage<PosScreen>(), QStringLiteral("Settings"));
  ASSERT_NE(settings, nullptr);
  QTest::mouseClick(settings, Qt::LeftButton);
  navigationWalkSettle(flow);
  EXPECT_EQ(router.location(), QStringLiteral("/settings"));
  expectInsideTheShell(flow);
  pressBack(flow, BackBy::mouse);
  EXPECT_EQ(router.location(), QStringLiteral("/"));
  router.go(QStringLiteral("/pos"));
  ASSERT_TRUE(flow.at("/pos/main"));
  QToolButton* dashboard = headerButton(flow.currentPage<PosScreen>(), QStringLiteral("Back to Dashboard"));
  ASSERT_NE(dashboard, nullptr);
  QTest::mouseClick(dashboard, Qt::LeftButton);
  navigationWalkSettle(flow);
  EXPECT_EQ(router.location(), QStringLiteral("/"));

  bellAndBack(flow);
  const QStringList landed = walkTheMenu(flow);
  // The owner's menu reaches the point of sale's pages that were dead ends.
  for (const char* page : {"/pos/main", "/pos/history", "/pos/held-orders", "/cash-drawer/history", "/locations"}) {
    EXPECT_TRUE(landed.contains(QString::fromLatin1(page))) << page;
  }

  // Pictures of the sales history pushed from the sale screen, wide and narrow
  // (no notice over it by now), with its back button.
  router.go(QStringLiteral("/pos"));
  ASSERT_TRUE(flow.at("/pos/main"));
  salesHistoryAndBack(flow, BackBy::altLeft, QStringLiteral("navigation_sales_history"));
  // Opened from the menu on a narrow window: the app bar's menu button opens the drawer.
  flow.root->resize(420, 800);
  router.go(QStringLiteral("/cash-drawer/session-detail"));
  // The narrow form (and its app bar) comes with the layout pass after the resize.
  QToolButton* menuButton = nullptr;
  testui::waitUntil(
      [&] {
        for (auto* button : flow.root->findChildren<QToolButton*>(QStringLiteral("appBarMenu"))) {
          if (button->isVisible()) menuButton = button;
        }
        return menuButton != nullptr;
      },
      10000);
  ASSERT_NE(menuButton, nullptr);
  testui::saveRestingScreenshot(flow.root, QStringLiteral("navigation_unavailable_in_shell_menu_narrow"));
  QTest::mouseClick(menuButton, Qt::LeftButton);
  MainNavigationShell* shell = visibleShell(flow);
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(testui::waitUntil([&] { return shell->isDrawerOpen(); }));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("navigation_unavailable_in_shell_drawer_narrow"));
}

TEST(NavigationWalkTest, TheDemoCashierSellsAtMainBranchAndEveryEntryHasAWayBack) {
  DemoPosFlow flow(QStringLiteral("walk-cashier"));
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // Past the point-of-sale gates: the shift dialog, then the sale screen.
  flow.openPosStartingAShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  const auto starts = flow.backend.requestsTo("POST", "/api/v1/dashboard/drawer/shift/start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].json().toObject().value(QStringLiteral("locationId")).toString(), kMainBranch);
  EXPECT_EQ(starts[0].header("x-location-id"), kMainBranch);
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  testui::saveScreenshot(flow.root, QStringLiteral("flow_pos_main_cashier"));
  salesHistoryAndBack(flow, BackBy::escape);

  bellAndBack(flow);
  // Without the finance rights, back from the sales history ends on home.
  QStringList landed = walkTheMenu(flow, {{QStringLiteral("/pos/history"), QStringLiteral("/")}});
  landed.sort();
  QStringList expected{
      "/", "/pos/main", "/pos/history", "/pos/held-orders", "/cash-drawer/history", "/cash-drawer", "/settings"};
  expected.sort();
  EXPECT_EQ(landed, expected);
}

}  // namespace
