// The router over the real session, language and business profile holders: a
// real ApiClient against the test back end, a real secure store over an injected
// key, the real refresh signal and the real redirect; the pages are test pages.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/routes/route_test_pages.h"
#include "core/services/localization_notifier.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/global_keys.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"
#include "wiring/route_guards.h"
#include "wiring/router_refresh_notifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using routetest::shownText;

// Built like routerProvider, over the test pages.
const Provider<AppRouter> testPagesRouterProvider("testPagesRouterProvider", [](Ref& ref) {
  RouterConfig config;
  config.initialLocation = QStringLiteral("/splash");
  config.routes = routetest::sampleTable();
  config.refreshListenable = std::make_shared<RouterRefreshNotifier>(ref);
  const Ref reader = ref;
  config.redirect = [reader](const RouteState& state) { return handleAppRedirect(state, reader); };
  return std::make_shared<AppRouter>(std::move(config));
});

// The refresh signal alone, to count what it tells.
const Provider<RouterRefreshNotifier> refreshSignalProvider("refreshSignalProvider", [](Ref& ref) {
  return std::make_shared<RouterRefreshNotifier>(ref);
});

class RouterSessionTest : public ::testing::Test {
 protected:
  RouterSessionTest() {
    testscope::useBackend(backend);
    store = testscope::secureStore();
    backend.onJson("GET", "/api/v1/business/:id", 200,
                   QJsonObject{{"data", QJsonObject{{"_id", "b1"},
                                                    {"businessName", "Perera Stores"},
                                                    {"modules", QJsonObject{{"module_reports", true}}}}}});
    backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"success", true}});
  }

  // A stored owner session, so the start-up check ends signed in.
  void storeOwnerSession() { testscope::storeSession(*store); }

  void makeContainer() { container = testscope::Bindings().secureStore(store).container(); }

  AppRouter& showRouter(const Provider<AppRouter>& provider) {
    AppRouter& router = container->read(provider);
    view = router.createView(*container);
    view->resize(900, 600);
    view->show();
    return router;
  }

  // Waits for the stored session to be restored, then loads the profile as the
  // navigation shell does when a signed-in user reaches it.
  bool signInWithBusiness() {
    if (!testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::authenticated; })) {
      return false;
    }
    QCoro::waitFor(container->read(businessProvider).loadCachedBusiness(QStringLiteral("b1")));
    return container->read(businessProvider).state().business.has_value();
  }

  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  QPointer<QWidget> view;
};

TEST_F(RouterSessionTest, SigningOutOnADeepPageLandsOnWelcomeThroughTheRefreshAlone) {
  storeOwnerSession();
  makeContainer();
  AppRouter& router = showRouter(testPagesRouterProvider);
  // The first location is "/splash" whatever the session state.
  EXPECT_EQ(router.location(), "/splash");
  ASSERT_TRUE(signInWithBusiness());
  EXPECT_EQ(router.location(), "/splash");

  router.go("/");
  router.currentShell()->goBranch(1);
  router.push("/invoices/i1");
  router.currentShell()->goBranch(2);
  router.push("/reports/view/sales");
  EXPECT_EQ(shownText(router), "/reports/view/sales reportKey=sales");

  // The business switches reports off: the refresh moves the user off the page.
  BusinessModel changed = *container->read(businessProvider).state().business;
  changed.modules = QJsonObject{{"module_reports", false}};
  container->read(businessProvider).updateBusinessState(changed);
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == "/"; }));
  // The other branches kept their stacks.
  EXPECT_EQ(router.currentShell()->branchLocations(1), QStringList({"/documents", "/invoices/i1"}));

  router.currentShell()->goBranch(1);
  EXPECT_EQ(shownText(router), "/invoices/i1 id=i1");

  // Sign-out: no navigation by any page, the refresh alone moves the user.
  QCoro::waitFor(container->read(authProvider).logout());
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == "/welcome"; }));
  EXPECT_EQ(router.rootLocations(), QStringList({"/welcome"}));
  EXPECT_EQ(router.currentShell(), nullptr);
  EXPECT_EQ(shownText(router), "/welcome");
  EXPECT_TRUE(router.currentPage()->isVisible());
  testui::saveScreenshot(view, "router_after_sign_out");

  // Signed out, a typed protected address leads to the welcome page too.
  router.go("/invoices/i1");
  EXPECT_EQ(router.location(), "/welcome");
}

TEST_F(RouterSessionTest, RefreshSignalTellsOncePerNewStateOfEachHolder) {
  makeContainer();
  auto& signal = container->read(refreshSignalProvider);
  int refreshes = 0;
  signal.addListener([&] { ++refreshes; });
  // No call when it starts, although creating it created the three holders.
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(container->exists(authProvider));
  EXPECT_TRUE(container->exists(localizationProvider));
  EXPECT_TRUE(container->exists(businessProvider));

  int states = 0;
  auto a = container->listen(authProvider, [&] { ++states; });
  auto l = container->listen(localizationProvider, [&] { ++states; });
  auto b = container->listen(businessProvider, [&] { ++states; });

  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::unauthenticated; }));
  const int beforeSignOut = refreshes;
  QCoro::waitFor(container->read(authProvider).logout());
  const int afterSession = refreshes;
  EXPECT_GT(afterSession, beforeSignOut);

  QCoro::waitFor(container->read(localizationProvider).changeLanguage(QStringLiteral("si")));
  const int afterLanguage = refreshes;
  EXPECT_GT(afterLanguage, afterSession);

  BusinessModel profile;
  profile.id = QStringLiteral("b1");
  container->read(businessProvider).updateBusinessState(profile);
  EXPECT_GT(refreshes, afterLanguage);

  testui::runFor(100);
  EXPECT_EQ(refreshes, states);
}

TEST_F(RouterSessionTest, ApplicationRouterIsMadeOnceAndNamesUnmatchedLocations) {
  storeOwnerSession();
  makeContainer();
  AppRouter& router = showRouter(routerProvider);
  EXPECT_EQ(&container->read(routerProvider), &router);
  EXPECT_EQ(router.location(), "/splash");
  EXPECT_TRUE(container->exists(authProvider));
  EXPECT_TRUE(container->exists(localizationProvider));
  EXPECT_TRUE(container->exists(businessProvider));
  // Its view is the root navigator's overlay host.
  EXPECT_EQ(appNavigatorKey.overlayHost(), view.data());

  ASSERT_TRUE(signInWithBusiness());
  router.go("/nope");
  auto* text = router.currentPage()->findChild<QLabel*>("routerErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Error: Matched Location /nope not found");
  // "/business-overview" has no page: its own redirect leads on to "/analytics".
  router.go("/business-overview");
  EXPECT_EQ(router.location(), "/analytics");
  EXPECT_EQ(container->buildCount(routerProvider), 1);
}

}  // namespace
