// The location page's holders and records against a scripted back end: the
// detail state, the stock line, the transfers of a location, the employee list
// and the revenue report.

#include "features/analytics/presentation/providers/location_revenue_provider.h"
#include "features/employees/data/models/employee_model.h"
#include "features/employees/presentation/providers/employees_provider.h"
#include "features/locations/data/models/location_stock_item_model.h"
#include "features/locations/locations_test_support.h"
#include "features/locations/presentation/providers/location_detail_provider.h"
#include "features/stock_transfers/data/models/stock_transfer_model.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "core/providers/clock_provider.h"
#include "core/providers/sign_out_notice.h"
#include "support/held_reply.h"
#include "support/manual_clock.h"
#include "support/widget_fixture.h"
#include "support/wire_status_check.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using locations_test::BackendContainer;

// The id is also used as the product's name, so a test can tell by productName which reply a line
// came from. The reorder point is 0 unless given.
QJsonObject stockLine(const char* id, double level, double reorder = 0) {
  return QJsonObject{{"_id", id},
                     {"productId", QJsonObject{{"_id", "p"}, {"name", id}}},
                     {"stockLevel", level},
                     {"reorderPoint", reorder}};
}

// Without a total the reply has no "pagination" at all, which is a case of its own: the holder
// then counts the lines it read. With one, the total may differ from the number of lines sent.
ScriptedResponse stockReply(QJsonArray lines, int delayMs = 0, std::optional<int> total = std::nullopt) {
  QJsonObject data{{"stocks", lines}};
  if (total) data.insert("pagination", QJsonObject{{"total", *total}});
  ScriptedResponse r = ScriptedResponse::data(data);
  r.delayMs = delayMs;
  return r;
}

// Gives each test its own back end and container and one location, "L1". The subscription is
// declared after the environment, so it is destroyed first and never outlives the container it
// listens to.
class LocationDetailNotifierTest : public ::testing::Test {
 protected:
  BackendContainer env;
  Subscription keep;
  LocationDetailNotifier& holder() {
    // The first call subscribes before it reads, and later calls find the subscription active.
    // Held as a member, it keeps the entry in use until the test ends, so all calls reach the same
    // holder.
    if (!keep.isActive()) keep = env.container->listen(locationDetailProvider(QStringLiteral("L1")), [] {});
    return env.container->read(locationDetailProvider(QStringLiteral("L1")));
  }
  std::vector<RecordedRequest> stockGets() const { return env.backend.requestsTo("GET", "/api/v1/locations/L1/stock"); }
};

TEST_F(LocationDetailNotifierTest, AFreshEntryLoadsTheLocationThePageAndTheLowStockCount) {
  env.backend.onJson("GET", "/api/v1/locations/L1", 200,
                     QJsonObject{{"data", QJsonObject{{"_id", "L1"}, {"name", "Main"}}}});
  env.backend.on("GET", "/api/v1/locations/L1/stock", [](const RecordedRequest& r) {
    // The count request is told apart by its "lowStock" parameter. It gets one line but a total of
    // 7, so a count of 7 can only come from the total.
    if (r.param("lowStock") == "true") return stockReply({stockLine("low", 2, 5)}, 0, 7);
    return stockReply({stockLine("a", 1), stockLine("b", 2), stockLine("c", 3)});
  });
  LocationDetailNotifier& n = holder();
  // The flags are up as soon as the holder is read, so a page built at this moment shows loading
  // and not an empty location.
  EXPECT_TRUE(n.state().isLoadingLocation);
  EXPECT_TRUE(n.state().isLoadingStock);
  // The three replies may come in any order, so the wait asks for all of their effects together.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return !n.state().isLoadingLocation && !n.state().isLoadingStock && n.state().lowStockCount == 7; }));
  EXPECT_EQ(n.state().location->name, QStringLiteral("Main"));
  // Without "pagination" the count is the lines read.
  EXPECT_EQ(n.state().totalStockCount, 3);
  // The two stock requests are looked up in the list and not compared by position, since their
  // order of arrival is not fixed. The second asks for a single line because its total is all that
  // matters.
  std::vector<std::string> queries;
  for (const RecordedRequest& r : stockGets()) queries.push_back(r.query);
  EXPECT_EQ(queries.size(), 2u);
  EXPECT_NE(std::find(queries.begin(), queries.end(), "page=1&limit=100"), queries.end());
  EXPECT_NE(std::find(queries.begin(), queries.end(), "page=1&limit=1&lowStock=true"), queries.end());
}

