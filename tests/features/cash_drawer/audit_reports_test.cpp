// The X report and trial balance as their replies read them (strict kinds and
// defaults), and the reports service with its two auto-disposed loaders over
// the test back end.

#include "features/cash_drawer/data/services/reports_service.h"

#include "core/utils/json_reader.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Parses hand-written JSON text into the two report models, then reads the same models through the
// reports service and its providers against a scripted back end. The parse itself is checked, so a
// typo in the JSON shows as a failure and cannot pass for an empty report. The model tests need no
// container. The service tests share a back end and a provider container, made anew for each test,
// and a reply has to be scripted before the call that asks for it.
QJsonObject auditJson(const char* json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return doc.object();
}

TEST(AuditReportsTest, AnEmptyXReportReadsTheDefaults) {
  const XReportModel r = XReportModel::fromJson({});
  EXPECT_EQ(r.shiftNumber, 1);
  EXPECT_EQ(r.drawerDate, "");
  EXPECT_EQ(r.status.wire(), "OPEN");
  EXPECT_EQ(r.cashierName, "Unknown");
  EXPECT_EQ(r.locationName, "Main Store");
  EXPECT_FALSE(r.isForceClosed);
  EXPECT_FALSE(r.isAfterHours);
  EXPECT_FALSE(r.openedAt);
  EXPECT_EQ(r.formulaBreakdown.openingBalance, 0);
  EXPECT_EQ(r.formulaBreakdown.expectedCashBalance, 0);
  EXPECT_EQ(r.formulaBreakdown.variance, 0);
  EXPECT_EQ(r.formulaBreakdown.varianceType.wire(), "BALANCED");
  EXPECT_EQ(r.disbursementCount(), 0);
  EXPECT_EQ(r.closingNotes, "");
}

// Puts tolerated oddities next to good values: an unreadable date and a text in place of a list
// read as nothing, where the kinds in the next test fail the whole report.
TEST(AuditReportsTest, AFullXReport) {
  const XReportModel r = XReportModel::fromJson(auditJson(R"({
      "shiftId": 7, "shiftNumber": 3.0, "drawerDate": "2025-05-07", "status": "FORCE_CLOSED",
      "openedAt": "2025-05-07T03:00:00Z", "closedAt": "bad",
      "cashier": {"name": "Kamal", "email": "k@x.lk"}, "location": {"name": "Kandy"},
      "flags": {"isForceClosed": true, "forceCloseReason": "left", "isAfterHours": true,
                "forceClosedBy": {"name": "Owner"}},
      "formulaBreakdown": {"openingBalance": 5000, "cashSalesTotal": 1500, "safeDropTotal": -30,
                           "expectedCashBalance": 6470, "variance": -250, "varianceType": "SHORT",
                           "totalSales": 9000},
      "lineItems": {"safeDrops": [{"_id": 42, "type": "safe_drop", "amount": 200}],
                    "grnPayouts": [{"_id": "P1", "amount": 90, "isReversed": true, "grnId": {"grnNumber": "GRN-7"}},
                                   {"_id": "P2", "amount": 10, "grnId": {"_id": "G2"}}],
                    "expenses": "none", "floatTopups": []},
      "closingNotes": "all good", "approvedBy": {"name": "Owner"}, "denominations": {"5000": 1}})"));
  // 3.0 is accepted because it is a whole number; 2.5 is refused in the next test.
  EXPECT_EQ(r.shiftNumber, 3);
  EXPECT_EQ(r.status.value(), ShiftStatus::forceClosed);
  ASSERT_TRUE(r.openedAt);
  // 03:00 UTC plus 5 hours 30 minutes gives 08:30.
  EXPECT_EQ(r.openedAt->time(), QTime(8, 30));  // Sri Lanka wall clock
  // The text "bad" leaves the closing time unset and does not fail the report.
  EXPECT_FALSE(r.closedAt);
  EXPECT_EQ(r.cashierName, "Kamal");
  EXPECT_EQ(r.locationName, "Kandy");
  EXPECT_TRUE(r.isForceClosed);
  EXPECT_EQ(r.forceCloseReason, "left");
  // The after-hours flag is set but its reason is missing, which reads as empty text.
  EXPECT_EQ(r.afterHoursReason, "");
  // Figures keep their sign. The drop is already negative in the reply: 5000 + 1500 - 30 = 6470,
  // the expected balance above.
  EXPECT_EQ(r.formulaBreakdown.safeDropTotal, -30);
  EXPECT_EQ(r.formulaBreakdown.varianceType.value(), XReportVarianceType::shortage);
  ASSERT_EQ(r.safeDrops.size(), 1);
  // The id came as the number 42 and is read as text.
  EXPECT_EQ(r.safeDrops.at(0).id, "42");
  EXPECT_EQ(r.safeDrops.at(0).reason, "");
  ASSERT_EQ(r.grnPayouts.size(), 2);
  EXPECT_EQ(r.grnPayouts.at(0).grnNumber, "GRN-7");
  EXPECT_TRUE(r.grnPayouts.at(0).isReversed);
  // The second payout's grnId holds an _id but no number; the field stays unset and does not fall
  // back to "G2".
  EXPECT_EQ(r.grnPayouts.at(1).grnNumber, std::nullopt);
  EXPECT_EQ(r.grnPayouts.at(1).type, "misc");
  // A text in place of the whole list gives an empty list, but a list holding a wrong element
  // throws, as "safeDrops" shows in the next test.
  EXPECT_TRUE(r.expenses.isEmpty());
  // One safe drop plus two payouts make 3, so the reversed payout counts too.
  EXPECT_EQ(r.disbursementCount(), 3);
}

