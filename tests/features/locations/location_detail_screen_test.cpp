// The location page and its tabs as the router shows them, against the demo
// back end.

#include "features/locations/presentation/screens/location_detail_screen.h"

#include "features/locations/presentation/providers/location_detail_provider.h"
#include "features/locations/presentation/widgets/location_analytics_tab.h"
#include "features/locations/presentation/widgets/location_stock_table.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_data_table.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/toast_card.h"
#include "locations_screen_fixture.h"
#include "session/providers/active_branch_id.h"
#include "support/held_reply.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include <atomic>
#include <memory>

namespace {

using namespace locationstest;

// Fixture shared by the page tests: each test scripts the back end if it needs to, calls start(),
// then open() to route to one location, and waits with mainView() before touching tabs. Afterwards
// it checks what is on screen and which requests the back end recorded.
class LocationDetailScreenTest : public LocationsScreenTest {
 protected:
  // Looked up afresh on each call and null while the page is not shown, so tests that go straight
  // on assert it first.
  LocationDetailScreen* detail() const { return page<LocationDetailScreen>(); }
  void open(const QString& id) {
    router->go(QStringLiteral("/locations/") + id);
    settle();
  }
  // Waits for the record to be loaded. The null check matters because the first polls may run
  // before the page exists.
  bool mainView() {
    return testui::waitUntil([&] { return detail() && detail()->view() == LocationDetailScreen::View::main; });
  }
  // Clicks the first visible chip with exactly this text. It returns right after settle() because
  // the click may rebuild the chips, and the pointers collected by findChildren must not be used
  // after that. A missing chip is recorded as a failure, but the test runs on.
  void clickChip(QWidget* within, const QString& text) {
    for (AppFilterChip* c : within->findChildren<AppFilterChip*>()) {
      if (c->text() == text && c->isVisible()) {
        QTest::mouseClick(c, Qt::LeftButton);
        settle();
        return;
      }
    }
    ADD_FAILURE() << "no chip " << text.toStdString();
  }
  // Returns a snapshot by value, so a test that waits for a new request has to call this again in
  // each poll.
  std::vector<RecordedRequest> stockGets(const QString& id) const {
    return backend.requestsTo("GET", "/api/v1/locations/" + id.toStdString() + "/stock");
  }
  // The reply is scripted before syncTime() asks for it, and the call blocks until the sync is
  // over. Swapped, the service would take over whatever time the back end gave before.
  void setServerTime(const char* instant) {
    backend.onJson("GET", "/api/v1/auth/time", 200, QJsonObject{{"data", QJsonObject{{"serverTime", instant}}}});
    QCoro::waitFor(TimeSyncService::instance().syncTime());
  }
};

TEST_F(LocationDetailScreenTest, ByPathTheLoadingViewThenThePageWithTheLowStockCountOfAllLines) {
  auto loading = ReplyGate::make();
  // Answers with the demo record but ties the reply to the gate, so the page stays in its loading
  // view until the test opens it. An id with no record falls through to an ungated 404.
  backend.on("GET", "/api/v1/locations/:id", [this, loading](const RecordedRequest& request) {
    // The demo data is shared with the back end's other handlers, hence the lock for the whole
    // search.
    std::scoped_lock lock(demo.mutex);
    for (const QJsonValue& l : demo.locations) {
      if (l.toObject().value("_id").toString() != QString::fromStdString(request.pathParams.at("id"))) continue;
      ScriptedResponse r = ScriptedResponse::data(l);
      r.gate = loading;
      return r;
    }
    return ScriptedResponse::message(404, QStringLiteral("Location not found"));
  });
  start(1280, 900);
  open(kMain);
  ASSERT_NE(detail(), nullptr);
  // Cannot race with the reply: the gate is still closed, so the record has not arrived.
  EXPECT_EQ(detail()->view(), LocationDetailScreen::View::loading);
  EXPECT_NE(shownText(QStringLiteral("Branch Details")), nullptr);
  EXPECT_NE(WidgetLookup::find<ProgressRing>(detail()), nullptr);
  shot(QStringLiteral("location_detail_loading"));

  loading->open();
  ASSERT_TRUE(mainView());
  EXPECT_NE(shownText(QStringLiteral("Main Branch")), nullptr);
  // The low-stock figure counts every low line of the location from one small page.
  bool counted = false;
  // The tab's own list asks the same path, and the order of the two requests is not part of the
  // contract, so any one match is enough.
  for (const RecordedRequest& r : stockGets(kMain)) {
    counted = counted || r.query == "page=1&limit=1&lowStock=true";
  }
  EXPECT_TRUE(counted);
  // The count comes with a reply of its own, which may land after the main view is already up, so
  // it is awaited separately.
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(locationDetailProvider(kMain)).state().lowStockCount == 1; }));
  settle();
  EXPECT_NE(shownText(QStringLiteral("Requires restocking")), nullptr);
  EXPECT_EQ(detail()->tabBar()->tabText(2), QStringLiteral("Stock (5)"));
  shot(QStringLiteral("location_detail_overview_wide"));

  // The phone opens the telephone link with the blanks removed.
  auto* phone = qobject_cast<QPushButton*>(shownText(QStringLiteral("011 234 5678")));
  // Null both when the number is not shown and when it is shown by something other than a button,
  // so this also proves that it can be clicked.
  ASSERT_NE(phone, nullptr);
  QTest::mouseClick(phone, Qt::LeftButton);
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_EQ(launcher->launched[0], "tel:0112345678");

  // The low-stock filter of the tab changes the list, never the figure.
  detail()->selectTab(2);
  settle();
  clickChip(detail()->stockTable(), QStringLiteral("Out of Stock"));
  // The tab label follows the filtered list and drops from 5 to 2, while lowStockCount below stays
  // at 1. A count taken from the loaded lines would change with the filter.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->tabBar()->tabText(2) == QStringLiteral("Stock (2)"); }));
  settle();
  EXPECT_EQ(container->read(locationDetailProvider(kMain)).state().lowStockCount, 1);
}

