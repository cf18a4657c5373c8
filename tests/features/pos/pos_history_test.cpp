// The sales history's holder and the analytics' holder over real HTTP to the
// test back end and a real POS store: the first page's query and paging, the
// payment filter, the merge with the offline queue and its clean-up, the
// branch rule for queued sales, offline fallback, stale replies, and the
// analytics' figures, trend buckets and paging.

#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/pos/cart_test_support.h"
#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/pos_analytics_provider.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/providers/detached_task.h"
#include "core/providers/shown_views.h"
#include "core/widgets/shown_watch.h"
#include "session/providers/branch_context_provider.h"
#include "support/held_reply.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using pos_test::awaitTask;

// The text carries neither an offset nor a Z, so the queue entry's time is bare wall-clock time,
// for example 2025-12-14T15:04:05.250. The back end's sales below carry UTC times instead.
QString localIso(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")); }

// A queue entry of another business: listed by the history, never uploaded here.
QJsonObject queued(const QString& localId, const QString& number, const QString& location = QStringLiteral("B1"),
                   const QString& method = QStringLiteral("cash"), const QString& status = QStringLiteral("pending"),
                   const QString& lastError = {}) {
  // The branch and the payment method stand only in this inner sale, which the entry holds as JSON
  // text. The branch tests therefore also rely on that text being parsed, not just on the entry's
  // own keys.
  const QJsonObject payload{{"localId", localId},      {"saleNumber", number}, {"locationId", location},
                            {"paymentMethod", method}, {"grandTotal", 100},    {"customerName", "Walk-in Customer"}};
  QJsonObject entry{{"localId", localId},
                    {"saleNumber", number},
                    {"invoiceJson", QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))},
                    {"createdAt", localIso(QDateTime::currentDateTime())},
                    {"status", status},
                    {"retryCount", 0},
                    {"isEdit", false},
                    {"businessId", "another-business"}};
  // Without an error the key is left out altogether instead of being written empty.
  if (!lastError.isEmpty()) entry.insert("lastError", lastError);
  return entry;
}