TEST_F(LocationDetailNotifierTest, OnlyTheLatestStockRequestSetsTheLinesAndNoneClearsTheLocationError) {
  // The location itself fails while the stock loads well. The error has to outlast the stock
  // replies that come after it.
  env.backend.onJson("GET", "/api/v1/locations/L1", 404, QJsonObject{{"message", "Location not found"}});
  // The first (unfiltered) load answers last.
  auto stale = ReplyGate::make();
  env.backend.on("GET", "/api/v1/locations/L1/stock", [stale](const RecordedRequest& r) {
    // Three replies by parameter: the count request gets none, the filtered load gets one line out
    // of 250 after a short delay, and the first load is held at the gate.
    if (r.param("limit") == "1") return stockReply({}, 0, 0);
    if (r.param("outOfStock") == "true") return stockReply({stockLine("out", 0)}, 50, 250);
    ScriptedResponse older = stockReply({stockLine("stale", 9)});
    older.gate = stale;
    return older;
  });
  LocationDetailNotifier& n = holder();
  // Set while the first load is still held, so two loads of the lines overlap.
  n.setStockFilter(QStringLiteral("OUT_OF_STOCK"));
  // The flag drops with the newer reply although the older one is still out.
  ASSERT_TRUE(testui::waitUntil([&] { return !n.state().isLoadingStock; }));
  // Waits until the late reply has been handled, not just sent; otherwise the checks below could
  // run before it had its chance to overwrite the lines.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*stale));
  ASSERT_EQ(n.state().stockItems.size(), 1);
  EXPECT_EQ(n.state().stockItems[0].productName, QStringLiteral("out"));
  // 250 is the total of the filtered reply, not the one line it carried.
  EXPECT_EQ(n.state().totalStockCount, 250);
  EXPECT_EQ(n.state().errorMessage, QStringLiteral("Location not found"));

  // The same filter again sends nothing.
  const size_t before = stockGets().size();
  // That nothing was sent can be seen just by giving a request time to arrive and then comparing
  // the count.
  n.setStockFilter(QStringLiteral("OUT_OF_STOCK"));
  QTest::qWait(100);
  EXPECT_EQ(stockGets().size(), before);
}

// The search's pause runs on a clock the test moves.
TEST(LocationDetailSearchTest, ABurstOfSearchesLoadsOnceWithTheLastTextAndAFailureKeepsTheLines) {
  using namespace std::chrono_literals;
  // The override puts the holder on this clock, so the pause passes when the test moves it on and
  // not with real time.
  auto clock = std::make_shared<ManualClock>();
  testscope::BackendScope env(QStringLiteral("locations-store"), {clockProvider.overrideWithValue(clock)});
  const auto stockGets = [&] { return env.backend.requestsTo("GET", "/api/v1/locations/L1/stock"); };
  // The handler reads the flag while the test sets it; being atomic, it stays well defined even if
  // the two are on different threads.
  std::atomic<bool> fail{false};
  env.backend.onJson("GET", "/api/v1/locations/L1", 200, QJsonObject{{"data", QJsonObject{{"_id", "L1"}}}});
  env.backend.on("GET", "/api/v1/locations/L1/stock", [&fail](const RecordedRequest&) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("down"));
    return stockReply({stockLine("a", 1)});
  });
  Subscription keep = env.container->listen(locationDetailProvider(QStringLiteral("L1")), [] {});
  LocationDetailNotifier& n = env.container->read(locationDetailProvider(QStringLiteral("L1")));
  // The first load asks for the lines and for the low-stock count: both are in
  // before the burst starts.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return stockGets().size() == 2 && !n.state().isLoadingStock && n.state().stockItems.size() == 1; }));
  // Clears the two requests of the first load, so the counts below start with the burst.
  env.backend.clearRequests();
  // The second text has to start the pause anew. After it the clock stops 1 ms short of a full
  // pause, which is already 199 ms past the end of the pause begun with "ab"; a timer that was not
  // restarted would have sent a request by then. The last millisecond sends one, with "abc".
  n.setSearchQuery(QStringLiteral("ab"));
  clock->advance(200ms);
  n.setSearchQuery(QStringLiteral("abc"));
  // The text is in the state at once; it is the request that waits.
  EXPECT_EQ(n.state().searchQuery, QStringLiteral("abc"));
  clock->advance(std::chrono::milliseconds(LocationDetailNotifier::kSearchDelayMs - 1));
  QTest::qWait(100);  // time for a request to arrive, were one sent
  EXPECT_TRUE(stockGets().empty());
  clock->advance(1ms);
  ASSERT_TRUE(testui::waitUntil([&] { return stockGets().size() == 1; }));
  EXPECT_EQ(stockGets()[0].param("search"), QStringLiteral("abc"));

  // A filter, unlike the search, loads without a pause: the request goes out though the clock has
  // not moved. It is the second since the list was cleared. When it fails, the line already shown
  // stays and no error is set.
  fail = true;
  n.setStockFilter(QStringLiteral("IN_STOCK"));
  ASSERT_TRUE(testui::waitUntil([&] { return stockGets().size() == 2 && !n.state().isLoadingStock; }));
  EXPECT_EQ(n.state().stockItems.size(), 1);
  EXPECT_FALSE(n.state().errorMessage.has_value());
}