TEST_F(LocationDetailScreenTest, AnUnknownIdByPathEndsInTheErrorViewAndRetries) {
  start(1280, 900);
  open(QStringLiteral("missing"));
  ASSERT_TRUE(waitForText(QStringLiteral("Location not found")));
  EXPECT_EQ(detail()->view(), LocationDetailScreen::View::error);
  EXPECT_NE(shownText(QStringLiteral("Location Details")), nullptr);
  auto* retry = qobject_cast<AppButton*>(shownText(QStringLiteral("Retry")));
  ASSERT_NE(retry, nullptr);
  shot(QStringLiteral("location_detail_error"));
  // Counted before the click, so the check measures the retry alone, however many requests the
  // first load made.
  const size_t before = backend.requestsTo("GET", "/api/v1/locations/missing").size();
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_TRUE(
      testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/locations/missing").size() == before + 1; }));
}

TEST_F(LocationDetailScreenTest, StockSearchReachesTheBackEndOnceAfterTheLastKeyAndBadgesRead) {
  start(1280, 900);
  open(kMain);
  ASSERT_TRUE(mainView());
  detail()->selectTab(2);
  // The table is null until the tab has been built, so the poll tests the pointer before asking
  // what it shows.
  ASSERT_TRUE(
      testui::waitUntil([&] { return detail()->stockTable() && detail()->stockTable()->shownContent() == "rows"; }));
  LocationStockTable* table = detail()->stockTable();
  EXPECT_TRUE(testui::waitUntil([&] { return table->showsTable(); }));
  // Lines in the back end's order: cable, charger, case, rice, protector.
  const QAbstractItemModel* cells = table->dataTable()->tableView()->model();
  // Reads the model behind the table, not painted pixels; the role picks the main text by default,
  // or the second line of a cell.
  const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
    return cells->index(row, column).data(role).toString();
  };
  // One line for each kind of badge: a low level keeps its number, an empty one has only words, a
  // normal one shows amount and unit, and one below zero keeps its sign.
  EXPECT_EQ(cell(1, LocationStockTable::levelColumn), QStringLiteral("LOW: 4"));
  EXPECT_EQ(cell(2, LocationStockTable::levelColumn), QStringLiteral("OUT OF STOCK"));
  EXPECT_EQ(cell(3, LocationStockTable::levelColumn), QStringLiteral("12.5 kg"));
  EXPECT_EQ(cell(4, LocationStockTable::levelColumn), QStringLiteral("NEGATIVE: -3"));
  EXPECT_EQ(cells->index(2, LocationStockTable::levelColumn).data(AppDataTableBase::BadgeColorRole).value<QColor>(),
            QColor(0xF4, 0x43, 0x36));
  // The minus sign of a negative value stands before the currency, not between currency and
  // figure.
  EXPECT_EQ(cell(4, LocationStockTable::totalValueColumn), QStringLiteral("-Rs. 300.00"));
  EXPECT_EQ(cell(4, LocationStockTable::productColumn, AppDataTableBase::SecondLineRole),
            QStringLiteral("Barcode: 4791234000059"));
  EXPECT_EQ(cell(0, LocationStockTable::availableColumn), QStringLiteral("22 pcs"));
  EXPECT_EQ(cells->headerData(LocationStockTable::averageCostColumn, Qt::Horizontal).toString(),
            QStringLiteral("AVG COST"));
  shot(QStringLiteral("location_detail_stock_table"));

  // Opening the page has already asked for stock, so the record is emptied; otherwise the check
  // for silence below would fail at once.
  backend.clearRequests();
  QLineEdit* search = table->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("ab"));
  QTest::qWait(200);
  // The third key falls inside the delay started by the first two. Counted from "ab" at 0 ms, "c"
  // comes at about 200 and the check at about 800. A delay not restarted would have sent "ab" by
  // 750; restarted, the request is due near 950.
  QTest::keyClick(search, Qt::Key_C);
  QTest::qWait(600);
  EXPECT_TRUE(stockGets(kMain).empty());  // 400 ms in the field and 350 ms in the holder
  ASSERT_TRUE(testui::waitUntil([&] { return !stockGets(kMain).empty(); }));
  // Time for a stray second request to show up; without it, a count of one would only prove that
  // the first had arrived.
  QTest::qWait(500);
  const auto searched = stockGets(kMain);
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0].query, "page=1&limit=100&search=abc");
  ASSERT_TRUE(testui::waitUntil([&] { return table->shownContent() == "empty"; }));
  EXPECT_EQ(table->emptyText(), QStringLiteral("No inventory matching \"abc\""));

  // Cleared, then "Low Stock": the flag alone; the same chip again sends nothing.
  search->clear();
  // The second request since the record was emptied is the reload without the search. It must be
  // seen before the record is cleared again, or it could be counted as the chip's request.
  ASSERT_TRUE(testui::waitUntil([&] { return stockGets(kMain).size() == 2; }));
  backend.clearRequests();
  clickChip(table, QStringLiteral("Low Stock"));
  ASSERT_TRUE(testui::waitUntil([&] { return stockGets(kMain).size() == 1; }));
  // The exact query also proves that the cleared search text left no empty parameter behind.
  EXPECT_EQ(stockGets(kMain)[0].query, "page=1&limit=100&lowStock=true");
  clickChip(detail()->stockTable(), QStringLiteral("Low Stock"));
  // Nothing happening cannot be polled for, so this waits a fixed time before checking that the
  // count is unchanged.
  QTest::qWait(300);
  EXPECT_EQ(stockGets(kMain).size(), 1u);

  // Narrow: cards.
  root->resize(560, 900);
  // The table gives way to cards by width alone; the page stays open and keeps its tab.
  settle(200);
  EXPECT_FALSE(detail()->stockTable()->showsTable());
  shot(QStringLiteral("location_detail_stock_cards"));
}

