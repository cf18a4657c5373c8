/*
 * Drives the queue of unsent sales against a scripted back end and checks what is sent, what stays
 * queued and which state the notifier publishes. A drain tries new sales in one batch request and,
 * when the batch fails, one by one; the reply then decides whether an entry is removed, kept for
 * another try or marked as rejected. Network reports and the clock are in the tests' hands, so the
 * reconnect delay can be stepped to the millisecond, while requests run on the real event loop and
 * are waited for. Reading the notifier starts a first run, which the fixture lets finish before
 * anything is counted.
 */
#include "features/pos/data/local/models/pos_queue_entry.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"
#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/network/api_client.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "session/providers/active_branch_id.h"
#include "support/reply_gate.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pos_test::awaitTask;
using pos_test::SignedInPosEnv;
using SyncNotifierRoute = PosSalesServer::Route;

class SyncNotifierTest : public ::testing::Test {
 protected:
  // The active branch is fixed to B-ACTIVE, so a sale queued without a location can be recognised
  // by the id the upload fills in. A sale with its own location keeps it, as L1 keeps B1.
  SignedInPosEnv env{{activeBranchIdProvider.overrideWith([](Ref&) {
    return std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>("B-ACTIVE"); });
  })}};

  SyncNotifier& sync() { return env.container->read(syncNotifierProvider); }
  // Reads the holder and lets its first run end.
  SyncNotifier& started() {
    SyncNotifier& s = sync();
    // Gives the event loop time to begin the first run. If it had not begun yet, isRunning() would
    // still be false and the wait below would end at once.
    QTest::qWait(20);
    EXPECT_TRUE(testui::waitUntil([&] { return !s.isRunning(); }));
    return s;
  }
  void drain(bool includeRejected = false) { awaitTask(sync().drainQueue(includeRejected)); }
  QString status(const QString& key) { return env.entry(key).value("status").toString(); }
  // Counts batch and single uploads alike, so one failed batch followed by the single upload of
  // the same sale gives two.
  int sendsOf(const QString& localId) { return env.server.requestsCarrying(localId); }
};

