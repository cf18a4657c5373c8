// One supplier's account against the test back end: how the summary and the
// statement lines are read, the statement's paging, and which of overlapping
// summary reads writes the state.

#include "features/vendors/domain/vendor_account_repository.h"
#include "features/vendors/presentation/providers/vendor_account_provider.h"

#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using tasktest::awaitTask;

VendorLedgerEntryModel entry(const QJsonObject& json) { return VendorLedgerEntryModel::fromJson(json); }

// An empty object must give a usable summary: an active vendor, zero figures and empty lists. A
// value that is there but of the wrong kind fails the whole read.
TEST(VendorDetailModel, MissingPartsTakeTheirDefaultsAndWrongKindsFail) {
  const VendorDetailModel empty = VendorDetailModel::fromJson(QJsonObject{});
  EXPECT_EQ(empty.vendor, VendorModel{});
  EXPECT_TRUE(empty.vendor.isActive);
  EXPECT_EQ(empty.vendor.creditPeriodDays, 0);
  const VendorMetricsModel& m = empty.metrics;
  for (double figure : {m.totalGrnAmount, m.totalGrnPaid, m.currentBalance, m.overdueBalance, m.totalOutsourceCost,
                        m.totalOutsourcePaid, m.totalOutsourceUnpaid}) {
    EXPECT_EQ(figure, 0);
  }
  EXPECT_TRUE(empty.grns.isEmpty());
  EXPECT_TRUE(empty.repairs.isEmpty());
  // A fractional count is cut, not rounded: 7.9 gives 7.
  EXPECT_EQ(VendorMetricsModel::fromJson(QJsonObject{{"totalGrnCount", 7.9}, {"paidGrnCount", -2.5}}).totalGrnCount, 7);

  // Each object has one fault at a different place: text for a number inside the metrics, an
  // object for a list, a number as a list element, and text for the vendor object.
  const QList<QJsonObject> wrong{
      QJsonObject{{"metrics", QJsonObject{{"totalGrnAmount", "10"}}}},
      QJsonObject{{"metrics", QJsonObject{{"unpaidGrnCount", "3"}}}},
      QJsonObject{{"grns", QJsonObject{}}},
      QJsonObject{{"repairs", QJsonArray{5}}},
      QJsonObject{{"vendor", "v1"}},
  };
  for (const QJsonObject& json : wrong) {
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)VendorDetailModel::fromJson(json), JsonReadError);
  }
}