TEST_F(LocationDetailScreenTest, StaffAndTransfersTabs) {
  start(1280, 900);
  open(kMain);
  ASSERT_TRUE(mainView());
  // Tabs are chosen by index: 1 is analytics, 2 stock, 3 transfers and 4 staff.
  detail()->selectTab(4);
  ASSERT_TRUE(waitForText(QStringLiteral("Assigned Team Members (4)")));
  EXPECT_NE(shownText(QStringLiteral("FLOATER ACCESS")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("HOME BRANCH")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("SUSPENDED")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Cashier (@kasun)")), nullptr);
  shot(QStringLiteral("location_detail_staff"));
  auto* phone = qobject_cast<QPushButton*>(shownText(QStringLiteral("077 123 4567")));
  ASSERT_NE(phone, nullptr);
  QTest::mouseClick(phone, Qt::LeftButton);
  // Guards back() below, which must not be called on an empty list.
  ASSERT_FALSE(launcher->launched.empty());
  EXPECT_EQ(launcher->launched.back(), "tel:0771234567");

  detail()->selectTab(3);
  ASSERT_TRUE(waitForText(QStringLiteral("2 product(s) · 3 units")));
  const auto transfers = backend.requestsTo("GET", "/api/v1/stock-transfers");
  // Exactly one request, even though another tab was opened first; the query limits it to
  // transfers that concern this location.
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].query, "page=1&limit=50&locationId=" + kMain.toStdString());
  // 20:15 UTC is 01:45 the next morning in Sri Lanka.
  EXPECT_NE(shownText(QStringLiteral("08 Mar 2025, 01:45 AM")), nullptr);
  // Direction is told from the side of the open location, so the same transfer would read the
  // other way round on the other branch's page.
  EXPECT_NE(shownText(QStringLiteral("↙ INCOMING")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("↗ OUTGOING")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("From: North Warehouse")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Transfer Stock")), nullptr);
  shot(QStringLiteral("location_detail_transfers"));
}

TEST_F(LocationDetailScreenTest, FailedStaffAndTransferLoadsOfferAnotherTry) {
  // Both failures are scripted before start(), so the very first load of each tab meets them. The
  // page itself still loads, because the location request is left alone.
  backend.on("GET", "/api/v1/employees", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Staff service down"));
  });
  backend.on("GET", "/api/v1/stock-transfers", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Transfers service down"));
  });
  start(1280, 900, true);
  open(kWarehouse);
  ASSERT_TRUE(mainView());
  detail()->selectTab(4);
  ASSERT_TRUE(waitForText(QStringLiteral("Staff service down")));
  shot(QStringLiteral("location_detail_staff_error_dark"));
  const size_t staffBefore = backend.requestsTo("GET", "/api/v1/employees").size();
  QTest::mouseClick(qobject_cast<AppButton*>(shownText(QStringLiteral("Try Again"))), Qt::LeftButton);
  EXPECT_TRUE(
      testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/employees").size() == staffBefore + 1; }));

  detail()->selectTab(3);
  ASSERT_TRUE(waitForText(QStringLiteral("Failed to load transfers: Transfers service down")));
  shot(QStringLiteral("location_detail_transfers_error_dark"));
  // A failed load is not repeated by itself: one request until somebody asks again.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/stock-transfers").size(), 1u);
  // The failure stays only until asked again: "Try Again" and the page's refresh both reload.
  QTest::mouseClick(qobject_cast<AppButton*>(shownText(QStringLiteral("Try Again"))), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/stock-transfers").size() == 2; }));
  // Lets the second failure land first, so that the refresh below starts a load of its own.
  settle(100);
  QCoro::waitFor(detail()->handleRefresh());
  // No polling needed, as handleRefresh() was awaited to its end. The three are the first load,
  // "Try Again" and the refresh.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/stock-transfers").size(), 3u);
}

TEST_F(LocationDetailScreenTest, ASwitchTheBranchContextRefusedIsNotReportedAsDone) {
  // A branch context that keeps the main branch whatever is asked (a locked user).
  activeLocationOverride = activeBranchIdProvider.overrideWith([](Ref&) {
    // The first function reports the main branch at every read; the second accepts any id and
    // finishes without storing it or raising an error.
    return std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>(kMain); },
                                                    [](QString) -> QCoro::Task<> { co_return; });
  });
  start(1280, 900);
  open(kWarehouse);
  ASSERT_TRUE(mainView());
  AppButton* button = nullptr;
  // Found by its label option among all buttons of the page; the pointer stays null if no button
  // has that label.
  for (AppButton* b : detail()->findChildren<AppButton*>()) {
    if (b->options().label == QStringLiteral("Switch to this Branch")) button = b;
  }
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  // The refused switch ended without an error, so the page can only know by reading the active id
  // back: it is still the main branch, not North Warehouse.
  EXPECT_EQ(AppToast::current()->message(), QStringLiteral("The workspace was not switched to North Warehouse."));
}

