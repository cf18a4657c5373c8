#pragma once

// What the settings screens' tests share: the test back end, a secure store in a
// fresh folder of the test's own, and a screen on the router (its route and the
// routes beside it) in a themed window with the overlay host, the theme holder
// set to the window's theme. The test makes the container; the fixture opens it.

#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "support/notice_recorder.h"
#include "support/router_window.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_scope_core.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace settingstest {

class SettingsScreenFixture : public ::testing::Test {
 protected:
  // `shotPrefix` starts the name of each screenshot the test saves.
  explicit SettingsScreenFixture(QString shotPrefix) : m_shotPrefix(std::move(shotPrefix)) {
    testscope::useBackend(backend);
  }
  ~SettingsScreenFixture() override { close(); }

  // Drops the window, the router and the container (a test whose holders point
  // at its own members calls this in its destructor, before those go).
  void close() {
    AppToast::dismiss();
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }

  // A new window of the size on `location`, in the light or dark theme, shown.
  void openOn(const QString& location, RouteTable routes, QSize size, bool dark) {
    tasktest::awaitTask(container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
    RouterConfig config;
    config.initialLocation = location;
    config.navigatorKey = &appNavigatorKey;
    config.routes = std::move(routes);
    router = std::make_unique<AppRouter>(std::move(config));
    root = testui::routerWindow(*router, *container, size, dark);
    host = new OverlayHost(root.get());
    appOverlayHostKey.attach(host);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }

  // The window once the page has settled, saved under the prefix and the name.
  void shot(const QString& name) { testui::saveRestingScreenshot(root.get(), m_shotPrefix + name); }
  static QString toast() { return testui::toastText(); }

  TestBackend backend;
  QString folder = testenv::freshDir(QStringLiteral("secure"));
  std::shared_ptr<SecureStorageService> store = testscope::openSecureStore(folder);
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;

 private:
  QString m_shotPrefix;
};

}  // namespace settingstest
