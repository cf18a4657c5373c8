// The reconciliation history's rules from tables (periods, the query, the
// filter, the figures, the trend, copyWith) and its holder over the test back
// end: the first request, the branch rule, a failed refresh and a superseded
// load.

#include "features/cash_drawer/presentation/providers/cash_drawer_history_provider.h"

#include "core/services/time_sync_service.h"
#include "drawer_test_support.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

namespace h = cashDrawerHistory;

// Malformed JSON in a literal would not fail here: the document would be null, its object empty,
// and the record made of defaults.
DrawerEODHistoryItem historyRecord(const char* json) {
  return DrawerEODHistoryItem::fromJson(QJsonDocument::fromJson(json).object());
}

// Puts both ends in one string, with - for an open end, so one comparison covers the pair.
QString datesText(const h::Dates& d) {
  const auto day = [](const std::optional<QDate>& x) { return x ? x->toString(Qt::ISODate) : QStringLiteral("-"); };
  return day(d.from) + QStringLiteral(" .. ") + day(d.to);
}

TEST(CashDrawerHistoryRulesTest, PeriodsOnFridayTheTenthOfJanuary) {
  // Ten minutes before midnight, so a slip in the time of day would move the date.
  const QDateTime n(QDate(2025, 1, 10), QTime(23, 50));
  // Handed to every period below, though only custom may use it.
  const HistoryDateRange range{QDate(2024, 11, 3), QDate(2024, 11, 9)};
  // Day counts include today: 7d goes back 6 days to 4 January, 30d goes back 29 to 12 December
  // and 90d goes back 89 to 13 October. An unknown key gives the same dates as 30d.
  const std::pair<const char*, const char*> cases[] = {
      {"today", "2025-01-10 .. 2025-01-10"},      {"yesterday", "2025-01-09 .. 2025-01-09"},
      {"this_week", "2025-01-06 .. 2025-01-10"},  {"7d", "2025-01-04 .. 2025-01-10"},
      {"30d", "2024-12-12 .. 2025-01-10"},        {"this_month", "2025-01-01 .. 2025-01-10"},
      {"last_month", "2024-12-01 .. 2024-12-31"}, {"90d", "2024-10-13 .. 2025-01-10"},
      {"this_year", "2025-01-01 .. 2025-01-10"},  {"all", "- .. -"},
      {"nonsense", "2024-12-12 .. 2025-01-10"},
  };
  for (const auto& [period, want] : cases) {
    EXPECT_EQ(datesText(h::resolveDates(QString::fromLatin1(period), range, n)), QString::fromLatin1(want)) << period;
  }
  EXPECT_EQ(datesText(h::resolveDates(QStringLiteral("custom"), range, n)), "2024-11-03 .. 2024-11-09");
  EXPECT_EQ(datesText(h::resolveDates(QStringLiteral("custom"), std::nullopt, n)), "- .. -");
  // A Monday is its own week's first day; March's last month is February.
  EXPECT_EQ(datesText(h::resolveDates(QStringLiteral("this_week"), std::nullopt, QDateTime(QDate(2025, 1, 6), {}))),
            "2025-01-06 .. 2025-01-06");
  // The 31st has no counterpart in February, so the month must be stepped without spilling into
  // March; 2024 is a leap year, hence the 29th.
  EXPECT_EQ(datesText(h::resolveDates(QStringLiteral("last_month"), std::nullopt, QDateTime(QDate(2024, 3, 31), {}))),
            "2024-02-01 .. 2024-02-29");
}

TEST(CashDrawerHistoryRulesTest, TheQueryAndItsBranch) {
  const h::Dates dates{QDate(2024, 12, 12), QDate(2025, 1, 10)};
  const auto text = [](const QueryParams& q) {
    QStringList parts;
    for (const auto& [k, v] : q) parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
  };
  EXPECT_EQ(text(h::query(dates, std::nullopt)), "limit=150&dateFrom=2024-12-12&dateTo=2025-01-10");
  EXPECT_EQ(text(h::query({}, QStringLiteral("L2"))), "limit=150&locationId=L2");
  // An empty branch id is left out just like a missing one, instead of being sent as a blank
  // locationId.
  EXPECT_EQ(text(h::query({}, QString())), "limit=150");

  const std::optional<QString> chosen = QStringLiteral("L2");
  const std::optional<QString> active = QStringLiteral("L1");
  EXPECT_EQ(h::locationFor(false, chosen, active), "L1");  // off: the chosen one is ignored
  EXPECT_EQ(h::locationFor(false, chosen, QString()), std::nullopt);
  EXPECT_EQ(h::locationFor(true, chosen, active), "L2");
  // With multi-branch on, no choice means no branch filter; the active branch is not a fallback.
  EXPECT_EQ(h::locationFor(true, std::nullopt, active), std::nullopt);
}

