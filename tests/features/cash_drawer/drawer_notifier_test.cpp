/*
 * Runs the drawer's notifier against a scripted back end and checks both the requests it sends and
 * the state it ends in. Each test builds its own DrawerEnv, serveDay scripts the normal answers,
 * and a later on or onJson for the same path takes the place of the earlier answer. awaitTask runs
 * one call to its end; where order matters, a gate holds a reply back until the test opens it. The
 * tests cover loading, late answers, changes with their refresh, and the notices that link the
 * drawer to other parts.
 */
#include "features/cash_drawer/drawer_test_support.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/expenses/presentation/providers/expense_provider.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using drawer_test::DrawerEnv;
using drawer_test::may7;
using tasktest::awaitTask;

// Root of the drawer's own paths. The petty cash expenses lie outside it, under
// /api/v1/drawer-shifts.
const std::string kDrawerNotifierDrawer = "/api/v1/dashboard/drawer";

QString drawerNotifierQueryOf(const TestBackend& backend, const std::string& path) {
  const auto requests = backend.requestsTo("GET", kDrawerNotifierDrawer + path);
  return requests.empty() ? QStringLiteral("<none>") : QString::fromStdString(requests.back().query);
}

TEST(DrawerNotifierTest, LoadsTheFiveAnswersAtOnce) {
  DrawerEnv env;
  env.serveDay();
  // Each answer is held 200 ms; all five must be waiting at the same time.
  auto inFlight = std::make_shared<std::atomic<int>>(0);
  // The highest number of requests seen waiting together. Both counters are atomic because the
  // handlers run at the same time, and shared so that they live as long as the handlers holding
  // them.
  auto most = std::make_shared<std::atomic<int>>(0);
  for (const char* path : {"/today", "/chart-data", "/history", "/shift/current", "/branches-summary"}) {
    const bool isDay = std::string(path) == "/today";
    env.backend.on("GET", kDrawerNotifierDrawer + path, [inFlight, most, isDay](const RecordedRequest&) {
      const int now = ++*inFlight;
      int seen = *most;
      // Raises the peak without losing another handler's update. When the exchange fails, seen is
      // reloaded with the current peak, so the loop ends either with now stored or with a peak
      // that is already as high.
      while (now > seen && !most->compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      --*inFlight;
      // The day has to be an object; for the other four an empty list is enough for the load to
      // succeed.
      if (isDay) return ScriptedResponse::data(QJsonObject{{"drawerDate", "2025-05-07"}});
      return ScriptedResponse::data(QJsonArray{});
    });
  }
  awaitTask(env.drawer().fetchDrawer(may7(), QStringLiteral("L1")));
  // Requests sent one after another would leave the peak at 1.
  EXPECT_EQ(*most, 5);
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/today"), "date=2025-05-07&locationId=L1");
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/chart-data"), "date=2025-05-07&locationId=L1");
  // The history is asked for by length, not by date, and the branch overview by date without a
  // location, since it spans the branches.
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/history"), "limit=20&locationId=L1");
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/shift/current"), "locationId=L1");
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/branches-summary"), "date=2025-05-07");
  EXPECT_EQ(env.state().locationId, "L1");
}

TEST(DrawerNotifierTest, WhoGetsTheBranchOverviewAndTheEmptyLocation) {
  struct Case {
    const char* role;
    bool multiBranch;
    int summaries;
  };
  // The overview needs both a suitable role and more than one branch: the employee fails on the
  // first, the single-branch owner on the second, and the admin passes both.
  for (const Case c : {Case{"employee", true, 0}, Case{"business_owner", false, 0}, Case{"admin", true, 1}}) {
    DrawerEnv env(QString::fromUtf8(c.role), c.multiBranch);
    env.serveDay();
    awaitTask(env.drawer().fetchDrawer(may7()));
    EXPECT_EQ(env.backend.count("GET", kDrawerNotifierDrawer + "/branches-summary"), c.summaries) << c.role;
  }
  DrawerEnv env;
  env.branch.set(QString());
  env.serveDay();
  awaitTask(env.drawer().fetchDrawer(may7()));
  // With an empty branch the locationId key is left out altogether rather than sent empty, and the
  // state keeps no location.
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/today"), "date=2025-05-07");
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/shift/current"), "");
  EXPECT_FALSE(env.state().locationId);
}

TEST(DrawerNotifierTest, FailedPartsOfALoad) {
  DrawerEnv env;
  // The second argument is the current-shift answer, so that there is a known shift to keep when
  // the next one fails.
  env.serveDay(QStringLiteral("2025-05-07"),
               QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"id", "S1"}}}});
  awaitTask(env.drawer().fetchDrawer(may7()));
  ASSERT_EQ(env.state().currentShift->shift->id, "S1");

  // A failed current shift keeps the known one; the load still succeeds.
  env.backend.onJson("GET", kDrawerNotifierDrawer + "/shift/current", 500, QJsonObject{{"message", "down"}});
  awaitTask(env.drawer().fetchDrawer());
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);
  EXPECT_EQ(env.state().currentShift->shift->id, "S1");

  // A failed or malformed day fails the load and keeps the old day.
  env.backend.onJson("GET", kDrawerNotifierDrawer + "/today", 400, QJsonObject{{"message", "Branch closed"}});
  awaitTask(env.drawer().fetchDrawer());
  EXPECT_EQ(env.state().status, DrawerStatus::error);
  EXPECT_EQ(env.state().errorMessage, "Branch closed");
  EXPECT_EQ(env.state().data->drawerDate, "2025-05-07");
  // Both replies are a plain 200, so the failure comes from reading them: an opening balance sent
  // as text, and a list where the day object belongs.
  for (const QJsonObject& malformed :
       {QJsonObject{{"data", QJsonObject{{"openingBalance", "5000"}}}}, QJsonObject{{"data", QJsonArray{}}}}) {
    env.backend.onJson("GET", kDrawerNotifierDrawer + "/today", 200, malformed);
    awaitTask(env.drawer().fetchDrawer());
    EXPECT_EQ(env.state().status, DrawerStatus::error);
  }
  // Puts a good day back first, so that the history row 7, which is no object, is what fails the
  // load. A malformed history is not tolerated the way a failed current shift is.
  env.serveDay();
  env.backend.onJson("GET", kDrawerNotifierDrawer + "/history", 200, QJsonObject{{"data", QJsonArray{7}}});
  awaitTask(env.drawer().fetchDrawer());
  EXPECT_EQ(env.state().status, DrawerStatus::error);
}

