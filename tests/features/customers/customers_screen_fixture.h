#pragma once

// The customer screens as the running app shows them: the real shell route and
// route tables, the real holders over the demo back end's routes (the seeded
// customers included) and a signed-in owner.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/customers/presentation/providers/customer_provider.h"

#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "support/dev_backend/demo_store.h"
#include "support/fake_plugins.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"
#include "wiring/routes/shell_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace customerstest {

inline AuthState owner(std::optional<QJsonObject> permissions = std::nullopt) {
  UserModel user;
  user.id = QStringLiteral("64a000000000000000000001");
  user.fullName = QStringLiteral("Demo Owner");
  user.role = QStringLiteral("business_owner");
  user.businessId = QStringLiteral("64b000000000000000000001");
  user.permissions = std::move(permissions);
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

class CustomersScreenTest : public ::testing::Test {
 protected:
  CustomersScreenTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
  }
  ~CustomersScreenTest() override { stop(); }

  void start(const QString& location = QStringLiteral("/customers"), int width = 1440, int height = 900,
             bool dark = false) {
    stop();
    auto store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    auto registry = std::make_shared<PluginRegistry>();
    const AuthState auth = session;
    std::vector<Override> overrides{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(true)),
    };
    overrides.insert(overrides.end(), extraOverrides.begin(), extraOverrides.end());
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    if (beforeView) beforeView(*container);
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    RouterConfig config;
    config.initialLocation = location;
    config.routes.push_back(shellRoute());
    for (const AppRoute& route : extraRoutes) config.routes.push_back(route);
    config.navigatorKey = &appNavigatorKey;
    router = std::make_unique<AppRouter>(std::move(config));
    root = std::make_unique<QWidget>();
    root->resize(width, height);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    auto* layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = router->createView(*container, root.get());
    layout->addWidget(view);
    appOverlayHostKey.attach(new OverlayHost(view));
    container->read(branchContextProvider);
    root->show();
    settle();
  }
  void stop() {
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }

  void settle(int ms = 50) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }

  template <class T>
  T* page() const {
    return testui::findOnPage<T>(router ? router->currentPage() : nullptr);
  }

  // A visible label (or button) of the page on screen whose text is exactly this.
  QWidget* shownText(const QString& text) const { return testui::shownText(router->currentPage(), text); }
  bool waitForText(const QString& text, int ms = 8000) {
    return testui::waitUntil([&] { return shownText(text) != nullptr; }, ms);
  }
  std::vector<RecordedRequest> customerGets() const { return backend.requestsTo("GET", "/api/v1/customers"); }

  void shot(const QString& name) {
    settle(200);
    testui::saveScreenshot(root.get(), name);
  }

  AuthState session = owner();
  std::function<void(ProviderContainer&)> beforeView;  // runs on each new container
  // The shell and the routes beside it; a test may build its own table.
  std::function<ShellRoute()> shellRoute = &getShellRoute;
  std::vector<AppRoute> extraRoutes;
  std::vector<Override> extraOverrides;  // bound in each new container too
  DemoStore demo;
  TestBackend backend;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
};

}  // namespace customerstest
