#pragma once

// The location screens as the running app shows them: the real shell route with
// the dashboard branch's route table, the real holders and branch context over
// the demo back end's routes, a signed-in owner, a recording snack-bar host and
// a fake URL launcher.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/locations/data/models/location_model.h"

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

namespace locationstest {

inline const QString kMain = QStringLiteral("64c000000000000000000001");
inline const QString kWarehouse = QStringLiteral("64c000000000000000000002");
inline const QString kWorkshop = QStringLiteral("64c000000000000000000003");

inline AuthState owner() {
  UserModel user;
  user.id = QStringLiteral("64a000000000000000000001");
  user.fullName = QStringLiteral("Demo Owner");
  user.role = QStringLiteral("business_owner");
  user.businessId = QStringLiteral("64b000000000000000000001");
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

class RecordingSnackBars : public SnackBarHost {
 public:
  void showSnackBar(const SnackBar& bar) override { shown.push_back(bar); }
  std::vector<SnackBar> shown;
};

class LocationsScreenTest : public ::testing::Test {
 protected:
  LocationsScreenTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
  }
  ~LocationsScreenTest() override { stop(); }

  void start(int width = 1280, int height = 860, bool dark = false) {
    stop();
    auto store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir(QStringLiteral("secure"))));
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    // The owner worked in the main branch last time.
    if (!rememberedBranch.isEmpty()) (void)prefs->setLastSelectedBranchId(rememberedBranch);
    auto registry = std::make_shared<PluginRegistry>();
    launcher = std::make_shared<FakeUrlLaunching>();
    registry->add(UrlLaunchingApi::kRegistrarName, launcher);
    const AuthState auth = owner();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        pluginRegistryProvider.overrideWithValue(registry),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(true)),
        activeLocationOverride ? *activeLocationOverride : activeLocationFromBranchContext(),
    });
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    RouterConfig config;
    config.initialLocation = QStringLiteral("/locations");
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
    scaffoldMessengerKey.attach(&snacks);
    // The branch context follows the session and the location list.
    container->read(branchContextProvider);
    root->show();
    settle();
  }
  void stop() {
    scaffoldMessengerKey.detach(&snacks);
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

  std::vector<RecordedRequest> gets(const std::string& path) const { return backend.requestsTo("GET", path); }

  void shot(const QString& name) {
    settle(150);
    testui::saveScreenshot(root.get(), name);
  }

  QString rememberedBranch = kMain;
  // Replaces the binding of the active branch to the branch context.
  std::optional<Override> activeLocationOverride;
  DemoStore demo;
  TestBackend backend;
  RecordingSnackBars snacks;
  std::shared_ptr<FakeUrlLaunching> launcher;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
};

}  // namespace locationstest