TEST(CashDrawerHistoryRulesTest, FiguresAndTheirThresholds) {
  const HistoryFigures none = h::figures({});
  EXPECT_EQ(none.totalAudited, 0);
  EXPECT_EQ(none.balancedCount, 0);
  // An empty list must give 0 rather than divide by a count of zero.
  EXPECT_EQ(none.matchRate, 0);

  // A stored "Cash" variance of 50 while counted equals expected: over, yet
  // nothing in the net variance; a variance of exactly ±0.001 is none of the three.
  const QList<DrawerEODHistoryItem> records{
      historyRecord(R"({"physicalCount":{"Cash":1000},"expectedCount":{"Cash":1000},"variance":{"Cash":50}})"),
      historyRecord(R"({"variance":{"Cash":0.001}})"),
      historyRecord(R"({"variance":{"Cash":-0.001}})"),
      historyRecord(R"({"physicalCount":{"Cash":480},"expectedCount":{"Cash":500}})"),
      historyRecord(R"({})"),
  };
  // The fourth record stores no variance, so its 480 - 500 = -20 makes it the short one; the empty
  // record is the only balanced one, and 1 of 5 gives a match rate of 20.
  const HistoryFigures f = h::figures(records);
  EXPECT_EQ(f.totalAudited, 5);
  EXPECT_EQ(f.overCount, 1);
  EXPECT_EQ(f.shortCount, 1);
  EXPECT_EQ(f.balancedCount, 1);
  EXPECT_DOUBLE_EQ(f.totalExpectedCash, 1500);
  EXPECT_DOUBLE_EQ(f.totalPhysicalCash, 1480);
  // Physical minus expected, 1480 - 1500; adding up the variances instead would give 30 because of
  // the stored 50.
  EXPECT_DOUBLE_EQ(f.netVariance, -20);
  EXPECT_DOUBLE_EQ(f.matchRate, 20);
}

TEST(CashDrawerHistoryRulesTest, StatusFilterSearchAndTrend) {
  const QList<DrawerEODHistoryItem> records{
      historyRecord(R"({"_id":"A","drawerDate":"2025-03-07","isApproved":true,"savedBy":{"fullName":"Nimal Perera"}})"),
      historyRecord(R"({"_id":"B","drawerDate":"2025-02-28","variance":{"Cash":-5},"notes":"Till short"})"),
      historyRecord(R"({"_id":"C","drawerDate":"2025-03-01","locationId":{"_id":"L3","name":"Kandy Workshop"},)"
                    R"("variance":{"Cash":12},"isApproved":false})"),
  };
  const auto ids = [&](const QString& status, const QString& search) {
    QStringList out;
    for (const DrawerEODHistoryItem& r : h::filter(records, status, search)) out << r.id;
    return out.join(QLatin1Char(','));
  };
  EXPECT_EQ(ids(QStringLiteral("all"), QString()), "A,B,C");
  EXPECT_EQ(ids(QStringLiteral("discrepancies"), QString()), "B,C");
  EXPECT_EQ(ids(QStringLiteral("balanced"), QString()), "A");
  // B has no isApproved at all and counts as pending like C's explicit false.
  EXPECT_EQ(ids(QStringLiteral("pending"), QString()), "B,C");
  // An unknown status filters nothing, and a search of blanks counts as no search.
  EXPECT_EQ(ids(QStringLiteral("whatever"), QStringLiteral("   ")), "A,B,C");
  EXPECT_EQ(ids(QStringLiteral("all"), QStringLiteral("2025-03")), "A,C");
  EXPECT_EQ(ids(QStringLiteral("all"), QStringLiteral(" NIMAL ")), "A");
  EXPECT_EQ(ids(QStringLiteral("all"), QStringLiteral("kandy")), "C");
  // Both conditions have to hold: B and C have discrepancies, but only B's notes contain the word.
  EXPECT_EQ(ids(QStringLiteral("discrepancies"), QStringLiteral("short")), "B");

  // Points come out oldest first whatever the list order: A, B, C turns into B, C, A.
  const QList<DrawerTrendPoint> points = h::trend(records);
  ASSERT_EQ(points.size(), 3);
  EXPECT_EQ(points.at(0).drawerDate, "2025-02-28");
  EXPECT_EQ(points.at(2).drawerDate, "2025-03-07");
  EXPECT_EQ(points.at(1).variance, 12);
  EXPECT_FALSE(points.at(1).isBalanced);
}