// Cash moved by another writer (a sale, a payment in cash) reads the shown day
// again without the loading state, and a failure keeps what is shown; before
// anything was loaded there is nothing to read again.
TEST(DrawerNotifierTest, CashMovedElsewhereIsReadAgainKeepingWhatIsShown) {
  DrawerEnv env;
  env.serveDay();
  const std::string today = kDrawerNotifierDrawer + "/today";
  DataChangedNotice& notice = env.container->read(dataChangedNoticeProvider);
  (void)env.drawer();
  // The notifier exists by now but has shown no day, so the notice must not cause a request.
  notice.announce(DataTopic::cash);
  QCoreApplication::processEvents();
  EXPECT_EQ(env.backend.count("GET", today), 0);

  awaitTask(env.drawer().fetchDrawer(may7(), QStringLiteral("L1")));
  ASSERT_EQ(env.state().status, DrawerStatus::loaded);
  std::vector<DrawerStatus> seen;
  // Collects the status at each notification. The final state alone could not show a loading state
  // that came and went in between.
  const Subscription watch = env.container->listen(drawerProvider, [&] { seen.push_back(env.state().status); });
  for (const DataTopic topic : {DataTopic::cash, DataTopic::sales}) {
    const int before = env.backend.count("GET", today);
    notice.announce(topic);
    ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", today) == before + 1 && !seen.empty(); }));
    // The second read must ask for the same day and branch as the one shown, not for today or the
    // default branch.
    EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/today"), "date=2025-05-07&locationId=L1");
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), DrawerStatus::loading), 0);
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);
  env.backend.onJson("GET", today, 500, QJsonObject{{"message", "down"}});
  const int before = env.backend.count("GET", today);
  // Cleared so that the two counts below speak only of the failing read.
  seen.clear();
  notice.announce(DataTopic::cash);
  ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", today) == before + 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), DrawerStatus::loading), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), DrawerStatus::error), 0);
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);
  EXPECT_EQ(env.state().data->drawerDate, "2025-05-07");
}