// One value of the wrong kind, however deep, makes fromJson throw, so a caller gets either a full
// report or none.
TEST(AuditReportsTest, KindsThatFailTheWholeReport) {
  struct Case {
    const char* json;
    const char* key;
  };
  const Case xReports[] = {
      {R"({"shiftNumber": 2.5})", "shiftNumber"},
      {R"({"shiftNumber": "3"})", "shiftNumber"},
      {R"({"cashier": "Kamal"})", "cashier"},
      {R"({"flags": {"isAfterHours": "yes"}})", "isAfterHours"},
      {R"({"formulaBreakdown": []})", "formulaBreakdown"},
      {R"({"formulaBreakdown": {"variance": "-3"}})", "variance"},
      {R"({"lineItems": {"safeDrops": ["x"]}})", "safeDrops"},
      {R"({"lineItems": {"grnPayouts": [{"grnId": "abc"}]}})", "grnId"},
      {R"({"lineItems": {"expenses": [{"reason": 5}]}})", "reason"},
      {R"({"approvedBy": {"name": 5}})", "name"},
  };
  // The loop goes on after a failing case, and the trace adds that case's JSON to the message.
  for (const Case& c : xReports) {
    SCOPED_TRACE(c.json);
    try {
      (void)XReportModel::fromJson(auditJson(c.json));
      ADD_FAILURE() << "read without failing";
    } catch (const JsonReadError& e) {
      // The error names the innermost key, "variance" and not "formulaBreakdown". A bad list
      // element has no key of its own, so the list's key is given.
      EXPECT_EQ(e.key(), QString::fromLatin1(c.key));
    }
  }
  // Accounts given as an object fail here, and the number 1 does not pass for true.
  const Case trialBalances[] = {
      {R"({"accounts": [{"transactionCount": 2.5}]})", "transactionCount"},
      {R"({"accounts": {"TILL": {}}})", "accounts"},
      {R"({"summary": {"isBalanced": 1}})", "isBalanced"},
      {R"({"summary": 3})", "summary"},
  };
  for (const Case& c : trialBalances) {
    SCOPED_TRACE(c.json);
    try {
      (void)TrialBalanceModel::fromJson(auditJson(c.json));
      ADD_FAILURE() << "read without failing";
    } catch (const JsonReadError& e) {
      EXPECT_EQ(e.key(), QString::fromLatin1(c.key));
    }
  }
}