// One number drives the whole sale: serverSale(7) gives the id srv7, the number POS-0007 and a
// total of 107. The padding is a minimum width, so 10000 simply becomes POS-10000. The creation
// time is now, which keeps the sale inside today's bounds.
QJsonObject serverSale(int n, const QString& method = QStringLiteral("cash"), const QString& localId = {}) {
  QJsonObject sale{{"_id", QStringLiteral("srv%1").arg(n)},
                   {"saleNumber", QStringLiteral("POS-%1").arg(n, 4, 10, QLatin1Char('0'))},
                   {"grandTotal", 100 + n},
                   {"paymentMethod", method},
                   {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
  // This id is what ties a sale on the server to the queue entry it was uploaded from, so tests
  // leave it out when the two must match by number alone.
  if (!localId.isEmpty()) sale.insert("localId", localId);
  return sale;
}

// Gives each test its own signed-in store, back end and provider container. Tests seed the queue
// and the back end first and call open() after that, because the holder loads its first page as
// soon as it is built.
class PosHistoryTest : public ::testing::Test {
 protected:
  explicit PosHistoryTest(std::vector<Override> extra = {}) : env(std::move(extra)) {
    // The queue's first run, on the next turn of the event loop, is over before
    // the tests look (the one the network's report arms waits for the clock).
    SyncNotifier& sync = env.container->read(syncNotifierProvider);
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
  }

  // The subscription comes before the read and stays in the fixture, so the holder lives on after
  // this returns; the callback can be empty because only the subscription matters. It returns once
  // the first page has succeeded or failed, so callers check the status themselves.
  PosHistoryNotifier& open() {
    watch = env.container->listen(posHistoryProvider, [] {});
    PosHistoryNotifier& n = env.container->read(posHistoryProvider);
    settle();
    return n;
  }
  // Reads the holder through the container on every poll, so it follows the current one even if it
  // has been rebuilt. It waits for a first page only, not for a further page asked for by
  // loadMore().
  void settle() {
    EXPECT_TRUE(testui::waitUntil([&] { return !env.container->read(posHistoryProvider).isLoadingFirstPage(); }));
  }
  const PosHistoryState& state() { return env.container->read(posHistoryProvider).state(); }
  // The reads of home's figures.
  std::size_t homeReads() { return env.backend.requestsTo("GET", "/api/v1/dashboard").size(); }
  // Keeps the order of the list, so a comparison with it checks the sorting and finds duplicates
  // as well as missing sales.
  QStringList numbers() {
    QStringList out;
    for (const PosSaleModel& s : state().sales) out << s.saleNumber;
    return out;
  }

  pos_test::SignedInPosEnv env;
  // Declared after env and so destroyed before it: the subscription is let go while its container
  // still exists.
  Subscription watch;
};

// Runs the same first load twice, with a full page and with one sale fewer. Only the length of the
// page tells the holder whether more may follow: 50 sales set hasMore, 49 clear it.
TEST_F(PosHistoryTest, FirstPageAsksForTodayNewestFirstAndPagesByFifty) {
  for (const auto& [count, more] : std::vector<std::pair<int, bool>>{{50, true}, {49, false}}) {
    // The second round must count its own request alone, or the size check below would see two.
    env.backend.clearRequests();
    QJsonArray docs;
    for (int i = 0; i < count; ++i) docs.append(serverSale(i));
    env.backend.onJson("GET", "/api/v1/pos-sales", 200, QJsonObject{{"data", QJsonObject{{"docs", docs}}}});
    PosHistoryNotifier& history = open();
    EXPECT_EQ(state().sales.size(), count);
    EXPECT_EQ(state().hasMore, more) << count;
    const auto requests = env.backend.requestsTo("GET", "/api/v1/pos-sales");
    ASSERT_EQ(requests.size(), 1U);
    // The shop's day, whatever the machine's.
    const QString today = QDateTime::currentDateTimeUtc().addSecs(19800).date().toString(Qt::ISODate);
    // The whole query is compared, so the order of the parameters counts too. The shop's clock is
    // 19800 seconds, five and a half hours, ahead of UTC: at 20:00 UTC on the 14th it is 01:30 on
    // the 15th there, and both bounds must name the 15th.
    EXPECT_EQ(
        QUrl::fromPercentEncoding(QByteArray::fromStdString(requests[0].query)),
        QStringLiteral("page=1&limit=50&sortBy=newest&dateFrom=%1T00:00:00.000&dateTo=%1T23:59:59.999").arg(today));
    EXPECT_EQ(requests[0].param("dateFrom"), today + QStringLiteral("T00:00:00.000"));
    EXPECT_EQ(requests[0].param("dateTo"), today + QStringLiteral("T23:59:59.999"));
    (void)history;
    // Dropping the subscription and letting the event loop turn gives the old holder up, so the
    // next open() builds a new one that loads again. Otherwise the second round would find the
    // first round's list and no request.
    watch.reset();
    QTest::qWait(10);
  }
}

// The credit filter covers two stored methods, credit and pay_later, while cash stays an exact
// match.
TEST_F(PosHistoryTest, CreditListsPayLaterToo) {
  env.server.seedSale(serverSale(1, QStringLiteral("cash")));
  env.server.seedSale(serverSale(2, QStringLiteral("credit")));
  env.server.seedSale(serverSale(3, QStringLiteral("pay_later")));
  PosHistoryNotifier& history = open();
  // Seeded as 1, 2, 3 and expected the other way round, so this also checks that the newest sale
  // comes first.
  EXPECT_EQ(numbers(), (QStringList{"POS-0003", "POS-0002", "POS-0001"}));
  PosHistoryFilters credit;
  credit.paymentMethod = QStringLiteral("credit");
  awaitTask(history.applyFilters(credit));
  EXPECT_EQ(numbers(), (QStringList{"POS-0003", "POS-0002"}));
  // A new filter set replaces the one before. Were cash added to the credit filter still in force,
  // the list would come out empty instead of holding sale 1.
  PosHistoryFilters cash;
  cash.paymentMethod = QStringLiteral("cash");
  awaitTask(history.applyFilters(cash));
  EXPECT_EQ(numbers(), (QStringList{"POS-0001"}));
}

// Three queue entries cover the three outcomes of the merge. L1 has its local id on the server's
// page, so it has been uploaded and is removed. L2 shares only a sale number, so it is listed once
// but stays queued. L3 matches nothing and is listed as a sale not yet synced.
TEST_F(PosHistoryTest, QueuedSaleOnThePageLeavesTheQueueAndIsListedOnce) {
  env.queue().putNow(QStringLiteral("L1"), queued(QStringLiteral("L1"), QStringLiteral("POS-0007")));
  // An offline edit of a sale on the page: same number, its own local id.
  env.queue().putNow(QStringLiteral("L2"), queued(QStringLiteral("L2"), QStringLiteral("POS-0008")));
  env.queue().putNow(QStringLiteral("L3"), queued(QStringLiteral("L3"), QStringLiteral("POS-0009")));
  env.server.seedSale(serverSale(7, QStringLiteral("cash"), QStringLiteral("L1")));
  env.server.seedSale(serverSale(8));
  open();
  EXPECT_EQ(numbers(), (QStringList{"POS-0009", "POS-0008", "POS-0007"}));
  EXPECT_FALSE(env.queue().containsKey(QStringLiteral("L1")));
  // An equal sale number proves only that the sale exists on the server, not that this offline
  // edit reached it. Removing the entry here would lose the edit.
  EXPECT_TRUE(env.queue().containsKey(QStringLiteral("L2")));
  EXPECT_TRUE(env.queue().containsKey(QStringLiteral("L3")));
  // The first row is POS-0009, the one sale that exists only in the queue.
  EXPECT_FALSE(state().sales.first().isSynced);
}

TEST_F(PosHistoryTest, OfflineTheQueuedSalesShowAlone) {
  env.queue().putNow(QStringLiteral("L1"), queued(QStringLiteral("L1"), QStringLiteral("POS-0041")));
  env.queue().putNow(QStringLiteral("L2"),
                     queued(QStringLiteral("L2"), QStringLiteral("POS-0042"), QStringLiteral("B2")));
  // Stopped before the holder is built, so the very first page fails and there is no earlier list
  // to fall back on.
  env.backend.stop();
  open();
  // The B2 sale shows as well, since this fixture sets no branch; the branch fixture further down
  // hides the same entry. The status is still error although the list has rows, so a screen cannot
  // take an error to mean an empty list.
  EXPECT_EQ(state().sales.size(), 2);
  EXPECT_FALSE(state().hasMore);
  EXPECT_EQ(state().status, PosHistoryStatus::error);
  env.backend.start();
}

// A reload that fails keeps the sales shown, but they are no first page of the
// filters now set: scrolling asks for no next page until a reload lands.
TEST_F(PosHistoryTest, AFailedReloadAsksForNoNextPageOfTheListItKept) {
  // Exactly one full page, so hasMore starts out true and its later change to false can only come
  // from the failed reload.
  QJsonArray docs;
  for (int i = 0; i < PosHistoryNotifier::kPageSize; ++i) docs.append(serverSale(i));
  const QJsonObject full{{"data", QJsonObject{{"docs", docs}}}};
  env.backend.onJson("GET", "/api/v1/pos-sales", 200, full);
  PosHistoryNotifier& history = open();
  ASSERT_TRUE(state().hasMore);
  // Scripting the same route again replaces the earlier reply, so the reload started by the new
  // filter is the one that fails.
  env.backend.onJson("GET", "/api/v1/pos-sales", 500, QJsonObject{{"success", false}, {"message", "Server error"}});
  PosHistoryFilters search;
  search.searchQuery = QStringLiteral("POS-00");
  awaitTask(history.applyFilters(search));
  EXPECT_EQ(state().status, PosHistoryStatus::error);
  EXPECT_EQ(state().sales.size(), PosHistoryNotifier::kPageSize);
  EXPECT_FALSE(state().hasMore);
  // Cleared first, so that an empty record afterwards proves loadMore() sent nothing at all.
  env.backend.clearRequests();
  awaitTask(history.loadMore());
  EXPECT_TRUE(env.backend.requestsTo("GET", "/api/v1/pos-sales").empty());

  env.backend.onJson("GET", "/api/v1/pos-sales", 200, full);
  awaitTask(history.refresh());
  EXPECT_EQ(state().status, PosHistoryStatus::loaded);
  EXPECT_TRUE(state().hasMore);
  // A reload that lands counts as page 1 again, so the next page asked for is 2, whatever was
  // tried before it.
  awaitTask(history.loadMore());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/pos-sales").back().param("page"), "2");
}

// Two loads overlap: the unfiltered first one is held at the gate while the searched one is
// answered at once. When the older reply is let go it must not replace the newer list, or the
// screen would show sales that do not fit the filter set.
TEST_F(PosHistoryTest, TheOlderOfTwoLoadsAnsweringLastChangesNothing) {
  std::atomic<int> calls{0};
  auto older = ReplyGate::make();
  env.backend.on("GET", "/api/v1/pos-sales", [&calls, older](const RecordedRequest& r) {
    ++calls;
    // The search parameter tells the two loads apart. Each gets a different sale, POS-0001 or
    // POS-0002, so the list shows whose reply was taken.
    const bool searched = !r.param("search").isEmpty();
    ScriptedResponse reply = ScriptedResponse::data(QJsonArray{serverSale(searched ? 2 : 1)});
    if (!searched) reply.gate = older;
    return reply;
  });
  // Not open(), because that waits for the first page to finish, and here the first page is held
  // until the end of the test.
  watch = env.container->listen(posHistoryProvider, [] {});
  PosHistoryNotifier& history = env.container->read(posHistoryProvider);
  PosHistoryFilters f;
  f.searchQuery = QStringLiteral("POS-0002");
  awaitTask(history.applyFilters(f));
  EXPECT_EQ(numbers(), (QStringList{"POS-0002"}));
  ASSERT_TRUE(testui::waitForValue(
      "the first load held", [&] { return older->held(); }, 1));
  // Waits until the late reply has been dealt with. Without this the last check could pass merely
  // because the reply had not arrived yet.
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*older));
  // Both loads reached the back end, so the older reply was really sent and then ignored, not
  // cancelled before it left.
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(numbers(), (QStringList{"POS-0002"}));
}

