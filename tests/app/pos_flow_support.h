#pragma once

// What the point of sale's end-to-end tests share: the demo back end on
// 127.0.0.1, the real root view over a container of the test's own, and the
// steps every such test starts with (the demo owner signs in, opens "/pos" and
// starts a shift with the float the dialog is given).

#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_pos_items.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "support/dev_backend/demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace posflow {

class DemoPosFlow {
 public:
  // `adjust` changes the seeded demo data before the routes serve it.
  // `extra` adds values to the root scope (the bindings start-up makes).
  // `moreRoutes` adds routes to the back end before the app starts.
  // `lockOfferMade`: the home page's app-lock offer counts as made already.
  explicit DemoPosFlow(const QString& storeFolder, const std::function<void(DemoStore&)>& adjust = {},
                       std::vector<Override> extra = {}, const std::function<void(TestBackend&)>& moreRoutes = {},
                       bool lockOfferMade = true) {
    seedDemoStore(demo);
    if (adjust) adjust(demo);
    installCoreRoutes(backend, demo);
    installAuthRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    sales = installPosRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installSupportRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
    installNotificationRoutes(backend, demo);
    installSearchRoutes(backend, demo);
    installTrashRoutes(backend, demo);
    if (moreRoutes) moreRoutes(backend);
    testscope::useBackend(backend, /*forStartUp=*/true);
    store = testscope::secureStore();
    hive = testscope::openPosStore(testenv::makeDir(storeFolder));
    // The home page's app-lock offer counts as made: the walks go on past home
    // without a sheet over it (the dashboard's own tests look at the offer).
    if (lockOfferMade) QCoro::waitFor(store->saveAppLockPrompted());
    // Bound as start-up binds them, the splash quicker (the walks go past it;
    // its own pace is the auth flow's to look at); a test's own bindings come
    // last and win.
    extra.insert(extra.begin(), splashPacingProvider.overrideWithValue(std::make_shared<SplashPacing>(
                                    SplashPacing{.step = std::chrono::milliseconds(1), .handOver = {}})));
    container = testscope::rootContainer(store, hive, std::move(extra));
    root = new TessaroApp(*container, &firstView);
    root->resize(1366, 768);
    root->show();
  }
  ~DemoPosFlow() {
    delete root;
    QApplication::processEvents();
    container.reset();
  }
  DemoPosFlow(const DemoPosFlow&) = delete;
  DemoPosFlow& operator=(const DemoPosFlow&) = delete;

  [[nodiscard]] bool at(const char* location) const {
    const QString want = QString::fromLatin1(location);
    return testui::waitUntil([&] { return root->router().location() == want; }, 15000);
  }

  // The page on top of the router, or the widget of that type inside it.
  template <class T>
  [[nodiscard]] T* currentPage() const {
    QWidget* page = root->router().currentPage();
    if (auto* s = dynamic_cast<T*>(page)) return s;
    return page ? page->findChild<T*>() : nullptr;
  }

  // The account signs in on the sign-in page; home ("/") is then on screen.
  void signIn(const QString& email, const QString& password) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
    ASSERT_TRUE(at("/welcome"));
    root->router().go(QStringLiteral("/login"));
    LoginScreen* login = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] { return (login = currentPage<LoginScreen>()) != nullptr; }));
    login->identifierField()->lineEdit()->setFocus();
    QTest::keyClicks(login->identifierField()->lineEdit(), email);
    login->passwordField()->lineEdit()->setFocus();
    QTest::keyClicks(login->passwordField()->lineEdit(), password);
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
    ASSERT_TRUE(at("/")) << root->router().location().toStdString();
  }

  // Opens "/pos" with no shift open for the branch: the loading screen asks for
  // the opening float, and the sale screen is then on top.
  void openPosStartingAShift(const QString& openingFloat) {
    root->router().go(QStringLiteral("/pos"));
    ShiftStartDialogState* dialog = nullptr;
    ASSERT_TRUE(testui::waitUntil(
        [&] {
          OverlayHost* host = OverlayHost::of(root);
          dialog = host ? dynamic_cast<ShiftStartDialogState*>(host->topContent()) : nullptr;
          return dialog != nullptr;
        },
        15000))
        << root->router().location().toStdString();
    dialog->totalField()->selectAll();
    QTest::keyClicks(dialog->totalField(), openingFloat);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(at("/pos/main"));
  }

  // The demo owner signs in, opens the point of sale and starts a shift with
  // `openingFloat`; the sale screen is then on top.
  void openPosWithShift(const QString& openingFloat) {
    signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
    if (::testing::Test::HasFatalFailure()) return;
    // The demo owner has no open shift: the loading screen asks for the opening float.
    openPosStartingAShift(openingFloat);
  }

  DemoStore demo;
  TestBackend backend;
  std::unique_ptr<PosSalesServer> sales;
  std::shared_ptr<SecureStorageService> store;
  std::shared_ptr<PosHiveService> hive;
  std::unique_ptr<ProviderContainer> container;
  QWidget firstView;
  TessaroApp* root = nullptr;
};

// The shell on screen (a replaced shell may still wait for its deletion).
inline MainNavigationShell* visibleShell(const DemoPosFlow& flow) {
  for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
    auto* shell = dynamic_cast<MainNavigationShell*>(w);
    if (shell && shell->isVisible()) return shell;
  }
  return nullptr;
}

inline NavigationMenuSections* visibleMenu(const DemoPosFlow& flow) {
  MainNavigationShell* shell = visibleShell(flow);
  return shell && shell->sidebar() ? shell->sidebar()->menu() : nullptr;
}

// Every entry of the menu that opens a page, the point-of-sale group's included.
inline QList<NavigationDrawerItem*> pageEntries(const NavigationMenuSections& menu) {
  QList<NavigationDrawerItem*> out = menu.entries();
  if (NavigationPosItems* pos = menu.posItems()) out += pos->subEntries();
  return out;
}

// The sidebar's entry of that label, or null.
inline NavigationDrawerItem* entryNamed(const DemoPosFlow& flow, const QString& label) {
  NavigationMenuSections* menu = visibleMenu(flow);
  if (!menu) return nullptr;
  for (NavigationDrawerItem* item : pageEntries(*menu)) {
    if (item->label() == label) return item;
  }
  return nullptr;
}

}  // namespace posflow
