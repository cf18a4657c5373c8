// The analytics clients and holders (and the cheque summary they show) against
// the test back end: the queries they send, how replies and failures land in
// the state, and which of overlapping fetches wins.

#include "features/analytics/data/services/financial_report_api.h"
#include "features/analytics/data/services/multi_branch_analytics_api.h"
#include "features/analytics/presentation/providers/location_valuation_provider.h"
#include "features/analytics/presentation/providers/payment_method_provider.h"
#include "features/analytics/presentation/providers/pl_overview_provider.h"
#include "features/cheques/presentation/providers/cheque_provider.h"

#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using tasktest::awaitTask;

// An empty argument leaves that filter unset: plFilters("all", "", "") goes out as
// period=all&basis=accrual, with no dates, employee or customer. The basis defaults to accrual
// because the query carries a basis in each case tested here.
PLOverviewFetch plFilters(const char* period, const char* from, const char* to, const char* basis = "accrual",
                          const char* employee = "", const char* customer = "") {
  PLOverviewFetch f;
  f.period = QString::fromLatin1(period);
  f.dateFrom = QString::fromLatin1(from);
  f.dateTo = QString::fromLatin1(to);
  f.basis = QString::fromLatin1(basis);
  f.employeeId = QString::fromLatin1(employee);
  f.customerId = QString::fromLatin1(customer);
  return f;
}

// Holds a single figure, so a test can tell one reply from another by totalRevenue alone; the
// fields left out take the model's defaults.
QJsonObject report(double revenue) { return QJsonObject{{"summary", QJsonObject{{"totalRevenue", revenue}}}}; }

// Each test gets a back end and a container of its own. It scripts the route, awaits a fetch
// through notifier(), then checks the query that was sent or the state that was left behind.
class PLOverviewNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback is empty because the tests read the state themselves; the subscription keeps
    // the provider listened to for the whole test.
    m_watch = env.container->listen(plOverviewProvider, [] {});
  }
  PLOverviewNotifier& notifier() { return env.container->read(plOverviewProvider); }
  // Call it only after a fetch has gone out, since back() needs at least one recorded request.
  [[nodiscard]] std::string lastQuery() const {
    return env.backend.requestsTo("GET", "/api/v1/dashboard/pl-overview").back().query;
  }

  testscope::BackendScope env{QStringLiteral("pl-overview")};
  // Declared after env so that it is destroyed first, while the container it came from still
  // exists.
  Subscription m_watch;
};

TEST_F(PLOverviewNotifierTest, QueriesSendDatesOnlyInPairsAndFiltersOnlyWhenSet) {
  env.backend.onJson("GET", "/api/v1/dashboard/pl-overview", 200, QJsonObject{{"data", QJsonObject{}}});
  EXPECT_EQ(notifier().state().period, "thisMonth");
  EXPECT_EQ(notifier().state().status, PLStatus::initial);

  // A start date without an end date is dropped, and the period goes out alone.
  awaitTask(notifier().fetch(plFilters("30d", "2025-03-01", "")));
  EXPECT_EQ(lastQuery(), "period=30d&basis=accrual");
  // With both dates set they take the place of the period, so "custom" itself does not appear in
  // the query.
  awaitTask(notifier().fetch(plFilters("custom", "2025-03-01", "2025-03-12", "cash", "e1", "c1")));
  EXPECT_EQ(lastQuery(), "dateFrom=2025-03-01&dateTo=2025-03-12&basis=cash&employeeId=e1&customerId=c1");
  awaitTask(notifier().fetch(plFilters("all", "", "")));
  EXPECT_EQ(lastQuery(), "period=all&basis=accrual");

  const PLOverviewState& s = notifier().state();
  EXPECT_EQ(s.status, PLStatus::loaded);
  ASSERT_TRUE(s.data);
  // The reply held an empty object, so this title and the zero revenue below are the model's
  // defaults.
  EXPECT_EQ(s.data->trendTitle, "6-MONTH FINANCIAL TREND");
  EXPECT_EQ(s.data->summary.totalRevenue, 0);
  EXPECT_EQ(s.period, "all");
  // The basis counts in the comparison: the same period on cash is not the report now held.
  EXPECT_TRUE(notifier().shows(plFilters("all", "", "")));
  EXPECT_FALSE(notifier().shows(plFilters("all", "", "", "cash")));
}