TEST(LocationStockItemModelTest, DerivedValuesAndProductDefaults) {
  struct Case {
    double level, reserved, reorder;
    bool out, low;
    double available;
  } cases[] = {
      {5, 7, 0, false, false, 0}, {5, 0, 5, false, true, 5},  {0, 0, 5, true, false, 0},
      {3, 0, 0, false, false, 3}, {-2, 0, 5, true, false, 0}, {2.5, 1, 3, false, true, 1.5},
  };
  // A line is out of stock at 0 or below, and low when it is above 0 and not above the reorder
  // point. Level 5 with reorder point 5 is therefore low, level 0 is out but not low, and level 3
  // with reorder point 0 is neither. What is available is the level less the reserved stock, but
  // at least 0: 5 - 7 gives 0, 2.5 - 1 gives 1.5.
  for (const Case& c : cases) {
    const auto item = LocationStockItemModel::fromJson(
        QJsonObject{{"stockLevel", c.level}, {"reservedStock", c.reserved}, {"reorderPoint", c.reorder}});
    EXPECT_EQ(item.isOutOfStock(), c.out) << c.level;
    EXPECT_EQ(item.isLowStock(), c.low) << c.level;
    EXPECT_DOUBLE_EQ(item.availableStock(), c.available) << c.level;
  }
  // Here the product is a bare id, so there is no name, unit or code to read and the defaults
  // stand in. The id is also accepted without its underscore. The valuation is 2.5 x 100 = 250.
  const auto plain = LocationStockItemModel::fromJson(
      QJsonObject{{"id", "s1"}, {"productId", "p9"}, {"stockLevel", 2.5}, {"averageCost", 100}});
  EXPECT_EQ(plain.id, QStringLiteral("s1"));
  EXPECT_EQ(plain.productName, QStringLiteral("Untitled Product"));
  EXPECT_EQ(plain.measurementUnit, QStringLiteral("pcs"));
  EXPECT_TRUE(plain.sku.isEmpty());
  EXPECT_DOUBLE_EQ(plain.totalValuation(), 250.0);
  // With a whole product in place, its "title" and "itemCode" serve as name and code, and its cost
  // price takes the place of the average cost the line doesn't have.
  const auto populated = LocationStockItemModel::fromJson(QJsonObject{
      {"productId",
       QJsonObject{
           {"title", "Tea"}, {"itemCode", "T1"}, {"costPrice", 40}, {"category", QJsonObject{{"name", "Drinks"}}}}}});
  EXPECT_EQ(populated.productName, QStringLiteral("Tea"));
  EXPECT_EQ(populated.sku, QStringLiteral("T1"));
  EXPECT_DOUBLE_EQ(populated.averageCost, 40.0);
  // A price that comes as text is an error; it is neither converted to 12 nor passed over.
  EXPECT_THROW(LocationStockItemModel::fromJson(QJsonObject{{"productId", QJsonObject{{"price", "12"}}}}),
               std::exception);
}

