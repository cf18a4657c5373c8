// The transfer repository and its holders against the test back end: the
// requests and bodies sent, how replies are read, the paged list with its
// filters and search pause, and the reloads after a stock change.

#include "features/stock_transfers/domain/stock_transfer_repository.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_list_notifier.h"
#include "features/stock_transfers/presentation/providers/stock_transfer_providers.h"

#include "core/providers/clock_provider.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// The id serves as the transfer number too, so a test can tell rows apart by one string; the
// status is a draft unless the caller says otherwise.
QJsonObject transferJson(const QString& id, const char* status = "DRAFT") {
  return QJsonObject{{"_id", id}, {"transferNumber", id}, {"status", status}};
}

// Ids are the prefix followed by a counter from 0: transfers(2, "P") gives P0 and P1. A different
// prefix per page keeps the ids of two pages from colliding.
QJsonArray transfers(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(transferJson(prefix + QString::number(i)));
  return out;
}

// A back end scope whose container is built again in the constructor body, this time with a manual
// clock bound in. The clock member has its own initializer, so it exists before the body hands it
// to the override. Time for the search pause then moves when a test calls advance(), not by
// waiting.
struct TransferScope : testscope::BackendScope {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  TransferScope() : BackendScope(QStringLiteral("store"), {}) {
    container = testscope::Bindings().add(clockProvider.overrideWithValue(clock)).secureStore(storage).container();
  }
  StockTransferRepository& repository() { return container->read(stockTransferRepositoryProvider); }
  // Returns the requests to the bare list path by value, so a size taken from it is a snapshot;
  // call it again after a further load.
  std::vector<RecordedRequest> lists() const { return backend.requestsTo("GET", "/api/v1/stock-transfers"); }
};

TEST(StockTransferRepositoryTest, PathsBodiesAndReplies) {
  TransferScope s;
  // One handler answers dispatch, confirm-transit, cancel and receive by echoing the id from the
  // path, which leaves the request bodies as the thing under test.
  s.backend.on("*", "/api/v1/stock-transfers/:id/:action", [](const RecordedRequest& r) {
    return ScriptedResponse::data(transferJson(QString::fromStdString(r.pathParams.at("id")), "DISPATCHED"));
  });
  s.backend.on("GET", "/api/v1/stock-transfers/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(transferJson(QString::fromStdString(r.pathParams.at("id"))));
  });
  s.backend.on("POST", "/api/v1/stock-transfers",
               [](const RecordedRequest&) { return ScriptedResponse::data(transferJson("T9")); });
  // This path also fits the ":id" pattern registered above. The row counts checked below need this
  // handler to answer, as the other one replies with a single transfer.
  s.backend.on("GET", "/api/v1/stock-transfers/pending-incoming", [](const RecordedRequest& r) {
    return ScriptedResponse::data(r.param("locationId").isEmpty() ? transfers(2, "P") : transfers(1, "Q"));
  });

  // An id with a space shows both sides of the encoding: the back end matches and returns "T 1",
  // while the raw path must carry it as %20.
  EXPECT_EQ(awaitTask(s.repository().getTransferById("T 1"), "by id").id, "T 1");
  EXPECT_EQ(s.backend.requestsTo("GET", "/api/v1/stock-transfers/T 1").front().rawPath,
            "/api/v1/stock-transfers/T%201");
  OrderedJson body = OrderedJson::object();
  body.insert("fromLocationId", "A");
  EXPECT_EQ(awaitTask(s.repository().createTransfer(body), "create").id, "T9");
  // The body is compared as exact text, so key order and spacing count as well as the values.
  EXPECT_EQ(s.backend.requestsTo("POST", "/api/v1/stock-transfers").front().body, R"({"fromLocationId":"A"})");
  (void)awaitTask(s.repository().dispatchTransfer("T1"), "dispatch");
  (void)awaitTask(s.repository().confirmTransit("T1"), "confirm");
  (void)awaitTask(s.repository().cancelTransfer("T1", ""), "cancel");
  OrderedJson items = OrderedJson::array();
  items.append(OrderedJson::object().insert("productId", "P"));
  (void)awaitTask(s.repository().receiveTransfer("T1", items), "receive");
  // Looks the request up by PUT and by action, which pins the method and the path along with the
  // body. The lambda returns a copy, since the vector that front() points into is gone once the
  // statement ends.
  const auto bodyOf = [&](const char* action) {
    return s.backend.requestsTo("PUT", std::string("/api/v1/stock-transfers/T1/") + action).front().body;
  };
  // Dispatch and confirm-transit send no body at all, not an empty object. Cancel differs: a blank
  // reason is still sent under its key.
  EXPECT_EQ(bodyOf("dispatch"), "");
  EXPECT_EQ(bodyOf("confirm-transit"), "");
  EXPECT_EQ(bodyOf("cancel"), R"({"reason":""})");
  EXPECT_EQ(bodyOf("receive"), R"({"receivedItems":[{"productId":"P"}]})");

  EXPECT_EQ(awaitTask(s.repository().getPendingIncoming(QString()), "pending").size(), 2);
  EXPECT_EQ(awaitTask(s.repository().getPendingIncoming(QStringLiteral("L1")), "pending at L1").size(), 1);
  // A null location must leave the parameter out of the query altogether, not send it with an
  // empty value.
  EXPECT_EQ(s.backend.requestsTo("GET", "/api/v1/stock-transfers/pending-incoming").front().query, "");

  // A single-transfer reply without a transfer fails; a list reply without
  // "transfers" is an empty list.
  s.backend.on("GET", "/api/v1/stock-transfers/:id",
               [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  // awaitTask passes the task's failure on as an exception. Here the reply succeeds, but its data
  // is an empty array where a transfer object is needed.
  EXPECT_THROW((void)awaitTask(s.repository().getTransferById("T1"), "no transfer"), std::exception);
  s.backend.on("GET", "/api/v1/stock-transfers", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"total", 0}});
  });
  EXPECT_TRUE(awaitTask(s.repository().getTransfers(StockTransferQuery()), "list").isEmpty());
}