// A failure keeps the last report: a wrong kind anywhere, a refusal, a reply
// without a report.
TEST_F(PLOverviewNotifierTest, AFailureKeepsTheLastReport) {
  // 900 is the figure that both failures below must leave in place.
  env.backend.onJson("GET", "/api/v1/dashboard/pl-overview", 200, QJsonObject{{"data", report(900)}});
  awaitTask(notifier().fetch(plFilters("7d", "", "")));
  ASSERT_EQ(notifier().state().data->summary.totalRevenue, 900);

  // The total comes as the text "12" instead of a number, which fails the read although the status
  // is 200.
  env.backend.onJson("GET", "/api/v1/dashboard/pl-overview", 200,
                     QJsonObject{{"data", QJsonObject{{"summary", QJsonObject{{"totalRevenue", "12"}}}}}});
  awaitTask(notifier().fetch(plFilters("7d", "", "")));
  EXPECT_EQ(notifier().state().status, PLStatus::error);
  EXPECT_TRUE(notifier().state().errorMessage->contains("totalRevenue"));
  EXPECT_EQ(notifier().state().data->summary.totalRevenue, 900);

  env.backend.on("GET", "/api/v1/dashboard/pl-overview",
                 [](const RecordedRequest&) { return ScriptedResponse::message(400, "Unknown basis"); });
  awaitTask(notifier().fetch(plFilters("7d", "", "", "yearly")));
  // The comparison is exact, so the leading space is part of the text this state must hold.
  EXPECT_EQ(notifier().state().errorMessage, " Unknown basis");
  // The state takes the basis of the fetch that failed, while the figures beside it still belong
  // to the earlier accrual report.
  EXPECT_EQ(notifier().state().basis, "yearly");
  EXPECT_EQ(notifier().state().data->summary.totalRevenue, 900);
}

// Accrual, then cash, then accrual again answered first: the older replies that
// come later change nothing, so the report stays the last one asked for.
TEST_F(PLOverviewNotifierTest, OnlyTheLatestFetchSetsTheState) {
  auto slow = ReplyGate::make();
  // Counts the requests in the order they arrive; atomic because the handler may run on another
  // thread than the test body.
  std::atomic<int> calls{0};
  env.backend.on("GET", "/api/v1/dashboard/pl-overview", [slow, &calls](const RecordedRequest& r) {
    const int call = ++calls;
    // Each call answers a different figure: the first accrual 100, cash 200, the second accrual
    // 300. The two accrual replies must differ, or a late first reply overwriting the third could
    // not be seen.
    ScriptedResponse reply = ScriptedResponse::data(report(r.param("basis") == "cash" ? 200 : 100 * call));
    // Only the first two calls wait at the gate; the third is answered at once and so overtakes
    // them.
    if (call < 3) reply.gate = slow;
    return reply;
  });
  // The task is kept on the heap so that it stays alive while suspended and can be moved into
  // awaitTask at the end.
  auto first = std::make_unique<QCoro::Task<>>(notifier().fetch(plFilters("7d", "", "", "accrual")));
  // The next fetch goes out only once this request is held, which keeps the call numbers, and so
  // the figures, in a known order.
  ASSERT_TRUE(testui::waitUntil([&] { return slow->held() == 1; }));
  auto second = std::make_unique<QCoro::Task<>>(notifier().fetch(plFilters("7d", "", "", "cash")));
  ASSERT_TRUE(testui::waitUntil([&] { return slow->held() == 2; }));
  awaitTask(notifier().fetch(plFilters("7d", "", "", "accrual")));
  ASSERT_EQ(notifier().state().data->summary.totalRevenue, 300);

  // Both older fetches must run to their end before the checks, otherwise the state would be right
  // merely because their replies had not landed yet.
  slow->open();
  awaitTask(std::move(*first));
  awaitTask(std::move(*second));
  EXPECT_EQ(notifier().state().status, PLStatus::loaded);
  EXPECT_EQ(notifier().state().basis, "accrual");
  EXPECT_EQ(notifier().state().data->summary.totalRevenue, 300);
}