TEST(NeighbourRecordsTest, TransfersAndEmployeesReadAsTheLocationTabsNeedThem) {
  // A location may come as an object or as a bare id. The object's name goes before the separate
  // "fromLocationName", and a bare id leaves the name empty. A missing status reads as a draft,
  // and a date that can't be parsed is left out without failing the record. The dispatched
  // quantity is 2.5 + 1 = 3.5.
  const auto t = StockTransferModel::fromJson(QJsonObject{
      {"_id", "t1"},
      {"fromLocationId", QJsonObject{{"_id", "A"}, {"name", "Depot"}}},
      {"fromLocationName", "ignored"},
      {"toLocationId", "B"},
      {"items", QJsonArray{QJsonObject{{"quantityDispatched", 2.5}}, QJsonObject{{"quantityDispatched", 1}}}},
      {"createdAt", "not a date"}});
  EXPECT_EQ(t.fromLocationId, QStringLiteral("A"));
  EXPECT_EQ(t.fromLocationName, QStringLiteral("Depot"));
  EXPECT_EQ(t.toLocationId, QStringLiteral("B"));
  EXPECT_TRUE(t.toLocationName.isEmpty());
  EXPECT_EQ(t.status.wire(), QStringLiteral("DRAFT"));
  EXPECT_DOUBLE_EQ(t.totalDispatchedQuantity(), 3.5);
  EXPECT_FALSE(t.createdAt.has_value());
  // An item that is no object fails the whole record, unlike the bad date above.
  EXPECT_THROW(StockTransferModel::fromJson(QJsonObject{{"items", QJsonArray{1}}}), std::exception);

  // The allowed branches may mix objects and bare ids; both are reduced to the id, and the empty
  // one is dropped.
  const auto floater =
      EmployeeModel::fromJson(QJsonObject{{"id", "e1"},
                                          {"branchId", QJsonObject{{"_id", "H"}}},
                                          {"allowedBranchIds", QJsonArray{QJsonObject{{"_id", "X"}}, "Y", ""}}});
  EXPECT_EQ(floater.branchId, QStringLiteral("H"));
  EXPECT_EQ(floater.allowedBranchIds, (QStringList{"X", "Y"}));
  EXPECT_EQ(floater.status, QStringLiteral("active"));
  // A missing list and an empty one mean different things: without the key the employee's own
  // branch is allowed, while an empty list stays empty and allows none.
  EXPECT_EQ(EmployeeModel::fromJson(QJsonObject{{"branchId", "H"}}).allowedBranchIds, QStringList{"H"});
  EXPECT_TRUE(EmployeeModel::fromJson(QJsonObject{{"branchId", "H"}, {"allowedBranchIds", QJsonArray{}}})
                  .allowedBranchIds.isEmpty());
}

TEST(NeighbourHoldersTest, TransfersOfALocationStayUntilInvalidatedAndLeaveAtSignOut) {
  BackendContainer env;
  std::atomic<int> calls{0};
  env.backend.on("GET", "/api/v1/stock-transfers", [&calls](const RecordedRequest&) {
    ++calls;
    return ScriptedResponse::data(QJsonObject{{"transfers", QJsonArray{QJsonObject{{"_id", "t1"}}}}});
  });
  const auto& entry = locationTransfersProvider(QStringLiteral("L1"));
  // Nothing listens to the entry here. The first read starts the load and the polls after it find
  // the same entry, so one request is counted even after the further read below.
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(entry).state().hasValue(); }));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/stock-transfers")[0].query, "page=1&limit=50&locationId=L1");
  env.container->read(entry);
  EXPECT_EQ(calls.load(), 1);
  // The notice makes the entry go, and the events are run so that this can happen. The result is
  // asked for with exists(), because a read could build the entry anew.
  env.container->read(signOutNoticeProvider).signedOut();
  QApplication::processEvents();
  EXPECT_FALSE(env.container->exists(entry));
}