TEST(DrawerNotifierTest, AnswerOfAnotherDayMovesTheSelectedDateOnlyWhenNoneWasAsked) {
  DrawerEnv env;
  env.serveDay(QStringLiteral("2025-05-06"));
  // The answer is for 6 May although 7 May was asked for: the date that was asked for stays
  // selected.
  awaitTask(env.drawer().fetchDrawer(may7()));
  EXPECT_EQ(env.state().selectedDate.date(), QDate(2025, 5, 7));
  // Without a date the selection follows the answer, here to midnight of 6 May.
  awaitTask(env.drawer().fetchDrawer());
  EXPECT_EQ(env.state().selectedDate, QDateTime(QDate(2025, 5, 6), QTime(0, 0)));
}

TEST(DrawerNotifierTest, OnlyTheLatestCallsAnswerIsApplied) {
  DrawerEnv env;
  env.serveDay();
  // The first load's day comes back last.
  auto lateDay = ReplyGate::make();
  // Only the reply for 1 May waits at the gate; others go out at once. Each reply repeats the date
  // it was asked for, which shows whose answer ended up in the state.
  env.backend.on("GET", kDrawerNotifierDrawer + "/today", [lateDay](const RecordedRequest& r) {
    ScriptedResponse out = ScriptedResponse::data(QJsonObject{{"drawerDate", r.param("date")}});
    if (r.param("date") == "2025-05-01") out.gate = lateDay;
    return out;
  });
  // A QCoro task starts running when it is called, so this load is under way before the next line
  // starts the newer one.
  QCoro::Task<> older = env.drawer().fetchDrawer(QDateTime(QDate(2025, 5, 1), QTime(0, 0)));
  awaitTask(env.drawer().fetchDrawer(may7()));
  lateDay->open();
  // The older load must run to its end before the checks, otherwise its late answer might not have
  // arrived yet and the test would prove nothing. A task can only be moved, not copied.
  awaitTask(std::move(older));
  EXPECT_EQ(env.state().data->drawerDate, "2025-05-07");
  EXPECT_EQ(env.state().selectedDate.date(), QDate(2025, 5, 7));
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);

  auto lateShift = ReplyGate::make();
  // The old branch answers true and the new one false, so a final false shows that the late answer
  // was dropped.
  env.backend.on("GET", kDrawerNotifierDrawer + "/shift/current", [lateShift](const RecordedRequest& r) {
    const bool old = r.param("locationId") == "OLD";
    ScriptedResponse out = ScriptedResponse::data(QJsonObject{{"hasActiveShift", old}});
    if (old) out.gate = lateShift;
    return out;
  });
  QCoro::Task<> olderShift = env.drawer().fetchCurrentShift(QStringLiteral("OLD"));
  awaitTask(env.drawer().fetchCurrentShift(QStringLiteral("L1")));
  lateShift->open();
  awaitTask(std::move(olderShift));
  EXPECT_FALSE(env.state().currentShift->hasActiveShift);
}