TEST_F(SyncNotifierTest, OfflineSalesNumberOnAndGoUpInOneBatchAfterTheNetworkReturns) {
  // Offline numbering goes on from the last confirmed number: 0041 here makes the next two sales
  // 0042 and 0043.
  QCoro::waitFor(PosSaleNumberHelper::recordConfirmedSaleNumber(*env.hive, QStringLiteral("POS-0041")));
  env.server.seedSale(QJsonObject{{"_id", "S"}, {"saleNumber", "POS-0040"}, {"localId", "LS"}});
  // Reported before the notifier is first read, so that its first run already finds no network.
  env.network->report(false);
  SyncNotifier& s = started();
  // What could carry a sale (background reads of the session may come between).
  const auto saleRequests = [&] {
    const std::vector<RecordedRequest> all = env.backend.requests();
    // rfind with position 0 is a prefix test, so the create, batch and change routes are all
    // counted.
    return std::count_if(all.begin(), all.end(),
                         [](const RecordedRequest& r) { return r.path.rfind("/api/v1/pos-sales", 0) == 0; });
  };
  const auto requestsBefore = saleRequests();
  // The readers of sales hear of the sales once they are on the back end, once
  // per run that sent any.
  int salesNotices = 0;
  const Subscription notices = env.container->listen(dataChangedNoticeProvider, [&] {
    if (env.container->read(dataChangedNoticeProvider).topic() == DataTopic::sales) ++salesNotices;
  });

  // Two sales at checkout while offline, each followed by a drain as the
  // checkout does; and a change of saved sale "S".
  EXPECT_EQ(env.queueSale(QStringLiteral("L1")).saleNumber, "POS-0042");
  awaitTask(s.drainQueue());
  EXPECT_EQ(env.queueSale(QStringLiteral("L2"), QString()).saleNumber, "POS-0043");
  awaitTask(s.drainQueue());
  env.queueChange(QStringLiteral("L3"), QStringLiteral("S"), QStringLiteral("POS-0040"));
  awaitTask(s.drainQueue());
  EXPECT_EQ(saleRequests(), requestsBefore);  // nothing went out
  EXPECT_EQ(salesNotices, 0);
  for (const char* key : {"L1", "L2", "L3"}) {
    const QJsonObject e = env.entry(QString::fromLatin1(key));
    EXPECT_EQ(e.value("status"), "pending") << key;
    EXPECT_EQ(e.value("lastError"), "Offline: waiting for internet") << key;
    // Waiting for the network is not a failed attempt. If it counted, a long time offline would
    // move sales towards "failed" without one request having been made.
    EXPECT_EQ(e.value("retryCount"), 0) << key;
  }
  EXPECT_EQ(s.state().pendingCount, 3);
  EXPECT_FALSE(s.state().isSyncing);

  // Back online, twice within 500 ms: one run, 800 ms after the last report.
  int runs = 0;
  Subscription counting = env.container->listenState<SyncNotifier>(
      syncNotifierProvider, [&](const SyncState& before, const SyncState& after) {
        // Counts only the step from idle to syncing, since other state changes during a run also
        // reach this listener.
        if (!before.isSyncing && after.isSyncing) ++runs;
      });
  env.network->report(true);
  env.clock->advance(std::chrono::milliseconds(500));
  env.network->report(true);
  // The first report falls at 0 ms and the second at 500 ms. This step ends at 500 + 799 = 1299
  // ms, well past the 800 ms of the first report and one short of the second's.
  env.clock->advance(std::chrono::milliseconds(SyncNotifier::kReconnectDelayMs - 1));
  EXPECT_EQ(runs, 0) << "the second report starts the 800 ms again";
  env.clock->advance(std::chrono::milliseconds(1));
  // The clock only fires the timer; the upload itself needs real time, hence the wait for an empty
  // queue and an ended run.
  ASSERT_TRUE(testui::waitUntil([&] { return env.queue().isEmpty() && !s.isRunning(); }, 10000));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(salesNotices, 1) << "the batch and the change of a saved sale, one run";

  const auto batches = env.backend.requestsTo("POST", "/api/v1/pos-sales/sync-batch");
  ASSERT_EQ(batches.size(), 1u);
  const QJsonArray sent = batches[0].json()["sales"].toArray();
  // Two of the three entries: the change of a saved sale does not travel in the batch but as a PUT
  // of its own.
  ASSERT_EQ(sent.size(), 2);
  for (const QJsonValue& p : sent) EXPECT_EQ(p.toObject().value("isOfflineSync"), true);
  // The stored payload goes as it was written, then what the upload adds.
  EXPECT_NE(batches[0].body.find(R"({"localId":"L1","locationId":"B1","customerName":"Walk-in Customer",)"
                                 R"("grandTotal":100,"saleNumber":"POS-0042","isOfflineSync":true})"),
            std::string::npos);
  EXPECT_EQ(sent[1].toObject().value("locationId"), "B-ACTIVE");  // the owner has no branch of their own
  EXPECT_EQ(env.backend.count("POST", "/api/v1/pos-sales"), 0);

  const auto changes = env.backend.requestsTo("PUT", "/api/v1/pos-sales/S");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].path, "/api/v1/pos-sales/S");
  EXPECT_FALSE(changes[0].hasHeader("idempotency-key"));
  // The seeded sale S plus L1 and L2; L3 changes S and adds no sale.
  EXPECT_EQ(env.server.saleCount(), 3);
  EXPECT_EQ(s.state().pendingCount, 0);
  EXPECT_FALSE(s.state().lastError.has_value());
  // A report of no network arms nothing.
  env.network->report(false);
  EXPECT_EQ(env.clock->runningTimers(), 0);
  env.clock->advance(std::chrono::milliseconds(900));
  EXPECT_EQ(runs, 1);
}

TEST_F(SyncNotifierTest, ASaleStoredBehindALostReplyIsHeldOnceOnTheServer) {
  SyncNotifier& s = started();
  // Kept short so that the held reply further down runs into the limit without slowing the test
  // much.
  env.container->read(apiClientProvider).setTimeout(std::chrono::milliseconds(700));
  // One failing batch for each of the three drains, which pushes L1 to the single upload each
  // time. The first two creates are scripted, the third is left to the server's own handling and
  // meets a sale it already stores.
  for (int i = 0; i < 3; ++i) env.server.script(SyncNotifierRoute::batch, {.status = 503, .message = "Busy"});
  env.server.script(SyncNotifierRoute::create, {.status = 500, .message = "Internal server error"});
  // Stored, then the reply held past the client's limit (let go when the back end stops).
  const std::shared_ptr<ReplyGate> lostReply = ReplyGate::make();
  env.server.script(SyncNotifierRoute::create, {.status = 201, .storeFirst = true, .gate = lostReply});
  env.queueSale(QStringLiteral("L1"));

  drain();
  EXPECT_EQ(status("L1"), "pending");
  EXPECT_EQ(env.entry("L1").value("retryCount"), 1);
  EXPECT_EQ(s.state().lastError, "ApiException: Internal server error");
  drain();  // stored, but the reply comes after the client gave up
  // A reply that never came in time is recorded like a missing connection, not like an error the
  // server reported, and the sale stays queued although it is already stored.
  EXPECT_EQ(env.entry("L1").value("lastError"), "Offline: waiting for internet");
  EXPECT_EQ(env.server.salesWithLocalId("L1"), 1);
  drain();
  EXPECT_TRUE(env.queue().isEmpty());
  EXPECT_EQ(env.server.saleCount(), 1);
  EXPECT_EQ(env.server.salesWithLocalId("L1"), 1);
  // The key is the sale's local id on each attempt, so a repeat after a lost reply can be told
  // from a new sale.
  for (const RecordedRequest& r : env.backend.requestsTo("POST", "/api/v1/pos-sales")) {
    EXPECT_EQ(r.header("Idempotency-Key"), "L1");
  }
  EXPECT_FALSE(s.state().lastError.has_value());
}

