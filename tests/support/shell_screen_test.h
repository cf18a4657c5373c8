#pragma once

// A feature's screens as the running app shows them, for the screen tests to
// derive from: the real shell route with its route tables in a themed window,
// the real holders over the test back end (the demo back end's records and
// routes where the fixture serves them: serveDemo()), a secure store and
// preferences of the test's own, an empty plug-in registry, a session holder
// signed in as the test says, the overlay host, and optionally a recording
// snack-bar host. Each open() makes a new scope and window; the test's settings
// below apply to it.
// Header-only: a test program that uses it links kavori_app_wiring, and
// kavori_demo_backend when it serves the demo.

#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/clock.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "support/dev_backend/demo_store.h"
#include "support/notice_recorder.h"
#include "support/router_window.h"
#include "support/test_backend.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"
#include "wiring/routes/shell_route.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace testscope {

class ShellScreenTest : public ::testing::Test {
 protected:
  ShellScreenTest() { useBackend(backend); }
  ~ShellScreenTest() override { stop(); }

  // The demo back end's records (seeded) behind the core and business routes; a
  // fixture that serves them calls this first, then installs the rest.
  void serveDemo() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
  }

  // A new scope and window on `location`.
  void open(const QString& location, QSize size, bool dark = false) {
    stop();
    auto prefs = freshPreferences();
    if (!rememberedBranch.isEmpty()) (void)prefs->setLastSelectedBranchId(rememberedBranch);
    container =
        Bindings()
            .preferences(prefs)
            .secureStore(secureStore())
            .plugins(std::make_shared<PluginRegistry>())
            .signedIn(session)
            .multiBranch(multiBranch)
            .add(clock ? std::vector<Override>{clockProvider.overrideWithValue(clock)} : std::vector<Override>{})
            .add(extraOverrides)
            .container();
    if (beforeView) beforeView(*container);
    if (dark) QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
    if (afterTheme) afterTheme(*container);
    RouterConfig config;
    config.initialLocation = location;
    config.routes.push_back(shellRoute());
    for (const AppRoute& route : extraRoutes) config.routes.push_back(route);
    config.navigatorKey = &appNavigatorKey;
    router = std::make_unique<AppRouter>(std::move(config));
    QWidget* view = nullptr;
    root = testui::routerWindow(*router, *container, size, dark, &view);
    host = new OverlayHost(view);
    appOverlayHostKey.attach(host);
    if (recordSnackBars) snacks.attachTo(scaffoldMessengerKey);
    // The branch context follows the session and the location list.
    if (followBranches) container->read(branchContextProvider);
    root->show();
    settle();
  }
  void stop() {
    AppToast::dismiss();
    appOverlayHostKey.attach(nullptr);
    snacks.detach();
    root.reset();
    router.reset();
    container.reset();
    host = nullptr;
    QApplication::processEvents();
  }

  // Lets the window come to rest: what is posted is delivered and what moves
  // has stopped.
  void settle() { testui::waitForRest(root.get(), 1000); }
  // Keeps the event loop running for `ms`, whatever happens meanwhile.
  void settle(int ms) {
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
  template <class T>
  T* overlay() const {
    return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
  }

  // A visible label (or button) of the page on screen whose text is exactly this.
  QWidget* shownText(const QString& text) const { return testui::shownText(router->currentPage(), text); }
  bool waitForText(const QString& text, int ms = 8000) {
    return testui::waitUntil([&] { return shownText(text) != nullptr; }, ms);
  }
  std::vector<RecordedRequest> gets(const std::string& path) const { return backend.requestsTo("GET", path); }

  // The window once at rest, saved under the name.
  void shot(const QString& name) { testui::saveRestingScreenshot(root.get(), name); }

  // The settings of the next open().
  AuthState session = signedIn(demoUser());
  bool multiBranch = true;
  // The branch the preferences remember from last time; none when empty.
  QString rememberedBranch;
  // Whether the branch context is read once the view is up.
  bool followBranches = true;
  // Whether `snacks` is the root snack-bar host.
  bool recordSnackBars = false;
  // The clock of each new container (a test's ManualClock); the steady one when null.
  std::shared_ptr<Clock> clock;
  // Bound in each new container too, after the fixture's own.
  std::vector<Override> extraOverrides;
  // Run on each new container: before the theme is set, and after it.
  std::function<void(ProviderContainer&)> beforeView;
  std::function<void(ProviderContainer&)> afterTheme;
  // The shell and the routes beside it; a test may build its own table.
  std::function<ShellRoute()> shellRoute = &getShellRoute;
  std::vector<AppRoute> extraRoutes;

  DemoStore demo;
  TestBackend backend;
  testui::SnackBarRecorder snacks;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

}  // namespace testscope