TEST_F(LocationDetailScreenTest, AnalyticsPeriodsFollowTheSriLankaDateAndTheLatestChoice) {
  // The whole period answers slowly; a single day at once, with a margin above 100 %.
  auto wholePeriod = ReplyGate::make();
  backend.on("GET", "/api/v1/analytics/locations/:id/revenue", [wholePeriod](const RecordedRequest& r) {
    // The whole period is recognised by its missing dateFrom. Only that reply is held back by the
    // gate, so the later question is answered first.
    const bool all = r.param("dateFrom").isEmpty();
    // The two replies differ in every summary figure, so the text on screen tells which one is
    // shown: 400 of 1000 is a margin of 40 %, 240 of 200 is 120 %.
    ScriptedResponse reply = ScriptedResponse::data(QJsonObject{
        {"summary", QJsonObject{{"totalRevenue", all ? 1000 : 200},
                                {"totalCOGS", all ? 600 : 250},
                                {"grossProfit", all ? 400 : 240},
                                {"grossMarginPct", all ? 40 : 120},
                                {"transactionCount", all ? 9 : 1}}},
        {"timeline",
         QJsonArray{QJsonObject{
             {"date", "2025-04-01"}, {"revenue", 200}, {"cogs", 250}, {"profit", -50}, {"transactions", 1}}}}});
    if (all) reply.gate = wholePeriod;
    return reply;
  });
  // 20:00 UTC on 31 March is 01:30 on 1 April in Sri Lanka (UTC+5:30), so "Today" must ask for 1
  // April. A date taken from UTC would give 31 March.
  setServerTime("2025-03-31T20:00:00Z");
  start(1280, 1000);
  open(kMain);
  ASSERT_TRUE(mainView());
  detail()->selectTab(1);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->analyticsTab() != nullptr; }));
  EXPECT_TRUE(waitForText(QStringLiteral("Calculating branch financials & margins...")));
  shot(QStringLiteral("location_detail_analytics_loading"));
  const std::string path = "/api/v1/analytics/locations/" + kMain.toStdString() + "/revenue";
  // Chosen while the whole-period request is still unanswered, which sets up the race this test is
  // about.
  clickChip(detail()->analyticsTab(), QStringLiteral("Today"));
  ASSERT_TRUE(waitForText(QStringLiteral("120.0%")));
  // Past the slow whole-period reply: the day's figures stay.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*wholePeriod));
  settle();
  EXPECT_NE(shownText(QStringLiteral("120.0%")), nullptr);
  // The margin itself is shown as 120.0%, but the retained share stops at 100.
  EXPECT_NE(shownText(QStringLiteral("100.0% Retained")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("Rs. 200.00")), nullptr);
  const auto asked = backend.requestsTo("GET", path);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].query, "groupBy=day");
  EXPECT_EQ(asked[1].query, "groupBy=day&dateFrom=2025-04-01&dateTo=2025-04-01");
  shot(QStringLiteral("location_detail_analytics_today"));

  // The page's refresh reloads the period the tab shows.
  QCoro::waitFor(detail()->handleRefresh());
  // The last request repeats the day's dates; a refresh that fell back to the whole period would
  // have sent groupBy alone.
  EXPECT_EQ(backend.requestsTo("GET", path).back().query, "groupBy=day&dateFrom=2025-04-01&dateTo=2025-04-01");

  // 06:00 UTC is 11:30 in Sri Lanka on Sunday 9 March. Weeks run from Monday to Sunday, so this
  // day is the end of the week that began on 3 March.
  setServerTime("2025-03-09T06:00:00Z");
  clickChip(detail()->analyticsTab(), QStringLiteral("This Week"));
  // The record was not cleared, so four means whole period, today, refresh and this week.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.requestsTo("GET", path).size() == 4; }));
  EXPECT_EQ(backend.requestsTo("GET", path).back().query, "groupBy=day&dateFrom=2025-03-03&dateTo=2025-03-09");
  // The chip already chosen sends nothing.
  clickChip(detail()->analyticsTab(), QStringLiteral("This Week"));
  QTest::qWait(200);
  EXPECT_EQ(backend.requestsTo("GET", path).size(), 4u);
}