TEST_F(SyncNotifierTest, TheServersVerdictDecidesWhetherASaleIsDeliveredRefusedOrRetried) {
  SyncNotifier& s = started();
  struct Case {
    PosScriptedReply reply;
    const char* status;  // "" when delivered
    const char* lastError;
  };
  // Status and message decide together. "Request already processed" means delivered with 409 but
  // another try with 500. A duplicate local id means the sale is already there, while a duplicate
  // sale number is a refusal, because the number belongs to some other sale. Even a 200 can carry
  // a refusal, and a 408 is retried although it is a 4xx status.
  const Case cases[] = {
      {{409, "Request already processed"}, "", ""},
      {{500, "E11000 duplicate key pos_sale_business_localid_unique"}, "", ""},
      {{400, "Duplicate serial number IMEI-1"}, "rejected", "Duplicate serial number IMEI-1"},
      {{409, "E11000 duplicate key error collection: sales index: saleNumber"},
       "rejected",
       "E11000 duplicate key error collection: sales index: saleNumber"},
      {{200, "Stock is locked"}, "rejected", "Stock is locked"},
      {{500, "Request already processed"}, "pending", "ApiException: Request already processed"},
      {{408, "Request Timeout"}, "pending", "ApiException: Request Timeout"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString key = QStringLiteral("K%1").arg(++n);
    // The batch has to fail first, so that the reply scripted for the single upload is the one
    // that decides.
    env.server.script(SyncNotifierRoute::batch, {.status = 503, .message = "Busy"});
    env.server.script(SyncNotifierRoute::create, c.reply);
    env.queueSale(key);
    drain();
    SCOPED_TRACE(c.reply.message.toStdString());
    if (*c.status == 0) {
      EXPECT_FALSE(env.queue().containsKey(key));
      continue;
    }
    EXPECT_EQ(status(key), c.status);
    EXPECT_EQ(env.entry(key).value("lastError"), c.lastError);
    if (QLatin1String(c.status) == QLatin1String("pending")) {
      // A pending entry would be sent again by the next case's drain and use up the reply scripted
      // for that case. Rejected ones can stay, as an ordinary drain leaves them alone.
      env.queue().removeNow(key);
    }
  }
  // Refused sales stay, are shown with their number and message, and only a
  // user's sync sends them again.
  ASSERT_EQ(s.state().rejectedSales.size(), 3);
  EXPECT_EQ(s.state().rejectedSales[0].saleNumber, env.entry("K3").value("saleNumber").toString());
  EXPECT_EQ(s.state().rejectedSales[0].message, "Duplicate serial number IMEI-1");
  const int before = sendsOf("K3") + sendsOf("K4") + sendsOf("K5");
  drain();
  EXPECT_FALSE(s.state().lastError.has_value());  // a refusal is no connection problem
  EXPECT_EQ(sendsOf("K3") + sendsOf("K4") + sendsOf("K5"), before);
  env.server.script(SyncNotifierRoute::batch, {.status = 503, .message = "Busy"});
  // Only one refusal is scripted. K3 is uploaded first and takes it; K4 and K5 get the server's
  // normal answer and leave the queue.
  env.server.script(SyncNotifierRoute::create, {.status = 400, .message = "Duplicate serial number IMEI-1"});
  drain(true);
  EXPECT_EQ(sendsOf("K3"), 4);  // the failed batch and the one-by-one upload, twice
  EXPECT_EQ(status("K3"), "rejected");
  EXPECT_TRUE(env.queue().containsKey("K3"));
  EXPECT_FALSE(env.queue().containsKey("K4"));  // accepted this time
  EXPECT_FALSE(env.queue().containsKey("K5"));
  EXPECT_EQ(s.state().rejectedSales.size(), 1);
}

TEST_F(SyncNotifierTest, OrdinaryFailuresCountUpToFailedAndAreStillRetried) {
  SyncNotifier& s = started();
  env.queueSale(QStringLiteral("L1"));
  for (int i = 1; i <= 6; ++i) {
    env.server.script(SyncNotifierRoute::batch, {.status = 503, .message = "Service Unavailable"});
    env.server.script(SyncNotifierRoute::create, {.status = 503, .message = "Service Unavailable"});
    drain();
    EXPECT_EQ(env.entry("L1").value("retryCount"), i);
    // The fifth failure is the limit: a count of 4 is still "pending", 5 is "failed". The sixth
    // round shows that a failed sale is still sent.
    EXPECT_EQ(status("L1"), i >= 5 ? "failed" : "pending");
  }
  // Six rounds with one batch and one single upload each.
  EXPECT_EQ(sendsOf("L1"), 12);
  EXPECT_EQ(s.state().lastError, "ApiException: Service Unavailable");
  // A failed sale still counts as pending for the user.
  EXPECT_EQ(s.state().pendingCount, 1);
  drain();  // the next run goes through
  EXPECT_TRUE(env.queue().isEmpty());
  EXPECT_EQ(env.server.saleCount(), 1);
}

TEST(SyncNotifierStart, ResetsStuckEntriesCountsAndSendsOnlyTheSignedInBusinesssSales) {
  const QString folder = testenv::makeDir(QStringLiteral("sync-start"));
  {
    // The entries are written straight into the store, in a block of its own that ends before the
    // environment opens the same folder. That way the notifier finds them at its start, in states
    // that queueing a sale would not give.
    auto hive = QCoro::waitFor(PosHiveService::init(folder));
    auto put = [&](const char* key, QJsonObject e) {
      e.insert("localId", key);
      e.insert("saleNumber", QStringLiteral("POS-%1").arg(key));
      e.insert("invoiceJson", QStringLiteral(R"({"localId":"%1","grandTotal":10})").arg(key));
      hive->unSyncedInvoicesBox().putNow(QString::fromLatin1(key), e);
    };
    // A was interrupted in the middle of sending, and C has a status that is no longer kept as it
    // is and names no business. Both must come back as "pending", A with its count set from 3 to
    // 0, while B keeps "failed" and 7.
    put("A", {{"status", "syncing"}, {"retryCount", 3}, {"businessId", "b1"}});
    put("B", {{"status", "failed"}, {"retryCount", 7}, {"businessId", "b1"}});
    put("C", {{"status", "dead_letter"}, {"retryCount", 2}});
    put("D", {{"status", "pending"}, {"retryCount", 0}, {"businessId", "b2"}});
    put("E", {{"status", "synced"}, {"businessId", "b1"}});
  }
  SignedInPosEnv env({}, folder);
  env.network->report(false);  // the first run finds no network
  SyncNotifier& s = env.container->read(syncNotifierProvider);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return env.entry("A").value("status") == "pending" && env.entry("C").value("status") == "pending"; }));
  EXPECT_EQ(env.entry("A").value("retryCount"), 0);
  EXPECT_EQ(env.entry("B").value("status"), "failed");
  EXPECT_EQ(env.entry("B").value("retryCount"), 7);
  // A, B, C and D; the synced E no longer counts. D belongs to b2 and is also the one held for
  // another business.
  EXPECT_EQ(s.state().pendingCount, 4);
  EXPECT_EQ(s.state().heldForOtherBusiness, 1);

  env.network->report(true);
  env.clock->advance(std::chrono::milliseconds(SyncNotifier::kReconnectDelayMs));
  // A, B and C arrive. C is sent although it names no business, so only an entry that names a
  // different one is held back.
  ASSERT_TRUE(testui::waitUntil([&] { return env.server.saleCount() == 3 && !s.isRunning(); }, 10000));
  EXPECT_EQ(env.queue().keys(), (QStringList{"D", "E"}));  // another business's sale and a synced one stay
  EXPECT_EQ(env.server.requestsCarrying("D"), 0);
  EXPECT_EQ(s.state().pendingCount, 1);
  EXPECT_EQ(s.state().heldForOtherBusiness, 1);
}

}  // namespace