// A whole load's own current-shift answer is older than a current-shift
// request made after the load started: it must not put the closed shift back.
TEST(DrawerNotifierTest, ALoadsShiftAnswerDoesNotOverrideALaterShiftRequest) {
  DrawerEnv env;
  env.serveDay();
  std::atomic<int> calls = 0;
  auto loadsShift = ReplyGate::make();
  env.backend.on("GET", kDrawerNotifierDrawer + "/shift/current", [&calls, loadsShift](const RecordedRequest&) {
    // The load's request comes first and answers last, with no shift.
    const bool first = calls.fetch_add(1) == 0;
    ScriptedResponse out = ScriptedResponse::data(QJsonObject{{"hasActiveShift", !first}});
    if (first) out.gate = loadsShift;
    return out;
  });
  QCoro::Task<> load = env.drawer().fetchDrawer(may7());
  // The load's own shift request must have arrived before the next one is sent; otherwise the
  // later request could be counted as the first and be held at the gate.
  ASSERT_TRUE(testui::waitUntil([&] { return calls.load() == 1; }));
  awaitTask(env.drawer().fetchCurrentShift(QStringLiteral("L1")));
  ASSERT_TRUE(env.state().currentShift && env.state().currentShift->hasActiveShift);
  loadsShift->open();
  awaitTask(std::move(load));
  // Only the shift part of the load is out of date. The load itself still completes and is
  // applied.
  EXPECT_EQ(env.state().status, DrawerStatus::loaded);
  ASSERT_TRUE(env.state().currentShift);
  EXPECT_TRUE(env.state().currentShift->hasActiveShift);
}