TEST_F(LocationDetailScreenTest, AFailedAnalyticsLoadSaysSoAndTryAgainLoadsThePeriodAgain) {
  // Shared between the handler and the test, so that the test can read the number of calls at the
  // end; atomic because the two may run on different threads.
  auto calls = std::make_shared<std::atomic<int>>(0);
  backend.on("GET", "/api/v1/analytics/locations/:id/revenue", [calls](const RecordedRequest&) {
    // fetch_add returns the value before adding, so only the first call sees 0 and fails; later
    // ones get the figures.
    if (calls->fetch_add(1) == 0) return ScriptedResponse::message(500, QStringLiteral("Analytics service down"));
    return ScriptedResponse::data(QJsonObject{{"summary", QJsonObject{{"totalRevenue", 500},
                                                                      {"totalCOGS", 300},
                                                                      {"grossProfit", 200},
                                                                      {"grossMarginPct", 40},
                                                                      {"transactionCount", 3}}},
                                              {"timeline", QJsonArray{}}});
  });
  start(420, 1000, true);
  open(kMain);
  ASSERT_TRUE(mainView());
  detail()->selectTab(1);
  ASSERT_TRUE(waitForText(QStringLiteral("Unable to Load Branch Analytics")));
  EXPECT_NE(shownText(QStringLiteral("Analytics service down")), nullptr);
  auto* retry = qobject_cast<AppButton*>(shownText(QStringLiteral("Try Again")));
  ASSERT_NE(retry, nullptr);
  shot(QStringLiteral("location_detail_analytics_error_dark"));
  QTest::mouseClick(retry, Qt::LeftButton);
  // The message depends on the empty timeline, not on the summary: three transactions are
  // reported, and the margin of 200 on 500 still appears as 40.0%.
  ASSERT_TRUE(waitForText(QStringLiteral("No completed sales recorded for this timeframe.")));
  // The failed call and the one retry; a silent automatic retry would raise this.
  EXPECT_EQ(calls->load(), 2);
  EXPECT_EQ(shownText(QStringLiteral("Unable to Load Branch Analytics")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("40.0%")), nullptr);
}