// One handler plays three servers: kind 0 sends a PDF, 1 plain text and 2 JSON. The first part
// checks the query, the loop checks that the other two end in the same message.
TEST(FinancialReportApiTest, SendsThePeriodAlwaysAndRefusesAReplyThatIsNoPdf) {
  testscope::BackendScope env{QStringLiteral("financial-report")};
  std::atomic<int> kind{0};
  env.backend.on("GET", "/api/v1/dashboard/financial-report", [&kind](const RecordedRequest&) {
    ScriptedResponse r;
    r.body = kind == 0 ? "%PDF-1.4 demo" : kind == 1 ? "Server says no" : R"({"data":{}})";
    r.contentType = kind == 0 ? "application/pdf" : kind == 1 ? "text/plain" : "application/json";
    return r;
  });
  FinancialReportApi& api = env.container->read(financialReportApiProvider);
  FinancialReportQuery custom;
  custom.basis = "cash";
  custom.period = "custom";
  custom.dateFrom = "2025-01-05";
  custom.dateTo = "2025-01-31";
  EXPECT_EQ(awaitTask(api.downloadFinancialReport(custom)), QByteArray("%PDF-1.4 demo"));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/dashboard/financial-report").back().query,
            "period=custom&basis=cash&dateFrom=2025-01-05&dateTo=2025-01-31");
  // A lone start date is still sent here, unlike in the overview query, which drops an incomplete
  // pair.
  custom.dateTo = QString();
  (void)awaitTask(api.downloadFinancialReport(custom));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/dashboard/financial-report").back().query,
            "period=custom&basis=cash&dateFrom=2025-01-05");
  for (int k : {1, 2}) {
    kind = k;
    // Here the outcome comes back as a result whose error can be inspected, which the refused
    // downloads need.
    const tasktest::Result<QByteArray> refused = tasktest::run(api.downloadFinancialReport(custom));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(ErrorText::of(refused.error), "Invalid PDF data received from server");
  }
}

// The first half follows the holder from a failed first load to a good one; the second half calls
// the CSV export directly with each mix of content type and empty or filled body.
TEST(LocationValuationTest, LoadsOnCreationTrimsFailuresAndExportsTheCsvAsSent) {
  testscope::BackendScope env{QStringLiteral("location-valuation")};
  // Refusing from the start makes the load that creation triggers fail, before the test has asked
  // for anything.
  std::atomic<bool> refuse{true};
  env.backend.on("GET", "/api/v1/analytics/locations/:id/valuation", [&refuse](const RecordedRequest&) {
    if (refuse) return ScriptedResponse::message(500, "  Stock service down  ");
    return ScriptedResponse::data(
        QJsonObject{{"totalValuation", 1250}, {"items", QJsonArray{QJsonObject{{"productName", "Tea"}}}}});
  });
  // The id holds a space on purpose, to show how it is encoded in the request path.
  const Provider<LocationValuationNotifier>& entry = locationValuationProvider(QStringLiteral("L 1"));
  Subscription watch = env.container->listen(entry, [] {});
  LocationValuationNotifier& holder = env.container->read(entry);
  // Both conditions are needed: not loading could also be true before the load has begun, whereas
  // a message proves that it ended.
  ASSERT_TRUE(testui::waitUntil([&] { return !holder.state().isLoading && holder.state().errorMessage; }));
  EXPECT_EQ(holder.state().errorMessage, "Stock service down");
  // The route is looked up by its decoded path, while rawPath keeps the %20 that was really sent.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/analytics/locations/L 1/valuation").back().rawPath,
            "/api/v1/analytics/locations/L%201/valuation");
  refuse = false;
  awaitTask(holder.fetchValuation());
  // A good load clears the earlier message as well as setting the figures.
  EXPECT_FALSE(holder.state().errorMessage);
  EXPECT_EQ(holder.state().valuation->totalValuation, 1250);
  EXPECT_EQ(holder.state().valuation->items.at(0).sku, "N/A");

  std::atomic<bool> asText{false};
  std::atomic<bool> empty{false};
  env.backend.on("GET", "/api/v1/analytics/locations/:id/stock/export", [&asText, &empty](const RecordedRequest&) {
    ScriptedResponse r;
    // The empty flag wins over asText for the body, while asText alone decides the content type,
    // so the two flags give every combination of type and emptiness.
    r.body = empty ? "" : asText ? "no stock" : "Product,SKU\r\nTea,T-1\r\n";
    r.contentType = asText ? "text/plain" : "text/csv";
    return r;
  });
  MultiBranchAnalyticsApi& api = env.container->read(multiBranchAnalyticsApiProvider);
  EXPECT_EQ(awaitTask(api.exportLocationStockCsv("L1")), QByteArray("Product,SKU\r\nTea,T-1\r\n"));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/analytics/locations/L1/stock/export").back().query, "format=csv");
  // An empty CSV is no bytes, for the page to report; an empty text is no file.
  empty = true;
  EXPECT_TRUE(awaitTask(api.exportLocationStockCsv("L1")).isEmpty());
  asText = true;
  // As plain text both bodies are refused, the blank one too, so it is the type and not the length
  // that decides.
  for (const bool blank : {true, false}) {
    empty = blank;
    const tasktest::Result<QByteArray> refused = tasktest::run(api.exportLocationStockCsv("L1"));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(ErrorText::of(refused.error), "Invalid CSV export data received from server");
  }
}