// One holder is driven through its whole life in order, so the steps depend on those before them.
// Request counts are measured from "before": two filter reloads bring it to +2, the first search
// to +3 and the blank search to +4.
TEST(StockTransferListNotifierTest, PagesFiltersAndTheSearchPause) {
  TransferScope s;
  s.backend.on("GET", "/api/v1/stock-transfers", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    // Page 1 returns 20 rows, as many as the limit, so more may follow; page 2 returns 19, one
    // short, which marks the end.
    return ScriptedResponse::data(QJsonObject{{"transfers", transfers(page == 1 ? 20 : 19, QString::number(page))}});
  });
  Subscription keep = s.container->listen(stockTransferListProvider, [] {});
  StockTransferListNotifier& list = s.container->read(stockTransferListProvider);
  // The check is an ASSERT because front() below needs at least one recorded request.
  ASSERT_TRUE(testui::waitUntil([&] { return list.state().status == StockTransferListStatus::loaded; }));
  EXPECT_EQ(s.lists().front().query, "page=1&limit=20");
  EXPECT_TRUE(list.state().hasMore);
  // Without an argument the next page is fetched and appended: 20 + 19 = 39 rows.
  awaitTask(list.loadTransfers(), "page 2");
  EXPECT_EQ(s.lists().back().query, "page=2&limit=20");
  EXPECT_EQ(list.state().transfers.size(), 39);
  EXPECT_FALSE(list.state().hasMore);
  // With true the list starts over at page 1 and its rows replace the old ones, so 20 remain, not
  // 59.
  awaitTask(list.loadTransfers(true), "refresh");
  EXPECT_EQ(s.lists().back().query, "page=1&limit=20");
  EXPECT_EQ(list.state().transfers.size(), 20);

  // The same filter again does nothing; a new one reloads the first page.
  const std::size_t before = s.lists().size();
  // No status filter has been set yet, so nullopt equals the current value and no request goes
  // out.
  awaitTask(list.setStatusFilter(std::nullopt), "the same filter");
  EXPECT_EQ(s.lists().size(), before);
  awaitTask(list.setStatusFilter(QStringLiteral("DRAFT")), "status");
  awaitTask(list.setLocationFilter(QStringLiteral("L1")), "location");
  EXPECT_EQ(s.lists().size(), before + 2);
  // The location reload still carries the status set before it, and both start again from page 1.
  EXPECT_EQ(s.lists().back().query, "page=1&limit=20&status=DRAFT&locationId=L1");

  // Two searches 200 ms apart: one reload, 350 ms after the second, trimmed.
  list.setSearchQuery(QStringLiteral("a"));
  s.clock->advance(std::chrono::milliseconds(200));
  list.setSearchQuery(QStringLiteral(" ab "));
  s.clock->advance(std::chrono::milliseconds(349));
  // By now 549 ms have passed since the first search, well over the pause, yet nothing was sent.
  // The second search must therefore have restarted the wait instead of adding a second one.
  EXPECT_EQ(s.lists().size(), before + 2);
  s.clock->advance(std::chrono::milliseconds(1));
  // The request is recorded before its reply has been applied, so the wait covers both the count
  // and the end of loading.
  ASSERT_TRUE(testui::waitUntil([&] { return s.lists().size() == before + 3 && !list.state().isLoading(); }));
  EXPECT_EQ(s.lists().back().params.at("search"), "ab");
  // Trimming applies to the request alone; the state keeps the text as typed, spaces included.
  EXPECT_EQ(list.state().searchQuery, " ab ");
  // Blank text trims to nothing. It still causes a reload, but the search parameter is left out of
  // it.
  list.setSearchQuery(QStringLiteral("   "));
  s.clock->advance(std::chrono::milliseconds(350));
  ASSERT_TRUE(testui::waitUntil([&] { return s.lists().size() == before + 4 && !list.state().isLoading(); }));
  EXPECT_EQ(s.lists().back().params.count("search"), 0U);
  // The status and location filters set earlier are still in force.
  EXPECT_TRUE(list.state().hasFilters());

  // Sign-out empties the list and its filters; the pending search never fires.
  list.setSearchQuery(QStringLiteral("late"));
  // The checks follow without a wait, so the reset has to be complete when signedOut() returns.
  s.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(list.state().transfers.isEmpty());
  EXPECT_FALSE(list.state().hasFilters());
  EXPECT_TRUE(list.isUnstarted());
  // 400 ms is past the 350 ms pause, so a search still waiting would have been sent by now.
  s.clock->advance(std::chrono::milliseconds(400));
  EXPECT_EQ(s.lists().size(), before + 4);
}