// Checks the date arithmetic directly, without page or clock, since datesFor() is handed the day.
// Both ends are inclusive. A Monday starts its own week, February 2024 ends on the 29th, and
// "last_30" goes back 30 days from 31 March to 1 March, which makes 31 dates. Weeks, months and
// years run to their calendar end, even past the given day.
TEST(LocationAnalyticsPeriods, CalendarPeriodsOfAGivenDay) {
  struct Case {
    const char* preset;
    QDate today;
    const char* from;
    const char* to;
  } cases[] = {
      {"this_week", QDate(2025, 3, 9), "2025-03-03", "2025-03-09"},
      {"this_week", QDate(2025, 3, 3), "2025-03-03", "2025-03-09"},
      {"this_month", QDate(2024, 2, 10), "2024-02-01", "2024-02-29"},
      {"last_30", QDate(2025, 3, 31), "2025-03-01", "2025-03-31"},
      {"this_year", QDate(2025, 6, 1), "2025-01-01", "2025-12-31"},
      {"today", QDate(2025, 4, 1), "2025-04-01", "2025-04-01"},
  };
  for (const Case& c : cases) {
    const auto [from, to] = LocationAnalyticsTab::datesFor(QString::fromLatin1(c.preset), c.today);
    // A missing date becomes an empty string, so it shows as a mismatch with the preset's name
    // instead of reading an empty optional.
    EXPECT_EQ(from.value_or(QString()), QString::fromLatin1(c.from)) << c.preset;
    EXPECT_EQ(to.value_or(QString()), QString::fromLatin1(c.to)) << c.preset;
  }
  // "all" has no start date, and a preset that is not known gives no end date instead of a guess.
  EXPECT_FALSE(LocationAnalyticsTab::datesFor(QStringLiteral("all"), QDate(2025, 1, 1)).first);
  EXPECT_FALSE(LocationAnalyticsTab::datesFor(QStringLiteral("someday"), QDate(2025, 1, 1)).second);
}

}  // namespace