TEST(NeighbourHoldersTest, OfOverlappingEmployeeAndRevenueLoadsTheLatestWins) {
  BackendContainer env;
  std::atomic<int> employeeCalls{0};
  auto olderEmployees = ReplyGate::make();
  env.backend.on("GET", "/api/v1/employees", [&employeeCalls, olderEmployees](const RecordedRequest&) {
    // The number of the call decides the answer: the first gets "old" and is held at the gate,
    // later ones get "new" at once.
    const int n = ++employeeCalls;
    ScriptedResponse r = ScriptedResponse::data(
        QJsonArray{QJsonObject{{"_id", n == 1 ? "old" : "new"}, {"fullName", n == 1 ? "Old" : "New"}}});
    if (n == 1) r.gate = olderEmployees;
    return r;
  });
  Subscription keepEmployees = env.container->listen(employeesProvider, [] {});
  EmployeesNotifier& employees = env.container->read(employeesProvider);
  // The second load may start only when the first has reached the back end; otherwise their
  // numbers, and with them the answers, could be swapped.
  ASSERT_TRUE(testui::waitForValue(
      "the first load held", [&] { return olderEmployees->held(); }, 1));
  // Returns when the second load is done, with the first still held. Letting that one go
  // afterwards makes the older answer arrive last.
  QCoro::waitFor(employees.loadEmployees());
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*olderEmployees));
  ASSERT_TRUE(employees.state().hasValue());
  EXPECT_EQ(employees.state().value().at(0).id, QStringLiteral("new"));

  auto olderRevenue = ReplyGate::make();
  env.backend.on("GET", "/api/v1/analytics/locations/L1/revenue", [olderRevenue](const RecordedRequest& r) {
    // The first load has no dates and asks for the whole period, so the missing "dateFrom" tells
    // the two requests apart without a counter. It is answered with 1 and held; the load with
    // dates gets 2.
    const bool all = r.param("dateFrom").isEmpty();
    ScriptedResponse reply =
        ScriptedResponse::data(QJsonObject{{"summary", QJsonObject{{"totalRevenue", all ? 1 : 2}}}});
    if (all) reply.gate = olderRevenue;
    return reply;
  });
  Subscription keepRevenue = env.container->listen(locationRevenueProvider(QStringLiteral("L1")), [] {});
  LocationRevenueNotifier& revenue = env.container->read(locationRevenueProvider(QStringLiteral("L1")));
  ASSERT_TRUE(testui::waitForValue(
      "the whole period's load held", [&] { return olderRevenue->held(); }, 1));
  // The same order as with the employees: the newer load finishes first, then the older reply is
  // let go and waited for. The total has to stay at 2.
  QCoro::waitFor(revenue.fetchRevenue(QStringLiteral("2025-04-01"), QStringLiteral("2025-04-01")));
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*olderRevenue));
  ASSERT_TRUE(revenue.state().data.has_value());
  EXPECT_DOUBLE_EQ(revenue.state().data->totalRevenue, 2.0);
  // The late answer must not leave the page loading either.
  EXPECT_FALSE(revenue.state().isLoading);
}

}  // namespace

TEST(TransferStatusTest, SpellingsRoundTripAndTheWorkflowTableGivesEachStep) {
  using S = TransferStatus;
  // The table ties each status to its text on the wire. The last list holds texts outside the six;
  // "draft" is among them because the comparison respects upper and lower case.
  expectWireSpellings<S>({{S::draft, "DRAFT"},
                          {S::dispatched, "DISPATCHED"},
                          {S::inTransit, "IN_TRANSIT"},
                          {S::received, "RECEIVED"},
                          {S::partiallyReceived, "PARTIALLY_RECEIVED"},
                          {S::cancelled, "CANCELLED"}},
                         {"draft", "ON_HOLD"});
  // The record keeps a status outside the six as it came; the badge upper-cases it.
  EXPECT_EQ(StockTransferModel::fromJson(QJsonObject{{"status", "in_transit"}}).status.wire(), "in_transit");

  using E = TransferEvent;
  // No value in "to" means that the status does not allow the event.
  struct Case {
    S from;
    E event;
    std::optional<S> to;
  };
  const Case cases[] = {
      {S::draft, E::dispatched, S::dispatched},
      {S::draft, E::cancelled, S::cancelled},
      {S::dispatched, E::confirmedOnRoad, S::inTransit},
      {S::dispatched, E::receivedInFull, S::received},
      {S::dispatched, E::receivedInPart, S::partiallyReceived},
      {S::inTransit, E::receivedInFull, S::received},
      {S::inTransit, E::receivedInPart, S::partiallyReceived},
      {S::draft, E::receivedInFull, std::nullopt},
      {S::draft, E::confirmedOnRoad, std::nullopt},
      {S::inTransit, E::confirmedOnRoad, std::nullopt},
      {S::dispatched, E::dispatched, std::nullopt},
      {S::received, E::cancelled, std::nullopt},
      {S::partiallyReceived, E::receivedInFull, std::nullopt},
      {S::cancelled, E::dispatched, std::nullopt},
      {S::other, E::cancelled, std::nullopt},
  };
  // A dispatched transfer can be received straight away, without having been confirmed on the road
  // first, while a draft cannot be received at all. The rows that start from a received, partly
  // received, cancelled or unknown status all lead nowhere, and a repeated event, such as
  // dispatching what is already dispatched, is refused as well.
  for (const Case& c : cases) {
    // All rows share the one check below, so the trace names the status and the event of the row
    // that failed.
    SCOPED_TRACE(WireStatus<S>::spelling(c.from).toStdString() + " on event " +
                 std::to_string(static_cast<int>(c.event)));
    EXPECT_EQ(StockTransferModel::next(c.from, c.event), c.to);
  }
}