// A sale checked out at the till while the history's holder lives (the list on
// screen): it is listed without a reload by hand, the older sale still shown
// meanwhile; home's figures, held too, are built afresh (the till names
// neither holder).
TEST_F(PosHistoryTest, ASaleAtTheTillIsListedByTheHeldHistoryAndRebuildsHome) {
  env.server.seedSale(serverSale(1));
  open();
  const Subscription home = env.container->listen(dashboardProvider, [] {});
  // Sets the baseline of one read of home's figures, against which the rebuild after the sale is
  // counted.
  awaitTask(env.container->read(dashboardProvider).fetchDashboardData());
  ASSERT_EQ(homeReads(), 1u);
  ASSERT_EQ(numbers(), (QStringList{"POS-0001"}));
  const PosProduct tea = cart_test::item(QStringLiteral("tea"), 250);
  env.hive->productsBox().putNow(tea.serverId, tea.toJson().toQJson());
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  cart.addProduct(tea);
  // Exactly the amount the tea is made with, so the cash payment covers the bill.
  cart.setAmountTendered(250);
  const std::optional<CheckoutResult> sold = awaitTask(cart.checkout());
  // The sale has to have reached the back end at checkout. A queued one would be listed from the
  // queue and would not show that the history read the server again.
  ASSERT_TRUE(sold && sold->synced);
  // Checked before any wait: the reload keeps the old rows on show instead of emptying the list
  // while it runs.
  EXPECT_TRUE(numbers().contains(QStringLiteral("POS-0001")));
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().value(0) == sold->saleNumber; }))
      << numbers().join(',').toStdString();
  // Two rows, not three: the new sale is not listed a second time from the queue.
  EXPECT_EQ(numbers().size(), 2);
  EXPECT_TRUE(testui::waitUntil([&] { return homeReads() == 2u; }));
}

