// The dashboard and analytics branches' route tables: their rows in order, where
// a sample location of each lands (down to the screen or the page naming the
// screen not built yet), the route-level redirects, and the router's answer for
// links over the application's own table.

#include "wiring/routes/dashboard_routes.h"

#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/locations/presentation/screens/location_detail_screen.h"
#include "features/locations/presentation/screens/location_form_screen.h"
#include "features/navigation/presentation/screens/unavailable_screen_page.h"
#include "features/notifications/presentation/screens/notification_error_page.h"

#include "core/routes/app_router.h"
#include "core/routes/route_matcher.h"
#include "wiring/routes/analytics_routes.h"
#include "wiring/routes/pos_routes.h"
#include "wiring/routes/shell_route.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The dashboard branch in matching order. The two handover rows come with the
// cash drawer's handover screens.
const char* const kDashboardOrder[] = {
    "/",
    "/search",
    "/admin/pending",
    "/notifications",
    "/business-overview",
    "/employees",
    "/employees/create",
    "/employees/edit/:id",
    "/locations",
    "/locations/create",
    "/locations/edit/:id",
    "/locations/:id",
    "/stock-transfers",
    "/stock-transfers/create",
    "/stock-transfers/:id",
    "/stock-transfers/:id/receive",
    "/cash-drawer",
    "/cash-drawer/history",
    "/cash-drawer/owner-handovers",
    "/cash-drawer/session-detail",
    "/cash-accounts/safe",
    "/cash-accounts/banks",
    "/cash-accounts/banks/:id/transactions",
    "/cash-drawer/handover",
    "/cash-drawer/handover/acknowledge",
    "/reports/trial-balance",
    "/error",
};
// Matches the two /cash-drawer/handover rows but not /cash-drawer/owner-handovers. Only rows
// matched here may be absent from the branch.
bool comesWithItsScreen(const QString& path) { return path.startsWith(QLatin1String("/cash-drawer/handover")); }

// Order decides which row answers a location: /locations/create has to stand before
// /locations/:id, which could otherwise take "create" as an id. Each expected path is looked up in
// the real table and must lie further down than the one before, so a new row is checked only once
// it is in the list.
TEST(DashboardRoutes, TheBranchHoldsItsRowsInOrder) {
  const RouteList routes = getDashboardBranchRoutes();
  QStringList paths;
  for (const AppRoute& r : routes) paths << r.path;
  // Starts below 0 so that the first row may sit at index 0.
  qsizetype last = -1;
  for (const char* want : kDashboardOrder) {
    const QString path = QString::fromLatin1(want);
    const qsizetype at = paths.indexOf(path);
    // An absent row leaves the last position as it was, and the continue keeps the index -1 away
    // from routes[at] below.
    if (at < 0) {
      EXPECT_TRUE(comesWithItsScreen(path)) << want << " is missing";
      continue;
    }
    EXPECT_GT(at, last) << want << " is out of order";
    last = at;
    // Every row builds a page, except the one that only redirects.
    EXPECT_EQ(!routes[at].builder, path == QLatin1String("/business-overview")) << want;
  }
  const RouteList analytics = getAnalyticsBranchRoutes();
  // The size checks stop the test before the indexing. The child path has no leading slash because
  // it continues its parent: together they answer /reports/view/<key>.
  ASSERT_EQ(analytics.size(), 2U);
  EXPECT_EQ(analytics[0].path, QStringLiteral("/analytics"));
  EXPECT_EQ(analytics[1].path, QStringLiteral("/reports"));
  ASSERT_EQ(analytics[1].routes.size(), 1U);
  EXPECT_EQ(analytics[1].routes[0].path, QStringLiteral("view/:reportKey"));
}

// Holds the shell route twice: in a router, which applies redirects and has the POS routes as
// well, and in a bare table that is matched directly. Tests of rows and pages use the table, tests
// of links the router.
class BranchRoutesTest : public ::testing::Test {
 protected:
  BranchRoutesTest() {
    RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    config.routes.push_back(getShellRoute());
    for (AppRoute& r : getPosRoutes()) config.routes.push_back(std::move(r));
    router = std::make_unique<AppRouter>(std::move(config));
    // Fetched a second time because the first one now belongs to the router's configuration.
    table.push_back(getShellRoute());
  }

  // The page the location's row builds (after no redirect).
  std::unique_ptr<QWidget> build(const QString& location) {
    // Goes straight to the matched row's builder, so redirects play no part; a location that only
    // redirects has no builder and must not be passed. The page is given the fixture's container
    // and router, so it should be gone before they are.
    const RouteMatch m = routing::match(table, location);
    if (!m.found()) return nullptr;
    return std::unique_ptr<QWidget>(m.leaf().route->builder(PageContext{m.leaf().state, container, *router}));
  }

  ProviderContainer container;
  std::unique_ptr<AppRouter> router;
  RouteTable table;
};