// "Clear Filters" sets three filters at once: of the three overlapping loads
// only the last one's reply lands, whatever order the replies come in. A failed
// load keeps the rows and keeps its text until the next load.
TEST(StockTransferListNotifierTest, OnlyTheLatestOfOverlappingLoadsAppliesAndFailuresKeepTheRows) {
  TransferScope s;
  auto gate = ReplyGate::make();
  bool fail = false;
  // "fail" is captured by reference so the test can switch the answer between loads, while the
  // gate is copied into the handler.
  s.backend.on("GET", "/api/v1/stock-transfers", [&fail, gate](const RecordedRequest& r) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("Server busy"));
    // The row id joins the filters of the request, so it tells which reply landed: "DRAFT" for the
    // first load, "DRAFTL1" for the second and "L1" for the third.
    ScriptedResponse reply = ScriptedResponse::data(
        QJsonObject{{"transfers", QJsonArray{transferJson(r.param("status") + r.param("locationId"))}}});
    if (!r.param("status").isEmpty()) reply.gate = gate;  // the older replies come last
    return reply;
  });
  Subscription keep = s.container->listen(stockTransferListProvider, [] {});
  StockTransferListNotifier& list = s.container->read(stockTransferListProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return list.state().status == StockTransferListStatus::loaded; }));
  {
    auto byStatus = list.setStatusFilter(QStringLiteral("DRAFT"));
    auto byLocation = list.setLocationFilter(QStringLiteral("L1"));
    // Both replies must be held before the third load starts; otherwise one could arrive early and
    // the overlap would not be tested.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 2; }));
    // This request has no status, so its reply is not held and is applied while the two older ones
    // still wait.
    awaitTask(list.setStatusFilter(std::nullopt), "the last of the three");
    gate->open();
    // Both older tasks are run to their end so that their late replies have been handled before
    // the rows are checked.
    awaitTask(std::move(byStatus), "the first");
    awaitTask(std::move(byLocation), "the second");
  }
  ASSERT_EQ(list.state().transfers.size(), 1);
  EXPECT_EQ(list.state().transfers.front().id, "L1");

  fail = true;
  // The task itself ends normally although the server answers 500; the failure shows up in the
  // state's error text.
  awaitTask(list.loadTransfers(true), "failing refresh");
  EXPECT_EQ(list.state().transfers.size(), 1);
  // An ASSERT, because the next line reads through the optional.
  ASSERT_TRUE(list.state().errorMessage);
  EXPECT_TRUE(list.state().errorMessage->contains("Server busy"));
  fail = false;
  awaitTask(list.loadTransfers(true), "refresh");
  EXPECT_FALSE(list.state().errorMessage);
}

