#include "core/routes/app_router.h"

#include "core/providers/provider.h"
#include "core/routes/router_error_page.h"
#include "core/utils/global_keys.h"
#include "route_test_pages.h"
#include "support/widget_fixture.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using routetest::shownText;

// A change signal the tests fire by hand, standing in for the holders the real
// refresh signal follows.
class ManualSignal : public Listenable {
 public:
  void fire() { notifyListeners(); }
};

class AppRouterTest : public ::testing::Test {
 protected:
  // Builds the router over the sample table; the redirect sends a signed-out user
  // to "/welcome" from anywhere but "/splash", "/welcome" and "/login", and keeps
  // everyone off "/analytics" while analyticsAllowed is false.
  void makeRouter(QString initial = QStringLiteral("/splash")) {
    RouterConfig config;
    config.initialLocation = initial;
    config.routes = routetest::sampleTable();
    config.refreshListenable = refresh;
    config.navigatorKey = &navigatorKey;
    config.redirect = [this](const RouteState& s) -> std::optional<QString> {
      ++redirectCalls;
      redirectSeen << s.uri;
      const QString loc = s.matchedLocation;
      if (loc == "/splash") return std::nullopt;
      if (!signedIn) {
        if (loc == "/welcome" || loc == "/login") return std::nullopt;
        return QStringLiteral("/welcome");
      }
      if (loc.startsWith("/analytics") && !analyticsAllowed) return QStringLiteral("/");
      if (loopy && loc == "/search") return QStringLiteral("/settings");
      if (loopy && loc == "/settings") return QStringLiteral("/search");
      return std::nullopt;
    };
    router = std::make_unique<AppRouter>(std::move(config));
    view = router->createView(container);
    view->resize(800, 600);
    view->show();
  }

  // The shell's branch stacks, one text per branch.
  QStringList stacks() const {
    QStringList out;
    BranchShell* shell = router->currentShell();
    if (!shell) return out;
    for (int i = 0; i < shell->branchCount(); ++i) out << shell->branchLocations(i).join(",");
    return out;
  }

  ProviderContainer container;
  std::shared_ptr<ManualSignal> refresh = std::make_shared<ManualSignal>();
  NavigatorKey navigatorKey;
  std::unique_ptr<AppRouter> router;
  QPointer<QWidget> view;
  bool signedIn = true;
  bool analyticsAllowed = true;
  bool loopy = false;
  int redirectCalls = 0;
  QStringList redirectSeen;
};

TEST_F(AppRouterTest, StartsOnTheInitialLocationAndShowsUnmatchedOnesAsErrors) {
  signedIn = false;
  makeRouter();
  EXPECT_EQ(router->location(), "/splash");
  EXPECT_EQ(shownText(*router), "/splash");
  EXPECT_TRUE(router->currentPage()->isVisible());
  // The router's view is the overlay host of the root navigator.
  EXPECT_EQ(navigatorKey.overlayHost(), view.data());

  signedIn = true;
  router->go("/nope?x=1");
  auto* text = router->currentPage()->findChild<QLabel*>("routerErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Error: Matched Location /nope not found");
  EXPECT_TRUE(text->isVisible());
  testui::saveScreenshot(view, "router_error_page");

  // The redirect ran before the match: a signed-out user never sees the error page.
  signedIn = false;
  router->go("/nope");
  EXPECT_EQ(router->location(), "/welcome");
}