// The same sale while the history's page and home lie under another page:
// neither asks the back end until it is shown again, then each reloads once
// and the history lists the sale.
TEST_F(PosHistoryTest, HistoryAndHomeOffScreenWaitForTheirPageBeforeReadingASale) {
  env.server.seedSale(serverSale(1));
  QWidget historyPage;
  QWidget homePage;
  // Ties each provider to a page, so that a reload due while the page is hidden is put off until
  // it shows. Home's page is not shown until the end of the test.
  watchShown(&historyPage, *env.container, posHistoryProvider);
  watchShown(&homePage, *env.container, dashboardProvider);
  historyPage.show();
  open();
  // Keeps home's holder alive while its page is hidden. The reload is therefore held back because
  // of the page, not because there is no holder to reload.
  const Subscription home = env.container->listen(dashboardProvider, [] {});
  awaitTask(env.container->read(dashboardProvider).fetchDashboardData());
  ASSERT_EQ(numbers(), (QStringList{"POS-0001"}));
  historyPage.hide();
  // From here on, each request counted comes from the sale or from a page being shown again.
  env.backend.clearRequests();

  const PosProduct tea = cart_test::item(QStringLiteral("tea"), 250);
  env.hive->productsBox().putNow(tea.serverId, tea.toJson().toQJson());
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  cart.addProduct(tea);
  cart.setAmountTendered(250);
  const std::optional<CheckoutResult> sold = awaitTask(cart.checkout());
  ASSERT_TRUE(sold && sold->synced);
  ShownViews& views = env.container->read(shownViewsProvider);
  // Waiting reloads are looked up by the address of the provider object, so the same global must
  // be passed here as to watchShown().
  EXPECT_TRUE(views.hasWaitingReload(&posHistoryProvider));
  EXPECT_TRUE(views.hasWaitingReload(&dashboardProvider));
  // No load was even started, and the list still lacks the new sale: the hidden page shows old
  // data until it is opened.
  EXPECT_FALSE(env.container->read(posHistoryProvider).isLoadingFirstPage());
  EXPECT_EQ(numbers(), (QStringList{"POS-0001"}));

  historyPage.show();
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().value(0) == sold->saleNumber; }))
      << numbers().join(',').toStdString();
  settle();
  // However the sale marked the history as out of date, showing the page costs a single read.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/pos-sales").size(), 1u);
  EXPECT_EQ(homeReads(), 0u) << "home is still under another page";
  homePage.show();
  // The mark goes as soon as the page is shown, before the reply is in, so only the count of reads
  // below needs a wait.
  EXPECT_FALSE(views.hasWaitingReload(&dashboardProvider));
  EXPECT_TRUE(testui::waitUntil([&] { return homeReads() == 1u; }));
}

