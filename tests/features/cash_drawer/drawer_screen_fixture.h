#pragma once

// The cash drawer page as the running app shows it: the real shell route with
// the dashboard branch's route table, the real drawer holder and branch context
// over the demo back end (business, locations, drawer), a signed-in user of the
// role the test picks, the overlay host and toasts. Tests script the drawer's
// day replies where they need a particular day.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"

#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "support/dev_backend/demo_store.h"
#include "support/fake_plugins.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"
#include "wiring/routes/shell_route.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace drawerscreen {

inline const QString kMain = QStringLiteral("64c000000000000000000001");
inline const QString kWarehouse = QStringLiteral("64c000000000000000000002");

inline UserModel user(const QString& role) {
  UserModel u;
  u.id = QStringLiteral("64a000000000000000000001");
  u.fullName = QStringLiteral("Demo Owner");
  u.email = QStringLiteral("demo@kavori.app");
  u.role = role;
  u.businessId = QStringLiteral("64b000000000000000000001");
  if (role == QLatin1String("employee")) {
    u.id = QStringLiteral("64a000000000000000000006");
    u.fullName = QStringLiteral("Kasun Silva");
    u.email = QStringLiteral("cashier@kavori.app");
    u.branchId = kMain;
    u.allowedBranchIds = {kMain};
    u.permissions = QJsonObject{{"cash_drawer", true}, {"module_cash_drawer", true}};
  }
  return u;
}

class DrawerScreenTest : public ::testing::Test {
 protected:
  DrawerScreenTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
  }
  ~DrawerScreenTest() override { stop(); }

  void start(const QString& role = QStringLiteral("business_owner"), int width = 1440, int height = 900,
             bool dark = false) {
    stop();
    auto store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    (void)prefs->setLastSelectedBranchId(kMain);
    auto registry = std::make_shared<PluginRegistry>();
    printing = std::make_shared<FakePrinting>();
    registry->add(PrintingApi::kRegistrarName, printing);
    const AuthState auth{.user = user(role), .status = AuthStatus::authenticated};
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(multiBranch)),
        activeLocationFromBranchContext(),
    });
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    container->read(branchContextProvider);
    // The branch context settles on the remembered branch before the page loads.
    testui::waitUntil([&] { return !container->read(branchContextProvider).state().isLoading; }, 8000);
    if (allBranches) QCoro::waitFor(container->read(branchContextProvider).switchToAllBranches());
    backend.clearRequests();
    RouterConfig config;
    config.initialLocation = QStringLiteral("/cash-drawer");
    config.routes.push_back(getShellRoute());
    config.navigatorKey = &appNavigatorKey;
    router = std::make_unique<AppRouter>(std::move(config));
    root = std::make_unique<QWidget>();
    root->resize(width, height);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = router->createView(*container, root.get());
    layout->addWidget(view);
    host = new OverlayHost(view);
    appOverlayHostKey.attach(host);
    root->show();
    settle();
  }
  void stop() {
    appOverlayHostKey.attach(nullptr);
    root.reset();
    router.reset();
    container.reset();
    host = nullptr;
    QApplication::processEvents();
  }
  void settle(int ms = 50) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }

  CashDrawerScreen* screen() const { return testui::findOnPage<CashDrawerScreen>(router->currentPage()); }
  CashDrawerTab* tab() const { return screen() ? screen()->tab() : nullptr; }
  bool loaded() {
    return testui::waitUntil(
        [&] {
          return tab() && tab()->shownState() == QLatin1String("content") &&
                 container->read(drawerProvider).state().status == DrawerStatus::loaded;
        },
        10000);
  }
  QWidget* shownText(const QString& text) const { return testui::shownText(router->currentPage(), text); }
  bool waitForText(const QString& text, int ms = 8000) {
    return testui::waitUntil([&] { return shownText(text) != nullptr; }, ms);
  }
  template <class T>
  T* overlay() const {
    return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
  }
  static QString toast() { return AppToast::current() ? AppToast::current()->message() : QString(); }
  void shot(const QString& name) {
    settle(200);
    testui::saveScreenshot(root.get(), name);
  }
  std::vector<RecordedRequest> gets(const std::string& path) const { return backend.requestsTo("GET", path); }

  // The day the drawer answers with, for every date and branch.
  void serveDay(const QJsonObject& day) {
    backend.onJson("GET", "/api/v1/dashboard/drawer/today", 200, QJsonObject{{"data", day}});
  }
  void serveSummaries(const QJsonArray& summaries) {
    backend.onJson("GET", "/api/v1/dashboard/drawer/branches-summary", 200, QJsonObject{{"data", summaries}});
  }

  bool multiBranch = true;
  // The print jobs the page handed to the system print dialog.
  std::shared_ptr<FakePrinting> printing;
  bool allBranches = false;
  DemoStore demo;
  TestBackend backend;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

}  // namespace drawerscreen