TEST(AuditReportsTest, TheTrialBalanceAndItsAccountNames) {
  const TrialBalanceModel none = TrialBalanceModel::fromJson(auditJson(R"({"accounts": [{"accountType": "TILL"}]})"));
  EXPECT_EQ(none.totalDebits, 0);
  EXPECT_EQ(none.netImbalance, 0);
  // Without a summary the totals are 0 and the ledger counts as balanced.
  EXPECT_TRUE(none.isBalanced);
  ASSERT_EQ(none.accounts.size(), 1);
  EXPECT_EQ(none.accounts.at(0).transactionCount, 0);

  const TrialBalanceModel off = TrialBalanceModel::fromJson(auditJson(R"({
      "summary": {"totalDebits": 100, "totalCredits": 100, "netImbalance": 0, "isBalanced": false},
      "accounts": [{"accountType": "SAFE", "debit": 10, "credit": 4, "netBalance": 6, "transactionCount": 3}]})"));
  // The flag is taken from the reply and not worked out: debits and credits are both 100 and the
  // imbalance is 0, yet it stays false.
  EXPECT_FALSE(off.isBalanced);
  EXPECT_EQ(off.accounts.at(0).netBalance, 6);
  EXPECT_EQ(off.accounts.at(0).transactionCount, 3);

  // The two renamed types match in any letter case. Another type keeps its case and only has its
  // underscores turned into spaces, as "cash_in_bank" shows.
  const std::pair<const char*, const char*> names[] = {
      {"TILL", "CASH DRAWER"},          {"till", "CASH DRAWER"},          {"Safe", "CASH SAFE (VAULT)"},
      {"BANK_ACCOUNT", "BANK ACCOUNT"}, {"cash_in_bank", "cash in bank"}, {"", ""}};
  for (const auto& [type, shown] : names) {
    EXPECT_EQ(TrialBalanceAccountItem::displayName(QString::fromLatin1(type)), QString::fromLatin1(shown)) << type;
  }
}

class ReportsServiceTest : public ::testing::Test {
 protected:
  ReportsServiceTest() {
    testscope::useBackend(backend);
    container = testscope::Bindings().secureStore(testscope::secureStore(QStringLiteral("reports-secure"))).container();
  }

  // Declared before the container, so the container is destroyed first and the back end outlives
  // it.
  TestBackend backend;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(ReportsServiceTest, AsksForTheShiftByItsPathSegmentAndFailsOnAReplyWithoutData) {
  backend.onJson("GET", "/api/v1/reports/shift-summary/:id", 200,
                 QJsonObject{{"data", QJsonObject{{"shiftNumber", 4}}}});
  ReportsService& service = container->read(reportsServiceProvider);
  const XReportModel report = tasktest::awaitTask(service.getShiftSummary(QStringLiteral("S 1")));
  EXPECT_EQ(report.shiftNumber, 4);
  const auto requests = backend.requestsTo("GET", "/api/v1/reports/shift-summary/S 1");
  ASSERT_EQ(requests.size(), 1U);
  // The space in the id travels as %20 within one path segment; the lookup above uses the decoded
  // path.
  EXPECT_EQ(requests.front().rawPath, "/api/v1/reports/shift-summary/S%201");
  EXPECT_EQ(requests.front().query, "");

  // The status is 200, but the body has no "data", and that alone makes the call throw.
  backend.onJson("GET", "/api/v1/reports/ledger-trial-balance", 200, QJsonObject{{"message", "ok"}});
  EXPECT_THROW((void)tasktest::awaitTask(service.getLedgerTrialBalance()), std::exception);
}

TEST_F(ReportsServiceTest, LoadersShareALoadAndLoadAgainAfterTheLastWatcherLeft) {
  backend.onJson("GET", "/api/v1/reports/shift-summary/:id", 200,
                 QJsonObject{{"data", QJsonObject{{"drawerDate", "2025-05-07"}}}});
  const auto watch = [this] { return container->listen(shiftSummaryProvider(QStringLiteral("S1")), [] {}); };
  const auto loaded = [this] { return container->read(shiftSummaryProvider(QStringLiteral("S1"))).state().hasValue(); };
  {
    // Both watchers name the same shift id, so they share one provider and one request.
    Subscription first = watch();
    Subscription second = watch();
    ASSERT_TRUE(testui::waitUntil(loaded));
    EXPECT_EQ(backend.count("GET", "/api/v1/reports/shift-summary/S1"), 1);
  }
  // The closing brace dropped both subscriptions, which disposes the loader. The next watcher
  // therefore starts from nothing and sends a second request.
  EXPECT_FALSE(container->exists(shiftSummaryProvider(QStringLiteral("S1"))));
  Subscription again = watch();
  ASSERT_TRUE(testui::waitUntil(loaded));
  EXPECT_EQ(backend.count("GET", "/api/v1/reports/shift-summary/S1"), 2);

  backend.onJson("GET", "/api/v1/reports/ledger-trial-balance", 500, QJsonObject{{"message", "Ledger offline"}});
  Subscription ledger = container->listen(trialBalanceProvider, [] {});
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(trialBalanceProvider).state().hasError(); }));
  EXPECT_TRUE(container->read(trialBalanceProvider).state().error().contains(QStringLiteral("Ledger offline")));
}

}  // namespace