// The flag picks the end of the day over its start. A bound that already has a time passes
// unchanged, so 10:00 stays 10:00 even as an upper bound and is not stretched to midnight.
TEST(PosHistoryBounds, BareDatesWidenToTheWholeDay) {
  EXPECT_EQ(PosHistoryNotifier::widenedBound(QStringLiteral("2025-12-14"), false),
            QStringLiteral("2025-12-14T00:00:00.000"));
  EXPECT_EQ(PosHistoryNotifier::widenedBound(QStringLiteral("2025-12-14"), true),
            QStringLiteral("2025-12-14T23:59:59.999"));
  EXPECT_EQ(PosHistoryNotifier::widenedBound(QStringLiteral("2025-12-14T10:00:00.000"), true),
            QStringLiteral("2025-12-14T10:00:00.000"));
}

// Multi-branch on with branch B1 active.
class PosBranchHistoryTest : public PosHistoryTest {
 protected:
  // The override has to go through the base constructor, since that already reads from the
  // container; set any later, it would miss whatever was built by then.
  PosBranchHistoryTest() : PosHistoryTest(branchOverride()) {}
  // Static because it is called before the base part of the object exists.
  static std::vector<Override> branchOverride() {
    return {branchContextProvider.overrideWith([](Ref& ref) {
      BranchContextState s;
      s.currentLocationId = QStringLiteral("B1");
      s.isMultiBranchEnabled = true;
      s.isLoading = false;
      return std::make_shared<BranchContextNotifier>(ref, s);
    })};
  }
};

