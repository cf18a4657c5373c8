#pragma once

// The catalogue screens as the running app shows them: the real shell route with
// its route tables, the real holders over the demo back end's catalogue, a
// signed-in owner and a fresh point-of-sale store.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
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
#include "session/providers/feature_gates.h"
#include "support/dev_backend/demo_store.h"
#include "support/task_result.h"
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

namespace cataloguetest {

inline AuthState owner() {
  UserModel user;
  user.id = QStringLiteral("64a000000000000000000001");
  user.fullName = QStringLiteral("Demo Owner");
  user.role = QStringLiteral("business_owner");
  user.businessId = QStringLiteral("64b000000000000000000001");
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

class CatalogueScreenTest : public ::testing::Test {
 protected:
  CatalogueScreenTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
  }
  ~CatalogueScreenTest() override { stop(); }

  void start(const QString& location, int width = 1280, int height = 860, bool dark = false) {
    stop();
    auto store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    hive = tasktest::awaitTask(PosHiveService::init(testenv::makeDir(QStringLiteral("catalogue-pos"))),
                               "opening the POS store");
    const AuthState auth = signedIn;
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(std::make_shared<PluginRegistry>()),
        posHiveProvider.overrideWithValue(hive),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(false)),
    });
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    RouterConfig config;
    config.initialLocation = location;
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
    appOverlayHostKey.attach(new OverlayHost(view));
    root->show();
    settle();
  }
  void stop() {
    AppToast::dismiss();
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }

  void settle(int ms = 50) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QTest::qWait(ms);
  }

  // Pushes the location as a tap in the app does.
  void push(const QString& location) {
    runDetached(
        [](AppRouter* r, QString to) -> QCoro::Task<> {
          QCoro::Task<std::any> pageDone = r->push(std::move(to));
          co_await std::move(pageDone);
        }(router.get(), location),
        "test.push");
    settle();
  }

  template <class T>
  T* page() const {
    return testui::findOnPage<T>(router ? router->currentPage() : nullptr);
  }

  // A visible label or button of the page on screen whose text is exactly this.
  QWidget* shownText(const QString& text) const { return testui::shownText(router->currentPage(), text); }
  bool waitForText(const QString& text, int ms = 8000) {
    return testui::waitUntil([&] { return shownText(text) != nullptr; }, ms);
  }
  QString toastText() const { return AppToast::current() ? AppToast::current()->message() : QString(); }

  void shot(const QString& name) {
    settle(150);
    testui::saveScreenshot(root.get(), name);
  }

  // Who is signed in when the app starts.
  AuthState signedIn = owner();
  DemoStore demo;
  TestBackend backend;
  std::shared_ptr<PosHiveService> hive;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
};

}  // namespace cataloguetest