// The request each change sends, byte for byte.
TEST(DrawerNotifierTest, ChangesSendTheirBodiesAndRefresh) {
  DrawerEnv env;
  env.serveDay();
  for (const char* path : {"/shift/start", "/shift/close", "/event", "/eod", "/approve", "/business-day/force-close"}) {
    env.backend.onJson("POST", kDrawerNotifierDrawer + path, 200, QJsonObject{{"data", QJsonObject{}}});
  }
  env.backend.onJson("DELETE", kDrawerNotifierDrawer + "/event/:id", 200, QJsonObject{{"data", QJsonObject{}}});
  env.backend.onJson("POST", "/api/v1/drawer-shifts/:id/expenses", 200, QJsonObject{{"data", QJsonObject{}}});
  // Sets the day and branch that the changes below put into their bodies: drawerDate 2025-05-07
  // and locationId L1.
  awaitTask(env.drawer().fetchDrawer(may7(), QStringLiteral("L1")));
  DrawerNotifier& d = env.drawer();

  // run is a function rather than a started task, so nothing is sent until the loop calls it.
  // query stays empty except for the delete, which carries its location there instead of in a
  // body.
  struct Case {
    std::function<QCoro::Task<bool>()> run;
    std::string method, path, body, query = {};
  };
  // The bodies are compared as text, so key order counts. The amounts fit together: closing splits
  // 12500 into 5000 handed over and 7500 dropped, and the end-of-day count of 10000 is two notes
  // of 5000. The force close has to stay last, because the query checked after the loop is that of
  // its refresh.
  const std::vector<Case> cases = {
      {[&] {
         return d.startShift(5000, DrawerAmountMap{{"5000", 1}}, QString());
       },
       "POST", "/shift/start",
       R"({"openingBalance":5000,"openingDenominations":{"5000":1},"startBusinessDayIfNone":true,"locationId":"L1"})"},
      {[&] {
         return d.closeShift("S1", DrawerAmountMap{{"Cash", 12500}}, {}, 5000, 7500, QString(), false, true, "OWNER");
       },
       "POST", "/shift/close",
       R"({"shiftId":"S1","physicalCount":{"Cash":12500},"cashDenominations":{},"handoverAmount":5000,)"
       R"("safeDropAtClose":7500,"notes":"","wasBlindCount":false,"closeBusinessDay":true,"transferDestination":"OWNER"})"},
      {[&] { return d.recordDrawerEvent("safe_drop", 2000, "Bank"); }, "POST", "/event",
       R"({"drawerDate":"2025-05-07","type":"safe_drop","amount":2000,"reason":"Bank","locationId":"L1"})"},
      {[&] { return d.deleteDrawerEvent("E1"); }, "DELETE", "/event/E1", "", "locationId=L1"},
      {[&] { return d.recordPettyCashExpense("S1", 150, "OTHER", "Tea"); }, "POST", "/drawer-shifts/S1/expenses",
       R"({"amount":150,"category":"OTHER","reason":"Tea"})"},
      {[&] {
         return d.saveEOD(DrawerAmountMap{{"Cash", 10000}}, DrawerAmountMap{{"5000", 2}}, QString(), false);
       },
       "POST", "/eod",
       R"({"drawerDate":"2025-05-07","physicalCount":{"Cash":10000},"notes":"","cashDenominations":{"5000":2},)"
       R"("wasBlindCount":false,"locationId":"L1"})"},
      {[&] { return d.approveEOD(); }, "POST", "/approve", R"({"drawerDate":"2025-05-07","locationId":"L1"})"},
      {[&] { return d.forceCloseBusinessDay(QString()); }, "POST", "/business-day/force-close",
       R"({"reason":"Forgotten EOD manual roll-forward","notes":""})"},
  };
  for (const Case& c : cases) {
    // Without this the counts below would include the requests of earlier cases.
    env.backend.clearRequests();
    EXPECT_TRUE(awaitTask(c.run())) << c.path;
    // The refresh after a change must not leave the status at loaded, or the caller could not see
    // that the change went through.
    EXPECT_EQ(env.state().status, DrawerStatus::submitted) << c.path;
    // rfind with position 0 is a test for a prefix; it picks out the one path that does not start
    // at the drawer's root.
    const std::string full =
        c.path.rfind("/drawer-shifts", 0) == 0 ? "/api/v1" + c.path : kDrawerNotifierDrawer + c.path;
    const auto sent = env.backend.requestsTo(c.method, full);
    ASSERT_EQ(sent.size(), 1u) << c.path;
    EXPECT_EQ(sent.front().body, c.body) << c.path;
    EXPECT_EQ(sent.front().query, c.query) << c.path;
    EXPECT_EQ(env.backend.count("GET", kDrawerNotifierDrawer + "/today"), 1) << c.path;  // the refresh
  }
  // The force close refreshes with no location.
  EXPECT_EQ(drawerNotifierQueryOf(env.backend, "/today"), "date=2025-05-07");
}

TEST(DrawerNotifierTest, RefusedAndHalfDoneChanges) {
  DrawerEnv env;
  env.serveDay();
  awaitTask(env.drawer().fetchDrawer(may7(), QStringLiteral("L1")));
  env.backend.onJson("POST", kDrawerNotifierDrawer + "/shift/start", 400,
                     QJsonObject{{"message", "Shift already open"}});
  env.backend.clearRequests();
  EXPECT_FALSE(awaitTask(env.drawer().startShift(100, std::nullopt, QString())));
  EXPECT_EQ(env.state().status, DrawerStatus::error);
  EXPECT_EQ(env.state().errorMessage, "Shift already open");
  // The shift, then the drawer, were refreshed before the failure was set.
  std::vector<std::string> order;
  // Other requests are left out, so the list holds just the two reads whose order matters.
  for (const auto& r : env.backend.requests()) {
    if (r.path == kDrawerNotifierDrawer + "/shift/current" || r.path == kDrawerNotifierDrawer + "/today")
      order.push_back(r.path);
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), kDrawerNotifierDrawer + "/shift/current");

  // Accepted, then the refresh fails: still done.
  env.backend.onJson("POST", kDrawerNotifierDrawer + "/shift/close", 200, QJsonObject{{"data", QJsonObject{}}});
  env.backend.onJson("GET", kDrawerNotifierDrawer + "/today", 500, QJsonObject{{"message", "Refresh failed"}});
  // The result is true because the back end has already closed the shift; a false would invite the
  // user to close it again.
  EXPECT_TRUE(awaitTask(env.drawer().closeShift("S1", {}, {}, 0, 0, QString(), false, false, QString())));
  EXPECT_EQ(env.state().status, DrawerStatus::submitted);
  // The message stands beside submitted, so a message that is set does not by itself mean the
  // change was refused.
  EXPECT_EQ(env.state().errorMessage, "Refresh failed");
}