// The same two entries as in the offline test, but with B1 active the sale of B2 drops out of the
// list.
TEST_F(PosBranchHistoryTest, AnotherBranchsQueuedSalesAreHidden) {
  env.queue().putNow(QStringLiteral("L1"), queued(QStringLiteral("L1"), QStringLiteral("POS-0041")));
  env.queue().putNow(QStringLiteral("L2"),
                     queued(QStringLiteral("L2"), QStringLiteral("POS-0042"), QStringLiteral("B2")));
  open();
  EXPECT_EQ(numbers(), (QStringList{"POS-0041"}));
  EXPECT_EQ(state().locationId, QStringLiteral("B1"));
}

// Queued sales count in the figures too. Both entries are cash sales of 100, so one let through
// from the other branch would show as a count of 2 and a total of 200.
TEST_F(PosBranchHistoryTest, AnalyticsCountOnlyThisBranchsQueuedSales) {
  env.queue().putNow(QStringLiteral("L1"), queued(QStringLiteral("L1"), QStringLiteral("POS-0041")));
  env.queue().putNow(QStringLiteral("L2"),
                     queued(QStringLiteral("L2"), QStringLiteral("POS-0042"), QStringLiteral("B2")));
  Subscription keep = env.container->listen(posAnalyticsProvider, [] {});
  PosAnalyticsNotifier& analytics = env.container->read(posAnalyticsProvider);
  awaitTask(analytics.setPeriod(QStringLiteral("today")));
  ASSERT_TRUE(analytics.state().metrics);
  EXPECT_EQ(analytics.state().metrics->cashCount, 1);
  EXPECT_EQ(analytics.state().metrics->cashTotal, 100);
}

// One holder per product id. Its query carries no date bounds, so a product's sales are not
// limited to today as the history's first page is.
TEST_F(PosHistoryTest, ProductSalesAskForTheProductsFirstPage) {
  env.server.seedSale(serverSale(1));
  Subscription keep = env.container->listen(productPosSalesProvider(QStringLiteral("prd26")), [] {});
  auto& value = env.container->read(productPosSalesProvider(QStringLiteral("prd26")));
  ASSERT_TRUE(testui::waitUntil([&] { return !value.state().isLoading(); }));
  const auto requests = env.backend.requestsTo("GET", "/api/v1/pos-sales");
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().query, "page=1&limit=50&sortBy=newest&productId=prd26");
}

// ---------------------------------------------------------------- analytics

PosSaleModel sale(double total, const QString& method, bool voided = false, double discount = 0) {
  // Fills only what the payment figures read; tests of the trend and of the top products add the
  // issue date or the items themselves.
  PosSaleModel s;
  s.grandTotal = total;
  s.paymentMethod = method;
  s.isVoided = voided;
  s.discountAmount = discount;
  return s;
}

// Upper case and stray spaces do not split a method into two, and pay_later counts as credit: 50 +
// 30 = 80 over two bills. The voided cash bill of 70 stays out of the cash figures and the
// average.
TEST(PosAnalyticsFigures, PaymentMethodsAreNormalisedAndVoidedBillsKeptApart) {
  const PosPeriodMetrics m = PosPeriodMetrics::fromSales(
      {sale(100, QStringLiteral("CASH")), sale(200, QStringLiteral(" Card ")), sale(50, QStringLiteral("pay_later")),
       sale(30, QStringLiteral("credit"), false, 5), sale(70, QStringLiteral("cash"), true)});
  EXPECT_EQ(m.cashCount, 1);
  EXPECT_EQ(m.cashTotal, 100);
  EXPECT_EQ(m.cardCount, 1);
  EXPECT_EQ(m.creditCount, 2);
  EXPECT_EQ(m.creditTotal, 80);
  EXPECT_EQ(m.voidedCount, 1);
  EXPECT_EQ(m.voidedTotal, 70);
  EXPECT_EQ(m.completedCount, 4);
  // Over the four bills not voided: (100 + 200 + 50 + 30) / 4 = 95. Gross sales add the discount
  // of 5 back to that sum of 380, which gives 385.
  EXPECT_DOUBLE_EQ(m.averageBill, 95);
  EXPECT_EQ(m.grossSales, 385);
  // With no bills the average is 0 and not the result of a division by zero.
  const PosPeriodMetrics none = PosPeriodMetrics::fromSales({});
  EXPECT_EQ(none.completedCount, 0);
  EXPECT_EQ(none.averageBill, 0);
}