// Where a field can come from two keys, the first one present wins. Zero and empty text count as
// present, null does not.
TEST(VendorLedgerEntryModel, ReadsTheFirstPresentKeyAndTheAmountOfItsSide) {
  struct Case {
    const char* what;
    QJsonObject json;
    // Each case checks only the fields it is about, through its own function.
    std::function<void(const VendorLedgerEntryModel&)> check;
  };
  // The amount follows the type: a payment and a debit note take the credit, a bill the debit, and
  // an entry without a type is a bill. With debit 0 and debitAmount 120 the result is 0; with
  // debit null it is 120.
  const QList<Case> cases{
      {"no type", {}, [](const auto& e) { EXPECT_TRUE(e.isBill()); }},
      {"payment on the credit side",
       {{"transactionType", "PAYMENT"}, {"debit", 0}, {"credit", 250}},
       [](const auto& e) { EXPECT_EQ(e.transactionAmount(), 250); }},
      {"bill on the debit side",
       {{"transactionType", "GRN_BILL"}, {"credit", 0}, {"debit", 400}},
       [](const auto& e) { EXPECT_EQ(e.transactionAmount(), 400); }},
      {"debit note",
       {{"entryType", "RETURN_DEBIT_NOTE"}, {"credit", 75}},
       [](const auto& e) {
         EXPECT_TRUE(e.isDebitNote());
         EXPECT_EQ(e.transactionAmount(), 75);
       }},
      {"debitAmount only", {{"debitAmount", 120}}, [](const auto& e) { EXPECT_EQ(e.debit, 120); }},
      {"debit 0 is present", {{"debit", 0}, {"debitAmount", 120}}, [](const auto& e) { EXPECT_EQ(e.debit, 0); }},
      {"debit null",
       {{"debit", QJsonValue::Null}, {"debitAmount", 120}},
       [](const auto& e) { EXPECT_EQ(e.debit, 120); }},
      {"empty date hides createdAt",
       {{"date", ""}, {"createdAt", "2026-03-07T20:15:00Z"}},
       [](const auto& e) {
         // The empty date is present, so createdAt is not read in its place and the date stays
         // unset. Only shownTime() falls back to createdAt.
         EXPECT_FALSE(e.date);
         ASSERT_TRUE(e.createdAt);
         EXPECT_EQ(e.shownTime(), e.createdAt);
       }},
      {"payment id as text", {{"paymentId", "p1"}}, [](const auto& e) { EXPECT_FALSE(e.paymentMethod); }},
      {"payment id without method",
       {{"paymentId", QJsonObject{}}},
       [](const auto& e) { EXPECT_FALSE(e.paymentMethod); }},
      {"payment method",
       {{"paymentId", QJsonObject{{"paymentMethod", "CASH"}}}, {"id", 7}, {"description", "Settled"}},
       [](const auto& e) {
         // A payment sent as an object gives its method; a numeric id is turned into text, and the
         // description fills the notes.
         EXPECT_EQ(e.paymentMethod, QStringLiteral("CASH"));
         EXPECT_EQ(e.id, "7");
         EXPECT_EQ(e.notes, "Settled");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(entry(c.json));
  }
  // A plain text payment id is accepted above, but text as an amount or a number as the payment
  // method is an error.
  EXPECT_THROW((void)entry(QJsonObject{{"credit", "75"}}), JsonReadError);
  EXPECT_THROW((void)entry(QJsonObject{{"paymentId", QJsonObject{{"paymentMethod", 3}}}}), JsonReadError);
}

// The reply is either an object with "docs" or the list itself. A missing or null "docs" gives no
// entries and no error.
TEST(VendorLedgerReply, OnlyDocsOrABareListHoldEntries) {
  EXPECT_EQ(VendorAccountRepository::ledgerOf(QJsonObject{{"docs", QJsonArray{QJsonObject{}}}}).size(), 1);
  EXPECT_EQ(VendorAccountRepository::ledgerOf(QJsonArray{QJsonObject{}, QJsonObject{}}).size(), 2);
  EXPECT_TRUE(VendorAccountRepository::ledgerOf(QJsonObject{}).isEmpty());
  EXPECT_TRUE(VendorAccountRepository::ledgerOf(QJsonObject{{"docs", QJsonValue::Null}}).isEmpty());
}

// Entries from up to but not including to. Each adds 10 to the balance, so entry 0 stands at 10
// and entry 79 at 800. When from is not below to, the list is empty.
QJsonArray ledgerEntries(int from, int to) {
  QJsonArray out;
  for (int i = from; i < to; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("e%1").arg(i)}, {"credit", 10}, {"runningBalance", 10.0 * (i + 1)}});
  }
  return out;
}