// The drawer announces its changes; the dashboard and the expenses reload
// themselves on them (the drawer names neither).
TEST(DrawerNotifierTest, CashMovementsReloadTheDashboardAndExpenses) {
  DrawerEnv env;
  env.serveDay();
  env.backend.onJson("POST", kDrawerNotifierDrawer + "/event", 200, QJsonObject{{"data", QJsonObject{}}});
  env.backend.onJson("POST", kDrawerNotifierDrawer + "/approve", 200, QJsonObject{{"data", QJsonObject{}}});
  const Subscription dash = env.container->listen(dashboardProvider, [] {});
  const Subscription expenses = env.container->listen(expenseProvider, [] {});
  // Home's figures are read again in place (held once loaded), the expenses
  // built afresh.
  awaitTask(env.container->read(dashboardProvider).fetchDashboardData());
  // Counts this exact path; the drawer's reads lie below it and are not included.
  const auto homeReads = [&] { return env.backend.requestsTo("GET", "/api/v1/dashboard").size(); };
  ASSERT_EQ(homeReads(), 1u);
  awaitTask(env.drawer().recordDrawerEvent("misc", 10, "Float"));
  EXPECT_TRUE(testui::waitUntil([&] { return homeReads() == 2u; }));
  // Built once when the listener was added and a second time after the event.
  EXPECT_EQ(env.container->buildCount(expenseProvider), 2);
  // An approval moves no cash: the dashboard reads its figures again, but the build count of the
  // expenses stays at 2.
  awaitTask(env.drawer().approveEOD());
  EXPECT_TRUE(testui::waitUntil([&] { return homeReads() == 3u; }));
  // A single build after three reads shows that the dashboard refreshed in place instead of being
  // created anew.
  EXPECT_EQ(env.container->buildCount(dashboardProvider), 1);
  EXPECT_EQ(env.container->buildCount(expenseProvider), 2);
}

TEST(DrawerNotifierTest, BranchSwitchReloadsAndSignOutForgets) {
  DrawerEnv env;
  env.serveDay(QStringLiteral("2025-05-07"),
               QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"id", "S1"}}}});
  env.drawer();  // created: loads nothing
  EXPECT_EQ(env.backend.count("GET", kDrawerNotifierDrawer + "/today"), 0);
  env.branch.set(QStringLiteral("L1"));  // the same branch
  env.branch.set(QString());             // no branch
  // Choosing the branch already in use, or none at all, must not start a load.
  EXPECT_EQ(env.backend.count("GET", kDrawerNotifierDrawer + "/today"), 0);
  // Nobody calls fetchDrawer here: the change of branch alone starts the load, so the test waits
  // for the state instead of a task.
  env.branch.set(QStringLiteral("L2"));
  ASSERT_TRUE(testui::waitUntil([&] { return env.state().status == DrawerStatus::loaded; }));
  EXPECT_EQ(env.backend.requestsTo("GET", kDrawerNotifierDrawer + "/today").back().param("locationId"), "L2");
  ASSERT_TRUE(env.state().currentShift);

  // The state is cleared within this call, with no waiting, so that nothing of the signed-out
  // user's day, shift or branch is left for the next one.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_FALSE(env.state().currentShift);
  EXPECT_FALSE(env.state().data);
  EXPECT_FALSE(env.state().locationId);
  EXPECT_EQ(env.state().status, DrawerStatus::initial);
}

}  // namespace