// The length of the range sets the grain: one day gives buckets by the hour from 6 AM, two days
// give hours with the date in the label, and longer ranges give dates. A week starts on Monday, so
// on a Monday it looks just like today.
TEST(PosAnalyticsTrend, BucketsFollowTheRange) {
  struct Case {
    const char* period;
    QDate today;
    int buckets;
    const char* firstLabel;
  };
  // 15 Dec 2025 is a Monday, 16 Dec a Tuesday.
  const Case cases[] = {{"week", QDate(2025, 12, 15), 9, "6 AM"},
                        {"week", QDate(2025, 12, 16), 12, "15 Dec 12 AM"},
                        {"week", QDate(2025, 12, 17), 3, "15 Dec"},
                        {"month", QDate(2025, 12, 31), 15, "1 Dec"},
                        {"today", QDate(2025, 12, 31), 9, "6 AM"}};
  // Sri Lanka wall clock as its instant: the buckets are the shop's hours and
  // days whatever the machine's zone.
  const auto colombo = [](QDate d, QTime t) { return QDateTime(d, t, Qt::UTC).addSecs(-19800); };
  for (const Case& c : cases) {
    // 15:00 in the shop is 09:30 UTC. The moment is passed in, so the cases do not depend on the
    // day the test runs.
    const QDateTime now = colombo(c.today, QTime(15, 0));
    const auto range = PosAnalyticsNotifier::rangeOf(QString::fromLatin1(c.period), now, std::nullopt, std::nullopt);
    // No sales are given: the buckets come from the range alone, so an empty period still has its
    // full axis.
    const QList<PosDailyMetric> trend = PosAnalyticsNotifier::computeTrend({}, range.from, range.to);
    EXPECT_EQ(trend.size(), c.buckets) << c.period << " " << c.today.toString(Qt::ISODate).toStdString();
    ASSERT_FALSE(trend.isEmpty());
    EXPECT_EQ(trend.first().label, QString::fromLatin1(c.firstLabel)) << c.period;
  }
  // A single day: 03:10 counts at 6 AM, 23:30 at 10 PM.
  const QDate day(2025, 12, 14);
  PosSaleModel early = sale(40, QStringLiteral("cash"));
  // 03:10 in the shop is 21:40 UTC on the 13th. Bucketing by the UTC date would put this sale on
  // the day before.
  early.issueDate = colombo(day, QTime(3, 10));
  PosSaleModel late = sale(60, QStringLiteral("cash"));
  late.issueDate = colombo(day, QTime(23, 30));
  const QList<PosDailyMetric> trend = PosAnalyticsNotifier::computeTrend({early, late}, colombo(day, QTime(0, 0)),
                                                                         colombo(day, QTime(23, 59, 59, 999)));
  EXPECT_EQ(trend.first().revenue, 40);
  EXPECT_EQ(trend.last().label, QStringLiteral("10 PM"));
  EXPECT_EQ(trend.last().revenue, 60);
}