TEST_F(BranchRoutesTest, EveryLocationReachesItsRowAndItsPage) {
  struct Row {
    const char* location;
    const char* pattern;
    int branch;
    const char* page;  // the name on the not-available page; null: a built screen
  };
  // The pattern is the leaf's own path: /reports/view/sales-summary ends at the child row
  // view/:reportKey, not at a joined path. A query such as ?tab=pnl takes no part in the match.
  // Branch 0 is the dashboard, 2 is analytics.
  const Row rows[] = {
      {"/search", "/search", 0, nullptr},
      {"/notifications", "/notifications", 0, nullptr},
      {"/employees/edit/e1", "/employees/edit/:id", 0, nullptr},
      {"/locations/create", "/locations/create", 0, nullptr},
      {"/locations/edit/l1", "/locations/edit/:id", 0, nullptr},
      {"/locations/l1", "/locations/:id", 0, nullptr},
      {"/stock-transfers/create?fromLocationId=l1", "/stock-transfers/create", 0, nullptr},
      {"/stock-transfers/t1", "/stock-transfers/:id", 0, nullptr},
      {"/stock-transfers/t1/receive", "/stock-transfers/:id/receive", 0, nullptr},
      {"/cash-drawer/owner-handovers", "/cash-drawer/owner-handovers", 0, nullptr},
      {"/cash-drawer/session-detail?shiftId=s1", "/cash-drawer/session-detail", 0, nullptr},
      {"/cash-accounts/banks", "/cash-accounts/banks", 0, nullptr},
      {"/cash-accounts/banks/b1/transactions", "/cash-accounts/banks/:id/transactions", 0, nullptr},
      {"/reports/trial-balance", "/reports/trial-balance", 0, nullptr},
      {"/error", "/error", 0, nullptr},
      {"/analytics?tab=pnl", "/analytics", 2, nullptr},
      {"/reports", "/reports", 2, nullptr},
      {"/reports/view/sales-summary", "view/:reportKey", 2, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.location);
    const RouteMatch m = routing::match(table, QString::fromLatin1(row.location));
    // The leaf() calls below need a match, so a location without one ends the test here.
    ASSERT_TRUE(m.found());
    EXPECT_EQ(m.branchIndex, row.branch);
    EXPECT_EQ(m.leaf().route->path, QString::fromLatin1(row.pattern));
    EXPECT_EQ(m.leaf().route->unavailable, row.page != nullptr);
    if (!row.page) continue;
    std::unique_ptr<QWidget> page = build(QString::fromLatin1(row.location));
    auto* unavailable = dynamic_cast<UnavailableScreenPage*>(page.get());
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->screenName(), QString::fromUtf8(row.page));
  }
  // Literal paths win over the parameter path of the same stem.
  EXPECT_NE(dynamic_cast<LocationFormScreen*>(build(QStringLiteral("/locations/create")).get()), nullptr);
  // The temporary page lives until the end of the statement, long enough for the cast. A null
  // page, from a location without a match, fails the check as well.
  EXPECT_NE(dynamic_cast<LocationDetailScreen*>(build(QStringLiteral("/locations/l9")).get()), nullptr);
  EXPECT_NE(dynamic_cast<NotificationErrorPage*>(build(QStringLiteral("/error")).get()), nullptr);
}

TEST_F(BranchRoutesTest, TheDrawerTabOfTheFinanceHubAndTheBusinessOverviewRedirect) {
  struct Case {
    const char* asked;
    const char* shown;
  };
  // One router serves the four cases, so each go() starts where the last one ended. The drawer tab
  // leaves the hub and drops its query, while the pnl tab or none stays as asked.
  for (const Case& c : {Case{"/analytics?tab=drawer", "/cash-drawer"}, Case{"/analytics?tab=pnl", "/analytics?tab=pnl"},
                        Case{"/analytics", "/analytics"}, Case{"/business-overview", "/analytics"}}) {
    router->go(QString::fromLatin1(c.asked));
    EXPECT_EQ(router->location(), QString::fromLatin1(c.shown)) << c.asked;
  }
}

TEST_F(BranchRoutesTest, LinksToScreensNotBuiltYetShowNoScreen) {
  struct Case {
    const char* location;
    bool noScreen;
  };
  // A location that redirects is judged by where it leads: /business-overview has no builder of
  // its own, yet counts as showing a screen.
  const Case cases[] = {
      {"/", false},
      {"/customers", false},
      {"/customers/create", false},
      {"/locations/create", false},
      {"/pos", false},
      {"/error", false},
      {"/cash-drawer", false},
      {"/analytics?tab=drawer", false},      // on to the cash drawer
      {"/documents?tab=invoices", false},    // the documents hub
      {"/documents?tab=quotations", false},  // the hub on its quotation tab
      {"/products", false},
      {"/analytics", false},
      {"/business-overview", false},  // on to the finance hub
      {"/reports/view/sales", false},
      {"/invoices/create", false},
      {"/quotations/create", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(router->showsNoScreen(QString::fromLatin1(c.location)), c.noScreen) << c.location;
}

}  // namespace
