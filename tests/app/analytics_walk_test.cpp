// End to end through the real root view and the demo back end, as a new user
// would go: the demo owner opens "Finance" on its analytics tab (this week's
// figures, invoices and payment methods), widens the period to 30 days, reads
// the leaderboards and the quotations, narrows the hub to Dilani Fernando from
// her card, follows the statement's "Expenses" on the profit-and-loss tab, and
// from the location page's analytics opens the branch's full report.

#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/analytics/presentation/screens/branch_analytics_screen.h"
#include "features/analytics/presentation/widgets/analytics_document_list.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/employee_data_tab.h"
#include "features/analytics/presentation/widgets/financials_tab.h"
#include "features/analytics/presentation/widgets/leaderboards_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_table_card.h"
#include "features/analytics/presentation/widgets/quotations_tab.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/locations/presentation/screens/location_detail_screen.h"
#include "features/locations/presentation/screens/locations_list_screen.h"
#include "features/locations/presentation/widgets/location_analytics_tab.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/tap_frame.h"
#include "pos_flow_support.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

namespace {

// The steps form one chain: each starts from the page the step before it left open. Pages and
// requests arrive through the event loop, so a step polls with waitUntil, and the polling lambda
// stores the widget it finds in a local for the next click. The waits are ASSERTs because the code
// after them dereferences those pointers.
TEST(AnalyticsWalkTest, TheOwnerReadsTheHubsPagesNarrowsToAnEmployeeAndOpensTheBranchReport) {
  posflow::DemoPosFlow flow(QStringLiteral("analytics-walk"));
  // The routes go in before the sign-in, so that the requests the pages send later already have an
  // answer.
  installLocationRoutes(flow.backend, flow.demo);
  installInvoiceRoutes(flow.backend, flow.demo);
  installQuotationRoutes(flow.backend, flow.demo);
  installAnalyticsRoutes(flow.backend, flow.demo);
  installChequeRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal failure inside a helper only leaves that helper, so the test has to stop itself here.
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Finance")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Finance")), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/analytics"));
  AnalyticsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // The page is looked up again on each poll. Its tab bar and inner pages must exist and the
        // veil must be off before the tabs are read or clicked.
        hub = flow.currentPage<AnalyticsScreen>();
        return hub && hub->outerTabBar() && !hub->innerPages().isEmpty() && !hub->isVeiled();
      },
      15000));
  EXPECT_EQ(hub->outerTabBar()->tabText(0), "Analytics Hub");
  // The expected dates come from the screen's own rule for the current Sri Lankan date, so the
  // test carries no fixed week that would go out of date.
  const auto [from, to] = AnalyticsScreen::resolvedDates(QStringLiteral("this_week"), std::nullopt,
                                                         TimeSyncService::instance().nowSriLanka().date());
  // Gives the newest recorded GET for a path, or an empty request while there is none, so a wait
  // can poll it before the first call has arrived.
  const auto lastGet = [&](const char* path) {
    const auto gets = flow.backend.requestsTo("GET", path);
    return gets.empty() ? RecordedRequest{} : gets.back();
  };
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // Each request is checked at one end of the week: the dashboard and the payment breakdown
        // by dateFrom, the invoices by dateTo.
        return lastGet("/api/v1/dashboard").param("dateFrom") == from &&
               lastGet("/api/v1/invoices").param("dateTo") == to &&
               lastGet("/api/v1/dashboard/drawer/payment-method-breakdown").param("dateFrom") == from;
      },
      15000));

  // Thirty days hold the demo documents.
  // (a filter bar drawn anew shows on the next turn of the event loop)
  AppFilterChip* thirty = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The hub is asked for its bar on each poll, because a redraw can replace the bar and a
    // pointer kept from before would then be stale.
    if (!hub->filterBar()) return false;
    for (AppFilterChip* chip : hub->filterBar()->findChildren<AppFilterChip*>()) {
      if (chip->text() == QLatin1String("30 Days")) thirty = chip;
    }
    return thirty != nullptr;
  }));
  QTest::mouseClick(thirty, Qt::LeftButton);
  // The period must have changed before the next tabs are opened, since the row counts expected
  // there are those of the thirty days.
  ASSERT_TRUE(testui::waitUntil([&] { return hub->selectedPeriod() == QLatin1String("last_30"); }));
  // Clicks the middle of an inner tab and reports whether the hub moved there. The click is
  // delivered before mouseClick returns, so no wait is needed. The indexes used are 0 for
  // Financials, 1 leaderboards, 2 quotations and 3 employees.
  const auto inner = [&](int index) {
    QTest::mouseClick(hub->innerTabBar(), Qt::LeftButton, {}, hub->innerTabBar()->tabRect(index).center());
    return hub->innerIndex() == index;
  };
  ASSERT_TRUE(inner(1));
  // The cast also checks the order of the pages: another type at this index gives null and fails
  // the next line.
  auto* leaderboards = dynamic_cast<LeaderboardsTab*>(hub->innerPages().at(1));
  ASSERT_NE(leaderboards, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return leaderboards->customerRows().size() >= 3; }, 15000));
  ASSERT_TRUE(inner(2));
  auto* quotations = dynamic_cast<QuotationsTab*>(hub->innerPages().at(2));
  ASSERT_NE(quotations, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return quotations->model()->recordCount() >= 3; }, 15000));
  testui::saveScreenshot(flow.root, QStringLiteral("analytics_walk_quotations"));

  // Dilani Fernando's card narrows the hub to her and goes back to Financials.
  ASSERT_TRUE(inner(3));
  auto* employees = dynamic_cast<EmployeeDataTab*>(hub->innerPages().at(3));
  ASSERT_NE(employees, nullptr);
  TapFrame* dilani = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // A card is recognised by the text of its child label, and the frame around that label is
        // what gets clicked.
        for (TapFrame* card : employees->cards()) {
          auto* name = card->findChild<QLabel*>(QStringLiteral("employeeName"));
          if (name && name->text() == QLatin1String("Dilani Fernando")) dilani = card;
        }
        return dilani != nullptr;
      },
      15000));
  QTest::mouseClick(dilani, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hub->employeeIndicator() != nullptr; }));
  EXPECT_EQ(hub->employeeIndicator()->text(), "Filtered by employee: Dilani Fernando");
  EXPECT_EQ(hub->innerIndex(), 0);
  // The indicator only shows the choice. The createdBy parameter of the latest invoice request
  // proves that the data is narrowed as well.
  ASSERT_TRUE(testui::waitUntil([&] { return lastGet("/api/v1/invoices").param("createdBy") == "e2"; }));
  auto* financials = dynamic_cast<FinancialsTab*>(hub->innerPages().at(0));
  ASSERT_NE(financials, nullptr);
  ASSERT_TRUE(
      testui::waitUntil([&] { return financials->isVisible() && financials->listState() == "content"; }, 15000));
  testui::saveScreenshot(flow.root, QStringLiteral("analytics_walk_financials_dilani"));

  // Profit & Loss: the statement's "Expenses" opens the expenses of the period.
  QTest::mouseClick(hub->outerTabBar(), Qt::LeftButton, {}, hub->outerTabBar()->tabRect(1).center());
  PLTableCard* statement = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // The statement is fetched anew on each poll and tested for null before its line is asked
        // for. The "Expenses" line must exist, because the steps below use it unchecked.
        statement = hub->plTab()->statement();
        return hub->plTab()->bodyState() == "content" && statement && statement->line(QStringLiteral("Expenses"));
      },
      15000));
  // The row may lie below the visible part of the list, so it is scrolled into view before the
  // click.
  hub->plTab()->list()->ensureWidgetVisible(statement->line(QStringLiteral("Expenses")));
  QTest::mouseClick(statement->line(QStringLiteral("Expenses")), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.root->router().location().startsWith(QLatin1String("/expenses?")); }));
  // The wait accepts any query; this line also requires dateFrom to come first, so the period has
  // travelled with the link.
  EXPECT_TRUE(flow.root->router().location().startsWith(QLatin1String("/expenses?dateFrom=")));

  // "Locations & Branches", "Main Branch", its analytics, "Full Report".
  ASSERT_TRUE(
      testui::waitUntil([&] { return posflow::entryNamed(flow, QStringLiteral("Locations & Branches")) != nullptr; }));
  QTest::mouseClick(posflow::entryNamed(flow, QStringLiteral("Locations & Branches")), Qt::LeftButton);
  LocationsListScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        list = flow.currentPage<LocationsListScreen>();
        return list && !flow.container->read(locationsProvider).state().locations.isEmpty();
      },
      15000));
  // Holds a copy of the location, so that its id can still be compared at the end of the test,
  // whatever happens to the provider's list meanwhile.
  std::optional<LocationModel> main;
  for (const LocationModel& l : flow.container->read(locationsProvider).state().locations) {
    if (l.name == QLatin1String("Main Branch")) main = l;
  }
  ASSERT_TRUE(main);
  // The list's "view" action is called directly here, not through a click.
  list->runAction(QStringLiteral("view"), *main);
  LocationDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        detail = flow.currentPage<LocationDetailScreen>();
        return detail && detail->view() == LocationDetailScreen::View::main;
      },
      15000));
  detail->selectTab(1);
  QPushButton* full = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // The analytics tab may not be there on the first polls after selectTab, so null means try
        // again.
        if (!detail->analyticsTab()) return false;
        for (QPushButton* b : detail->analyticsTab()->findChildren<QPushButton*>()) {
          // Matched by its beginning, so text after "Full Report" on the button does not matter.
          if (b->text().startsWith(QLatin1String("Full Report"))) full = b;
        }
        return full != nullptr;
      },
      15000));
  QTest::mouseClick(full, Qt::LeftButton);
  BranchAnalyticsScreen* branch = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        branch = flow.currentPage<BranchAnalyticsScreen>();
        // The content is searched only once the state is "content"; the name label must also be
        // visible, so that the screenshot shows the loaded report.
        if (!branch || branch->states()->stateName() != "content") return false;
        auto* name = branch->content()->findChild<QLabel*>(QStringLiteral("branchName"));
        return name && name->isVisible();
      },
      15000));
  // The id in the path ties the report to the branch picked from the list, where the label's
  // presence alone would not.
  EXPECT_EQ(flow.root->router().location(), "/analytics/branch/" + main->id);
  testui::saveScreenshot(flow.root, QStringLiteral("analytics_walk_branch"));
}

}  // namespace