TEST(CashDrawerHistoryRulesTest, CopyWithTakesTheErrorAsGivenAndClearsTheBranch) {
  CashDrawerHistoryState s;
  s = s.copyWith({.errorMessage = QStringLiteral("Down"), .selectedLocationId = QStringLiteral("L1")});
  EXPECT_EQ(s.errorMessage, "Down");
  // Leaving errorMessage out clears it, while the branch left out keeps its value; an old error
  // thus goes away with the next change.
  s = s.copyWith({.statusFilter = QStringLiteral("pending")});
  EXPECT_EQ(s.errorMessage, std::nullopt);
  EXPECT_EQ(s.selectedLocationId, "L1");
  EXPECT_EQ(s.statusFilter, "pending");
  // The clear flag wins over an id given with it. It is needed because a missing id means keep.
  s = s.copyWith({.selectedLocationId = QStringLiteral("L2"), .clearLocationId = true});
  EXPECT_EQ(s.selectedLocationId, std::nullopt);
}

// The holder over the test back end, with the drawer's test scope.
class CashDrawerHistoryNotifierTest : public ::testing::Test {
 protected:
  // The flag goes into the environment when it is built, so a test with multi-branch off needs a
  // derived fixture.
  explicit CashDrawerHistoryNotifierTest(bool multiBranch = true)
      : env(QStringLiteral("business_owner"), multiBranch) {}

  void serve(const QJsonArray& records) {
    env.backend.onJson("GET", "/api/v1/dashboard/drawer/history", 200, QJsonObject{{"data", records}});
  }
  // Watches the holder (which creates it and starts its first load).
  CashDrawerHistoryNotifier& open() {
    watcher = env.container->listen(cashDrawerHistoryProvider, [] {});
    return env.container->read(cashDrawerHistoryProvider);
  }
  const CashDrawerHistoryState& state() { return env.container->read(cashDrawerHistoryProvider).state(); }
  // Returns at once if the last load has already ended, so call it only after something that puts
  // the status back to loading synchronously.
  bool settled() {
    return testui::waitUntil(
        [&] { return state().status == HistoryStatus::loaded || state().status == HistoryStatus::error; });
  }
  std::vector<RecordedRequest> requests() const {
    return env.backend.requestsTo("GET", "/api/v1/dashboard/drawer/history");
  }

  // Declared before the watcher so that it is destroyed after it; the subscription then ends while
  // its container still exists.
  drawer_test::DrawerEnv env;
  Subscription watcher;
};

TEST_F(CashDrawerHistoryNotifierTest, LoadsTheLastThirtyDaysAtOnceAndKeepsRecordsThroughAFailedRefresh) {
  serve(QJsonArray{QJsonObject{{"_id", "E1"}, {"drawerDate", "2025-01-09"}}});
  CashDrawerHistoryNotifier& history = open();
  // Loading is visible before any reply is waited for, since the load begins with the first
  // listen.
  EXPECT_EQ(state().status, HistoryStatus::loading);
  ASSERT_TRUE(settled());
  ASSERT_EQ(state().records.size(), 1);
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  ASSERT_EQ(requests().size(), 1U);
  const RecordedRequest first = requests().front();
  // Thirty days counted with today, hence 29 back; today is the Sri Lankan date, which can differ
  // from the machine's.
  EXPECT_EQ(first.path + "?" + first.query, "/api/v1/dashboard/drawer/history?limit=150&dateFrom=" +
                                                today.addDays(-29).toString(Qt::ISODate).toStdString() +
                                                "&dateTo=" + today.toString(Qt::ISODate).toStdString());

  env.backend.onJson("GET", "/api/v1/dashboard/drawer/history", 500,
                     QJsonObject{{"message", "ApiException: History store offline"}});
  history.setPeriod(QStringLiteral("today"));
  EXPECT_EQ(state().selectedPeriod, "today");
  ASSERT_TRUE(settled());
  EXPECT_EQ(state().status, HistoryStatus::error);
  EXPECT_FALSE(state().errorMessage.value_or(QString()).contains(QStringLiteral("ApiException")));
  EXPECT_TRUE(state().errorMessage.value_or(QString()).contains(QStringLiteral("History store offline")));
  EXPECT_EQ(state().records.size(), 1);

  // The period already chosen loads nothing, "custom" always loads.
  const std::size_t before = requests().size();
  // No reload even though the last load of this period failed.
  history.setPeriod(QStringLiteral("today"));
  EXPECT_EQ(requests().size(), before);
  serve({});
  history.setCustomDateRange({QDate(2025, 1, 1), QDate(2025, 1, 3)});
  ASSERT_TRUE(testui::waitUntil([&] { return requests().size() == before + 1; }));
  // Loads again with the range stored by the call before, as the dates below show.
  history.setPeriod(QStringLiteral("custom"));
  ASSERT_TRUE(testui::waitUntil([&] { return requests().size() == before + 2; }));
  EXPECT_EQ(requests().back().param("dateFrom"), "2025-01-01");
  EXPECT_EQ(requests().back().param("dateTo"), "2025-01-03");
}