// The breakdown's query sends the dates in pairs, else the period; an empty
// "data" gives no methods, a missing method reads "Other"; a failure keeps the
// last breakdown.
TEST(PaymentMethodNotifierTest, QueriesRepliesAndFailures) {
  testscope::BackendScope env{QStringLiteral("payment-methods")};
  Subscription watch = env.container->listen(paymentMethodProvider, [] {});
  PaymentMethodNotifier& notifier = env.container->read(paymentMethodProvider);
  EXPECT_FALSE(notifier.state().status);
  // Waits for the fetch to end before reading the last request, so the query returned is the one
  // this call sent.
  const auto fetch = [&](const char* period, const char* from, const char* to, const char* employee) {
    PaymentMethodFetch f;
    f.period = QString::fromLatin1(period);
    f.dateFrom = QString::fromLatin1(from);
    f.dateTo = QString::fromLatin1(to);
    f.employeeId = QString::fromLatin1(employee);
    awaitTask(notifier.fetch(f));
    return env.backend.requestsTo("GET", "/api/v1/dashboard/drawer/payment-method-breakdown").back().query;
  };
  env.backend.onJson("GET", "/api/v1/dashboard/drawer/payment-method-breakdown", 200,
                     QJsonObject{{"data", QJsonObject{}}});
  EXPECT_EQ(fetch("custom", "2025-03-01", "2025-03-12", ""), "dateFrom=2025-03-01&dateTo=2025-03-12");
  EXPECT_EQ(notifier.state().status, PaymentMethodStatus::loaded);
  EXPECT_TRUE(notifier.state().data->byMethod.isEmpty());
  // The lone start date is dropped in favour of the period; the employee goes along either way.
  EXPECT_EQ(fetch("all", "2025-03-01", "", "e2"), "period=all&employeeId=e2");

  // The item names no method and has a fractional count: it reads as "Other", and 3.9 is cut to 3,
  // not rounded to 4.
  env.backend.onJson(
      "GET", "/api/v1/dashboard/drawer/payment-method-breakdown", 200,
      QJsonObject{{"data", QJsonObject{{"byMethod", QJsonArray{QJsonObject{{"totalReceived", 1500.5},
                                                                           {"transactionCount", 3.9}}}}}}});
  (void)fetch("thisMonth", "", "", "");
  ASSERT_EQ(notifier.state().data->byMethod.size(), 1);
  EXPECT_EQ(notifier.state().data->byMethod[0], (PaymentMethodItemModel{QStringLiteral("Other"), 1500.5, 3}));
  env.backend.on("GET", "/api/v1/dashboard/drawer/payment-method-breakdown",
                 [](const RecordedRequest&) { return ScriptedResponse::message(500, "Breakdown unavailable"); });
  (void)fetch("thisMonth", "", "", "");
  EXPECT_EQ(notifier.state().status, PaymentMethodStatus::error);
  EXPECT_EQ(notifier.state().errorMessage, " Breakdown unavailable");
  // The one item is left from the reply before the failure.
  EXPECT_EQ(notifier.state().data->byMethod.size(), 1);
}

// The register's holder loads its summary at its first read (once), keeps it
// through a failed reload and empties itself at sign-out.
TEST(ChequeNotifierTest, LoadsOnceKeepsTheSummaryAndEmptiesAtSignOut) {
  testscope::BackendScope env{QStringLiteral("cheques")};
  std::atomic<bool> down{false};
  env.backend.on("GET", "/api/v1/cheques/summary", [&down](const RecordedRequest&) {
    if (down) return ScriptedResponse::message(500, "Cheques offline");
    return ScriptedResponse::data(QJsonObject{{"totalPendingReceived", 15000}, {"maturingTodayCount", 2}});
  });
  ChequeNotifier& holder = env.container->read(chequeProvider);
  holder.ensureSummary();
  // ensureSummary() gives nothing to await here, so the test polls until the summary has arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return holder.state().summary.has_value(); }));
  EXPECT_EQ(holder.state().summary->totalPendingReceived, 15000);
  EXPECT_EQ(holder.state().summary->maturingTodayCount, 2);
  EXPECT_EQ(env.backend.count("GET", "/api/v1/cheques/summary"), 1);
  down = true;
  // The refused reload is awaited to its end, so the amount checked next has really survived it.
  awaitTask(holder.fetchSummary());
  EXPECT_EQ(holder.state().summary->totalPendingReceived, 15000);
  holder.reset();
  EXPECT_FALSE(holder.state().summary);
}

}  // namespace