TEST_F(AppRouterTest, EachBranchKeepsItsStackAcrossBranchSwitches) {
  makeRouter("/");
  ASSERT_NE(router->currentShell(), nullptr);
  QPointer<QWidget> frame = view->findChild<QWidget*>("testShell");
  ASSERT_TRUE(frame);

  router->push("/search");
  QPointer<QWidget> searchPage = router->currentPage();
  EXPECT_EQ(shownText(*router), "/search");

  BranchShell* shell = router->currentShell();
  shell->goBranch(1);  // documents, never shown: built at its initial location
  EXPECT_EQ(router->location(), "/documents");
  router->push("/invoices/42");
  QPointer<QWidget> invoicePage = router->currentPage();
  EXPECT_EQ(stacks(), QStringList({"/,/search", "/documents,/invoices/42", "", ""}));

  shell->goBranch(0);
  EXPECT_EQ(shell->currentIndex(), 0);
  EXPECT_EQ(router->location(), "/search");
  EXPECT_EQ(router->currentPage(), searchPage.data());  // the same page, not a new one
  EXPECT_TRUE(searchPage->isVisible());
  EXPECT_FALSE(invoicePage->isVisible());

  shell->goBranch(1);
  EXPECT_EQ(router->currentPage(), invoicePage.data());
  EXPECT_EQ(shownText(*router), "/invoices/42 id=42");
  // The shell frame was built once and stays while the user moves inside it.
  EXPECT_EQ(view->findChild<QWidget*>("testShell"), frame.data());

  // Switching with a reset goes to the branch's initial location.
  shell->goBranch(1, true);
  EXPECT_EQ(stacks(), QStringList({"/,/search", "/documents", "", ""}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(invoicePage);  // the dropped page is gone

  // go() to a branch location resets only that branch's stack.
  router->go("/settings");
  EXPECT_EQ(stacks(), QStringList({"/,/search", "/documents", "", "/settings"}));
  router->go("/");
  EXPECT_EQ(stacks(), QStringList({"/", "/documents", "", "/settings"}));

  // Leaving the shell for a full-window page ends it; coming back makes a new one
  // whose branches start afresh.
  router->go("/pos");
  EXPECT_EQ(router->currentShell(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(frame);
  router->go("/documents");
  EXPECT_EQ(stacks(), QStringList({"", "/documents", "", ""}));
}

// Awaits a pushed page's result the way a screen does.
QCoro::Task<> pushAndRecord(AppRouter* router, QString location, std::any extra, std::any* out, bool* done) {
  *out = co_await router->push(location, extra);
  *done = true;
}

TEST_F(AppRouterTest, PushedPageResultReachesTheAwaitingCaller) {
  makeRouter("/documents");
  std::any result;
  bool done = false;
  auto task = pushAndRecord(router.get(), "/customers/create", QString("preset"), &result, &done);
  // Pushed at once, in the settings branch, with the object handed over.
  EXPECT_EQ(shownText(*router), "/customers/create extra=preset");
  EXPECT_EQ(router->currentShell()->currentIndex(), 3);
  EXPECT_FALSE(done);

  ASSERT_TRUE(router->pop(QString("created customer")));
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  ASSERT_NE(std::any_cast<QString>(&result), nullptr);
  EXPECT_EQ(std::any_cast<QString>(result), "created customer");
  // Popping a page pushed from another branch shows that branch again.
  EXPECT_EQ(router->location(), "/documents");
  EXPECT_EQ(router->currentShell()->currentIndex(), 1);

  // A page removed by another navigation completes without a result, so the
  // caller never hangs.
  done = false;
  auto second = pushAndRecord(router.get(), "/invoices/7", {}, &result, &done);
  router->go("/documents");
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  EXPECT_FALSE(result.has_value());

  // A replaced page hands its caller the result of the page that replaced it.
  done = false;
  auto third = pushAndRecord(router.get(), "/search", {}, &result, &done);
  router->replace("/locations/create");
  EXPECT_EQ(shownText(*router), "/locations/create");
  EXPECT_FALSE(done);
  router->pop(true);
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  ASSERT_NE(std::any_cast<bool>(&result), nullptr);
  EXPECT_TRUE(std::any_cast<bool>(result));
  EXPECT_EQ(router->location(), "/documents");
  EXPECT_FALSE(router->canPop());
  EXPECT_FALSE(router->pop());
}

TEST_F(AppRouterTest, RebuildingBuildsEachPageAgainAndKeepsStacksResultsAndWhatTheUserTyped) {
  makeRouter("/");
  router->push("/search");
  QPointer<QWidget> searchPage = router->currentPage();
  // A page with a field the user typed into.
  router->currentShell()->goBranch(1);
  QPointer<QWidget> documentsPage = router->currentPage();
  auto* field = new QLineEdit(documentsPage);
  QTest::keyClicks(field, QStringLiteral("draft"));
  // A page that redraws itself.
  router->currentShell()->goBranch(3);
  QPointer<QWidget> settingsPage = router->currentPage();
  AppRouter::keepWhenRebuilt(settingsPage);
  // A pushed page whose result is awaited, on screen.
  std::any result;
  bool done = false;
  auto task = pushAndRecord(router.get(), "/customers/create", {}, &result, &done);
  QPointer<QWidget> createPage = router->currentPage();
  QPointer<QWidget> frame = view->findChild<QWidget*>("testShell");
  const QStringList before = stacks();

  router->rebuildPages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(stacks(), before);
  EXPECT_EQ(router->location(), "/customers/create");
  EXPECT_FALSE(createPage);
  EXPECT_FALSE(searchPage);
  EXPECT_FALSE(frame);
  ASSERT_NE(router->currentPage(), nullptr);
  EXPECT_TRUE(router->currentPage()->isVisible());
  EXPECT_EQ(shownText(*router), "/customers/create");
  EXPECT_NE(view->findChild<QWidget*>("testShell"), nullptr);
  EXPECT_TRUE(settingsPage);
  EXPECT_TRUE(documentsPage);
  EXPECT_EQ(field->text(), "draft");
  // The kept pages live on in the new frame.
  router->currentShell()->goBranch(1);
  EXPECT_EQ(router->currentPage(), documentsPage.data());
  EXPECT_TRUE(documentsPage->isVisible());
  router->currentShell()->goBranch(0);
  EXPECT_EQ(shownText(*router), "/search");

  // Whoever awaits the rebuilt page still gets its result.
  router->currentShell()->goBranch(3);
  ASSERT_TRUE(router->pop(QString("paid")));
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  ASSERT_NE(std::any_cast<QString>(&result), nullptr);
  EXPECT_EQ(std::any_cast<QString>(result), "paid");
  EXPECT_EQ(router->currentPage(), settingsPage.data());
}

TEST_F(AppRouterTest, BranchPagePushedFromAFullWindowPageComesWithItsOwnShell) {
  makeRouter("/");
  router->go("/pos");
  std::any result;
  bool done = false;
  auto task = pushAndRecord(router.get(), "/customers/create", {}, &result, &done);
  EXPECT_EQ(router->rootLocations(), QStringList({"/pos", "shell:/customers/create"}));
  ASSERT_NE(router->currentShell(), nullptr);
  EXPECT_TRUE(router->currentPage()->isVisible());
  router->pop(42);
  ASSERT_TRUE(testui::waitUntil([&] { return done; }));
  EXPECT_EQ(std::any_cast<int>(result), 42);
  EXPECT_EQ(router->rootLocations(), QStringList({"/pos"}));
  EXPECT_TRUE(router->currentPage()->isVisible());
}

TEST_F(AppRouterTest, NavigationObjectIsLostOnARedirect) {
  makeRouter("/");
  router->go("/invoices/1", QString("record"));
  EXPECT_EQ(shownText(*router), "/invoices/1 id=1 extra=record");

  signedIn = false;
  router->go("/invoices/1", QString("record"));
  EXPECT_EQ(router->location(), "/welcome");
  EXPECT_FALSE(router->state().hasExtra());
  EXPECT_EQ(shownText(*router), "/welcome");
}

TEST_F(AppRouterTest, RouteRedirectsRunAfterTheGlobalOneAndPassItAgain) {
  makeRouter("/");
  router->go("/analytics?tab=drawer");
  EXPECT_EQ(router->location(), "/cash-drawer");
  router->go("/analytics?tab=pl");
  EXPECT_EQ(shownText(*router), "/analytics ?tab=pl");

  // "/business-overview" never shows a page of its own; its target passes the
  // global redirect again.
  router->go("/business-overview");
  EXPECT_EQ(router->location(), "/analytics");
  analyticsAllowed = false;
  redirectSeen.clear();
  router->go("/business-overview");
  EXPECT_EQ(redirectSeen, QStringList({"/business-overview", "/analytics", "/"}));
  EXPECT_EQ(router->location(), "/");

  // Redirects that go round end on the error page instead of hanging.
  loopy = true;
  router->go("/search");
  auto* text = router->currentPage()->findChild<QLabel*>("routerErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Error: redirect loop detected /search => /settings => /search");
}

TEST_F(AppRouterTest, RefreshSignalAloneMovesTheUserOffADeepPage) {
  makeRouter("/");
  router->push("/search");
  router->currentShell()->goBranch(2);
  router->push("/reports/view/sales");
  EXPECT_EQ(shownText(*router), "/reports/view/sales reportKey=sales");

  // Nothing changed: a refresh leaves the stacks as they are.
  const QStringList before = stacks();
  refresh->fire();
  testui::runFor(50);
  EXPECT_EQ(stacks(), before);

  // Several changes in one turn make one re-run of the redirect.
  signedIn = false;
  const int callsBefore = redirectCalls;
  refresh->fire();
  refresh->fire();
  refresh->fire();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/welcome"; }));
  EXPECT_EQ(redirectCalls - callsBefore, 2);  // the page on screen, then "/welcome"
  EXPECT_EQ(router->currentShell(), nullptr);
  EXPECT_EQ(router->rootLocations(), QStringList({"/welcome"}));
  EXPECT_TRUE(router->currentPage()->isVisible());
}

TEST_F(AppRouterTest, BackRequestAsksTheShellBeforeItsPageGoes) {
  makeRouter("/settings");
  int asked = 0;
  router->currentShell()->setPopGuard([&] {
    ++asked;
    router->currentShell()->goBranch(0);
    return false;
  });
  router->push("/customers/create");
  // A branch page with one below it goes back in its branch without asking.
  EXPECT_TRUE(router->maybePop());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(router->location(), "/settings");
  // At the bottom of the branch the guard decides (here: to the dashboard).
  EXPECT_FALSE(router->maybePop());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(router->location(), "/");
}

TEST_F(AppRouterTest, PageLocationIsReadFromAnyWidgetOnThePage) {
  makeRouter("/");
  router->go("/locations/abc?tab=stock");
  QWidget* page = router->currentPage();
  auto* inner = new QLabel(page);
  EXPECT_EQ(AppRouter::pathOf(inner), "/locations/abc");
  EXPECT_EQ(AppRouter::of(inner), router.get());

  QWidget stray;
  EXPECT_THROW(AppRouter::pathOf(&stray), std::logic_error);
  EXPECT_EQ(AppRouter::of(&stray), nullptr);
}

// Whether a link opens a screen: the routes' own redirects are followed (never
// the global one), a row marked unavailable, an unmatched location and a
// redirect loop open none.
TEST(AppRouterLinks, ShowsNoScreenFollowsTheRoutesOwnRedirectsToTheRowsMark) {
  AppRoute parked = routetest::page(QStringLiteral("/parked"), {routetest::page(QStringLiteral("inside"))});
  parked.unavailable = true;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  config.routes.emplace_back(routetest::page(QStringLiteral("/")));
  config.routes.emplace_back(routetest::page(QStringLiteral("/built/:id")));
  config.routes.emplace_back(parked);
  config.routes.emplace_back(routetest::redirecting(QStringLiteral("/to-built"), [](const RouteState&) {
    return std::optional<QString>(QStringLiteral("/built/7"));
  }));
  config.routes.emplace_back(routetest::redirecting(QStringLiteral("/to-parked"), [](const RouteState& s) {
    return s.queryParameter(QStringLiteral("tab")) == QLatin1String("p") ? std::optional<QString>("/parked")
                                                                         : std::nullopt;
  }));
  config.routes.emplace_back(routetest::redirecting(
      QStringLiteral("/ping"), [](const RouteState&) { return std::optional<QString>(QStringLiteral("/pong")); }));
  config.routes.emplace_back(routetest::redirecting(
      QStringLiteral("/pong"), [](const RouteState&) { return std::optional<QString>(QStringLiteral("/ping")); }));
  // The global redirect keeps everyone off "/built": links ignore it.
  config.redirect = [](const RouteState& s) -> std::optional<QString> {
    return s.matchedLocation.startsWith(QLatin1String("/built")) ? std::optional<QString>("/") : std::nullopt;
  };
  const AppRouter router(std::move(config));
  const struct {
    const char* location;
    bool noScreen;
  } cases[] = {
      {"/", false},      {"/built/3?x=1", false},   {"/to-built", false},       {"/to-parked", false},
      {"/parked", true}, {"/parked/inside", false}, {"/to-parked?tab=p", true}, {"/nowhere", true},
      {"/ping", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(router.showsNoScreen(QString::fromLatin1(c.location)), c.noScreen) << c.location;
}

// A page that takes a new query of its own route in place: it counts what it
// was told.
class QueryTakingPage : public QLabel, public RouteQueryReceiver {
 public:
  explicit QueryTakingPage(const RouteState& state) : QLabel(routetest::describe(state)) {}
  void takeRouteState(const RouteState& state) override {
    setText(routetest::describe(state));
    ++told;
  }
  int told = 0;
};

TEST(AppRouterQueries, ARouteThatKeepsItsPageTakesANewQueryInPlaceOthersAreBuiltAgain) {
  AppRoute hub(QStringLiteral("/hub"), [](const PageContext& c) -> QWidget* { return new QueryTakingPage(c.state); });
  hub.keepsPageOnNewQuery = true;
  RouteTable table;
  table.emplace_back(ShellRoute{{ShellBranch{{hub, routetest::page(QStringLiteral("/hub/item"))}, {}},
                                 ShellBranch{{routetest::page(QStringLiteral("/list"))}, {}}},
                                {}});
  RouterConfig config;
  config.initialLocation = QStringLiteral("/hub?tab=a");
  config.routes = std::move(table);
  AppRouter router(std::move(config));
  ProviderContainer container;
  std::unique_ptr<QWidget> view(router.createView(container));
  view->show();

  QPointer<QWidget> first = router.currentPage();
  ASSERT_NE(dynamic_cast<QueryTakingPage*>(first.data()), nullptr);
  QCoro::Task<std::any> pushed = router.push(QStringLiteral("/hub/item"));
  // A link with another query keeps the page (the pushed one goes) and hands it
  // the new location.
  router.go(QStringLiteral("/hub?tab=b&status=paid"));
  ASSERT_EQ(router.currentPage(), first.data());
  auto* page = dynamic_cast<QueryTakingPage*>(first.data());
  EXPECT_EQ(page->told, 1);
  EXPECT_EQ(page->text(), QStringLiteral("/hub ?tab=b ?status=paid"));
  // The same location tells it nothing new.
  router.go(QStringLiteral("/hub?tab=b&status=paid"));
  EXPECT_EQ(page->told, 1);

  // Without the flag a new query builds the page again.
  router.go(QStringLiteral("/list?x=1"));
  QPointer<QWidget> list = router.currentPage();
  router.go(QStringLiteral("/list?x=2"));
  QCoreApplication::processEvents();
  EXPECT_NE(router.currentPage(), list.data());
}

}  // namespace