TEST_F(CashDrawerHistoryNotifierTest, ASupersededLoadsReplyIsDropped) {
  // A refresh's reply waits behind a gate; the branch change after it answers
  // first, then the refresh's reply arrives and must not replace it.
  serve({});
  CashDrawerHistoryNotifier& history = open();
  ASSERT_TRUE(settled());
  // Multi-branch on and no branch chosen: no "locationId".
  EXPECT_FALSE(requests().front().params.contains("locationId"));
  const auto gate = ReplyGate::make();
  // Tells the two loads apart by branch: without one the reply is held at the gate, with one it
  // comes at once.
  env.backend.on("GET", "/api/v1/dashboard/drawer/history", [gate](const RecordedRequest& r) {
    if (r.param("locationId").isEmpty()) {
      ScriptedResponse old = ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "OLD"}}});
      old.gate = gate;
      return old;
    }
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "NEW"}}});
  });
  // Started but not awaited, because it cannot finish until the gate opens.
  QCoro::Task<> refresh = history.fetchHistory();
  // The refresh has to be waiting at the gate first, or the branch change would not overtake it.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  history.setLocationId(QStringLiteral("L3"));
  ASSERT_TRUE(testui::waitUntil([&] { return state().status == HistoryStatus::loaded; }));
  gate->open();
  // Awaiting it ensures the old reply has been dealt with; checking earlier would pass even if OLD
  // arrived later and replaced NEW.
  tasktest::awaitTask(std::move(refresh), "the superseded refresh");
  ASSERT_EQ(state().records.size(), 1);
  EXPECT_EQ(state().records.front().id, "NEW");
  EXPECT_EQ(state().status, HistoryStatus::loaded);
  EXPECT_EQ(state().selectedLocationId, "L3");

  history.setLocationId(QString());
  // The fourth request follows the opening load, the refresh and L3. The empty id is stored as no
  // branch.
  ASSERT_TRUE(testui::waitUntil([&] { return requests().size() == 4U; }));
  EXPECT_EQ(state().selectedLocationId, std::nullopt);
}

class CashDrawerHistorySingleBranchTest : public CashDrawerHistoryNotifierTest {
 protected:
  CashDrawerHistorySingleBranchTest() : CashDrawerHistoryNotifierTest(false) {}
};

TEST_F(CashDrawerHistorySingleBranchTest, SendsTheActiveBranchWhateverWasChosen) {
  serve({});
  CashDrawerHistoryNotifier& history = open();
  ASSERT_TRUE(settled());
  EXPECT_EQ(requests().back().param("locationId"), "L1");
  // Choosing a branch still starts a load, but the request carries the active L1.
  history.setLocationId(QStringLiteral("L9"));
  ASSERT_TRUE(testui::waitUntil([&] { return requests().size() == 2U; }));
  EXPECT_EQ(requests().back().param("locationId"), "L1");
  // A reply that is no list ends in the error, the records kept.
  env.backend.onJson("GET", "/api/v1/dashboard/drawer/history", 200, QJsonObject{{"data", "nope"}});
  tasktest::awaitTask(history.fetchHistory());
  EXPECT_EQ(state().status, HistoryStatus::error);
}

}  // namespace