// A transfer change announces the stock topic; the list, one transfer, a
// location's transfers, the pending ones and the serials in stock load again.
TEST(StockTransferProvidersTest, AChangeAnnouncesStockAndTheValuesReload) {
  TransferScope s;
  // The list provider and the location's transfers both read this path, so one handler serves
  // them.
  s.backend.on("GET", "/api/v1/stock-transfers", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"transfers", QJsonArray{}}});
  });
  s.backend.on("GET", "/api/v1/stock-transfers/pending-incoming",
               [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  s.backend.on("GET", "/api/v1/stock-transfers/:id",
               [](const RecordedRequest&) { return ScriptedResponse::data(transferJson("T1")); });
  s.backend.on("PUT", "/api/v1/stock-transfers/:id/dispatch",
               [](const RecordedRequest&) { return ScriptedResponse::data(transferJson("T1", "DISPATCHED")); });
  s.backend.on("GET", "/api/v1/products/:id/serials", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"serialNumbers", QJsonArray{"S1"}}}});
  });
  // The subscriptions stay in the vector until the test ends, so all five values still have a
  // listener when the change is announced.
  std::vector<Subscription> keep;
  keep.push_back(s.container->listen(stockTransferListProvider, [] {}));
  keep.push_back(s.container->listen(stockTransferDetailProvider("T1"), [] {}));
  keep.push_back(s.container->listen(locationTransfersProvider("L1"), [] {}));
  keep.push_back(s.container->listen(pendingIncomingTransfersProvider(std::nullopt), [] {}));
  keep.push_back(s.container->listen(availableSerialsProvider({"L1", "P1"}), [] {}));
  // True when none of the five values is loading. It is used for the first load and again after
  // the change.
  const auto settled = [&] {
    return !s.container->read(stockTransferDetailProvider("T1")).state().isLoading() &&
           !s.container->read(locationTransfersProvider("L1")).state().isLoading() &&
           !s.container->read(pendingIncomingTransfersProvider(std::nullopt)).state().isLoading() &&
           !s.container->read(availableSerialsProvider({"L1", "P1"})).state().isLoading() &&
           !s.container->read(stockTransferListProvider).state().isLoading();
  };
  ASSERT_TRUE(testui::waitUntil(settled));
  // Cleared once the first loads are over, so the counts below come from the dispatch and its
  // reloads alone.
  s.backend.clearRequests();
  int stockNotices = 0;
  Subscription notices = s.container->listen(dataChangedNoticeProvider, [&] {
    if (s.container->read(dataChangedNoticeProvider).topic() == DataTopic::stock) ++stockNotices;
  });
  (void)awaitTask(s.container->read(stockTransferWriterProvider).dispatch("T1"), "dispatch");
  EXPECT_EQ(stockNotices, 1);
  // Six requests are due: the PUT, the single transfer, the pending ones, two for the list path
  // and one for the serials. settled() alone could hold before the reloads have begun, so the
  // count is awaited too.
  ASSERT_TRUE(testui::waitUntil([&] { return settled() && s.backend.requests().size() >= 6; }));
  EXPECT_EQ(s.backend.count("GET", "/api/v1/stock-transfers/T1"), 1);
  EXPECT_EQ(s.backend.count("GET", "/api/v1/stock-transfers/pending-incoming"), 1);
  EXPECT_EQ(s.backend.count("GET", "/api/v1/stock-transfers"), 2);  // the list and the location's transfers
  EXPECT_EQ(s.backend.count("GET", "/api/v1/products/P1/serials"), 1);

  // A refused change announces nothing.
  s.backend.on("PUT", "/api/v1/stock-transfers/:id/dispatch", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Only draft transfers can be dispatched"));
  });
  // The refusal reaches the caller as an exception, and the notice count stays at the 1 left by
  // the earlier dispatch.
  EXPECT_THROW((void)awaitTask(s.container->read(stockTransferWriterProvider).dispatch("T1"), "refused"),
               std::exception);
  EXPECT_EQ(stockNotices, 1);
}

}  // namespace