// Follows a statement of 80 entries through its pages of 50: the first load, the next page, a call
// past the end, and a refresh.
TEST(VendorLedgerNotifier, ReadsEveryPageOfALongStatementAndRetryStartsAgain) {
  testscope::BackendScope env{QStringLiteral("vendor-ledger")};
  env.backend.on("GET", "/api/v1/vendors/:id/ledger", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    const int limit = r.param("limit").toInt();
    const int from = (page - 1) * limit;
    // Page 1 covers entries 0 to 49. Page 2 starts at (2 - 1) * 50 = 50 and is cut at 80, which
    // leaves 30.
    return ScriptedResponse::data(QJsonObject{{"docs", ledgerEntries(from, std::min(80, from + limit))}});
  });
  const Subscription watch = env.container->listen(vendorLedgerProvider(QStringLiteral("v1")), [] {});
  auto& ledger = env.container->read(vendorLedgerProvider(QStringLiteral("v1")));
  // The first page loads without a call to fetch it, so the test only waits for it.
  ASSERT_TRUE(testui::waitUntil([&] { return ledger.state().status == VendorLedgerStatus::loaded; }));
  EXPECT_EQ(ledger.state().entries.size(), 50);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors/v1/ledger").back().query, "page=1&limit=50");
  awaitTask(ledger.fetchNextPage());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors/v1/ledger").back().query, "page=2&limit=50");
  ASSERT_EQ(ledger.state().entries.size(), 80);
  // The last entry is number 79, with a balance of 10 * 80 = 800, which shows that page 2 was put
  // after page 1.
  EXPECT_EQ(ledger.state().entries.back().runningBalance, 800);
  // Page 2 brought 30 entries where 50 were asked for, so the end is known and this call sends
  // nothing: the count stays at two.
  awaitTask(ledger.fetchNextPage());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/vendors/v1/ledger"), 2);

  awaitTask(ledger.refresh());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/vendors/v1/ledger").back().query, "page=1&limit=50");
  // A refresh replaces the entries with page 1 instead of adding to them, so 80 become 50.
  EXPECT_EQ(ledger.state().entries.size(), 50);
}

// Makes an older read answer after a newer one, then lets a read fail. Neither may overwrite the
// summary already held.
TEST(VendorDetailNotifier, OnlyTheLatestReadWritesTheStateAndAFailureKeepsTheSummary) {
  testscope::BackendScope env{QStringLiteral("vendor-detail")};
  auto gate = ReplyGate::make();
  auto reads = std::make_shared<std::atomic<int>>(0);
  env.backend.on("GET", "/api/v1/vendors/:id/detail", [gate, reads](const RecordedRequest&) {
    // Read 1 is the first load, read 2 the older one that is held back, read 3 the newer one. Only
    // read 2 carries "Old name", so that name in the state would betray a late write.
    const int n = ++*reads;
    const QString name = n == 2 ? QStringLiteral("Old name") : QStringLiteral("New name");
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"vendor", QJsonObject{{"name", name}}}});
    if (n == 2) r.gate = gate;
    return r;
  });
  const Subscription watch = env.container->listen(vendorDetailProvider(QStringLiteral("v1")), [] {});
  auto& detail = env.container->read(vendorDetailProvider(QStringLiteral("v1")));
  ASSERT_TRUE(testui::waitUntil([&] { return detail.state().status == VendorDetailStatus::loaded; }));
  {
    // Started but not awaited, since its reply is held until the newer read has finished.
    auto older = detail.fetchDetail(QStringLiteral("v1"));
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    EXPECT_EQ(toString(detail.state().status), "VendorDetailStatus.loading");
    // The earlier summary stays in the state while loading.
    EXPECT_TRUE(detail.state().data);
    awaitTask(detail.fetchDetail(QStringLiteral("v1")));
    // The older reply arrives only now, after the newer one has been written.
    gate->open();
    // Waits for the older read to end, so its chance to write has passed before the state is
    // checked.
    awaitTask(std::move(older));
  }
  EXPECT_EQ(detail.state().data->vendor.name, "New name");
  EXPECT_EQ(toString(detail.state().status), "VendorDetailStatus.loaded");

  // The status is 200, but a figure comes as text, so the failure arises while reading the reply
  // and not from the server.
  env.backend.onJson("GET", "/api/v1/vendors/:id/detail", 200,
                     QJsonObject{{"data", QJsonObject{{"metrics", QJsonObject{{"totalGrnAmount", "10"}}}}}});
  awaitTask(detail.fetchDetail(QStringLiteral("v1")));
  EXPECT_EQ(detail.state().status, VendorDetailStatus::error);
  // The message names the field that could not be read.
  EXPECT_TRUE(detail.state().errorMessage->contains("totalGrnAmount"));
  // The status reports the error, while the last good summary stays available.
  EXPECT_EQ(detail.state().data->vendor.name, "New name");
}

}  // namespace