// Lines are added up by title: E sells 2 + 1.5, which is cut to 3, level with D. The rank goes by
// quantity, since by money E with 35 would pass D with 30. F has the smallest quantity and falls
// outside the five.
TEST(PosAnalyticsTopProducts, QuantitiesAreTruncatedAndFiveKept) {
  QList<PosSaleModel> sales;
  const std::pair<const char*, double> lines[] = {{"A", 5}, {"B", 4}, {"C", 4},  {"D", 3},
                                                  {"E", 2}, {"F", 1}, {"E", 1.5}};
  PosSaleModel s = sale(0, QStringLiteral("cash"));
  for (const auto& [title, qty] : lines) {
    PosSaleItem item;
    item.title = QString::fromLatin1(title);
    item.quantity = qty;
    item.total = qty * 10;
    s.items.append(item);
  }
  sales.append(s);
  const QList<PosTopProductMetric> top = PosAnalyticsNotifier::computeTopProducts(sales);
  ASSERT_EQ(top.size(), 5);
  EXPECT_EQ(top.first().name, QStringLiteral("A"));
  EXPECT_EQ(top.last().name, QStringLiteral("E"));
  EXPECT_EQ(top.last().quantity, 3);
}

// A full page of 1000 makes the analytics ask for the next one and a shorter page ends the
// reading. Meanwhile a slower load for another period is held back and must not overwrite the
// figures once it answers.
TEST_F(PosHistoryTest, AnalyticsReadsEveryPageOfAThousandAndTheLatestPeriodWins) {
  std::atomic<int> calls{0};
  auto older = ReplyGate::make();
  env.backend.on("GET", "/api/v1/pos-sales", [&calls, older](const RecordedRequest& r) {
    ++calls;
    const int page = r.param("page").toInt();
    const bool week =
        r.param("dateFrom").left(10) != QDateTime::currentDateTimeUtc().addSecs(19800).date().toString(Qt::ISODate);
    QJsonArray docs;
    const int n = week ? 3 : (page == 1 ? 1000 : 500);
    // Page 1 numbers its sales from 10000 and page 2 from 20000, so no sale repeats across pages
    // and the total count can be checked exactly.
    for (int i = 0; i < n; ++i) docs.append(serverSale(page * 10000 + i));
    ScriptedResponse reply = ScriptedResponse::data(docs);
    if (week) reply.gate = older;
    return reply;
  });
  Subscription keep = env.container->listen(posAnalyticsProvider, [] {});
  PosAnalyticsNotifier& analytics = env.container->read(posAnalyticsProvider);
  // A week that is not just today, started first and answering last.
  const QDate today = QDate::currentDate();
  // On a Monday both periods begin on the same date, and the handler above, which goes by
  // dateFrom, could not tell the loads apart.
  if (today.dayOfWeek() == 1) GTEST_SKIP() << "on a Monday the week is today";
  // Started without waiting, since its reply stays at the gate until the load for today is done.
  runDetached(analytics.setPeriod(QStringLiteral("week")), "test.week");
  awaitTask(analytics.setPeriod(QStringLiteral("today")));
  ASSERT_TRUE(testui::waitForValue(
      "the week's load held", [&] { return older->held(); }, 1));
  ASSERT_TRUE(testui::letGoAndWaitUntilHandled(*older));
  EXPECT_EQ(analytics.state().selectedPeriod, QStringLiteral("today"));
  ASSERT_TRUE(analytics.state().metrics);
  // 1000 from the first page and 500 from the second. Had the week's late reply been taken, the
  // count would be 3.
  EXPECT_EQ(analytics.state().metrics->completedCount, 1500);
  const auto requests = env.backend.requestsTo("GET", "/api/v1/pos-sales");
  bool sawPageTwo = false;
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.param("limit"), QStringLiteral("1000"));
    sawPageTwo = sawPageTwo || r.param("page") == QStringLiteral("2");
  }
  EXPECT_TRUE(sawPageTwo);

  BusinessDayModel day;
  day.id = QStringLiteral("bd-1");
  day.openedAt = QDateTime::currentDateTime().addSecs(-3600);
  env.backend.clearRequests();
  // A chosen business day is asked for by its id, with the same page size of 1000.
  awaitTask(analytics.selectBusinessDay(day));
  const auto dayRequests = env.backend.requestsTo("GET", "/api/v1/pos-sales");
  ASSERT_FALSE(dayRequests.empty());
  EXPECT_EQ(dayRequests.front().param("businessDayId"), QStringLiteral("bd-1"));
  EXPECT_EQ(dayRequests.front().param("limit"), QStringLiteral("1000"));
}

}  // namespace
