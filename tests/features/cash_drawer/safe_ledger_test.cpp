// The safe and bank ledger records as the back end sends them, and what the
// repository asks: query and body keys in their order, ids as one path segment.

#include "features/cash_drawer/domain/cash_account_repository.h"

#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Each test scripts a reply on env.backend, awaits a repository call and then checks either the
// parsed record or the request that was recorded. GoogleTest builds the fixture anew for each test
// and env along with it, so the positions used with at() and back() are counted within one test.
struct SafeLedgerTest : ::testing::Test {
  testscope::BackendScope env{QStringLiteral("safe-ledger")};
  CashAccountRepository& repo() { return env.container->read(cashAccountRepositoryProvider); }
  // The requests of the method, whatever their path, in order.
  std::vector<RecordedRequest> sent(const std::string& method) {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : env.backend.requests()) {
      if (r.method == method) out.push_back(r);
    }
    return out;
  }
  // An empty string stands both for no request of that method and for a request without a body.
  std::string lastBody(const std::string& method) {
    const auto requests = sent(method);
    return requests.empty() ? std::string() : requests.back().body;
  }
};

TEST_F(SafeLedgerTest, RecordsTakeTheirDefaultsAndTheirIdsInTheirOwnOrder) {
  // An empty data object is still a valid balance: each field checked below has to come from its
  // default.
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/balance", 200, QJsonObject{{"data", QJsonObject{}}});
  const SafeBalanceModel bare = awaitTask(repo().getSafeBalance(std::nullopt));
  EXPECT_EQ(bare.accountName, "Main Cash Safe");
  EXPECT_DOUBLE_EQ(bare.currentBalance, 0);
  EXPECT_EQ(bare.currency, "LKR");

  // An entry takes "id" before "_id", a bank account "_id" before "id".
  const QJsonObject entry{{"id", "e1"},     {"_id", "other"},           {"referenceId", 123},
                          {"amount", 2500}, {"journalRef", "GRN-0042"}, {"entryDate", "2026-03-07T20:15:00Z"}};
  // The second entry is an empty object, so one page covers both a filled and a bare record. The
  // page number is a fraction on purpose, and the number of pages is left out.
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/transactions", 200,
                     QJsonObject{{"data", QJsonObject{{"transactions", QJsonArray{entry, QJsonObject{}}},
                                                      {"currentPage", 1.9},
                                                      {"totalCount", 53},
                                                      {"safeAccount", QJsonObject{{"currentBalance", 10}}}}}});
  const SafeTransactionsResponseModel page = awaitTask(repo().getSafeTransactions());
  ASSERT_EQ(page.transactions.size(), 2);
  const SafeTransactionModel& first = page.transactions[0];
  EXPECT_EQ(first.id, "e1");
  // The reference was sent as the number 123 and is kept as text.
  EXPECT_EQ(first.referenceId, "123");
  EXPECT_TRUE(first.isDeposit());  // no "direction"
  ASSERT_TRUE(first.entryDate.has_value());
  // 20:15 UTC plus 5:30 hours passes midnight, hence 01:45 on the following day.
  EXPECT_EQ(first.entryDate->toString(Qt::ISODate), "2026-03-08T01:45:00");  // Sri Lanka wall clock
  const SafeTransactionModel& empty = page.transactions[1];
  EXPECT_EQ(empty.postedBy, "System");
  EXPECT_FALSE(empty.entryDate.has_value());
  // 1.9 is cut to 1; rounding would have given 2.
  EXPECT_EQ(page.currentPage, 1);
  // The default for a missing page count. It is not worked out from the total of 53.
  EXPECT_EQ(page.totalPages, 1);
  EXPECT_EQ(page.totalCount, 53);

  // The ":id" in the scripted path stands for one segment, so the reply answers whichever account
  // is asked for.
  env.backend.onJson(
      "GET", "/api/v1/cash-accounts/banks/:id/transactions", 200,
      QJsonObject{{"data", QJsonObject{{"bankAccount", QJsonObject{{"id", "x"}, {"_id", "b 1"}}},
                                       {"transactions", QJsonArray{QJsonObject{{"_id", "only"}, {"direction", "OUT"}}}},
                                       {"totalCount", 41}}}});
  const BankTransactionsResponseModel statement = awaitTask(repo().getBankTransactions(QStringLiteral("b 1")));
  // Both ids are present here, and "_id" wins over the "x" in "id". The entry below has "_id"
  // alone and falls back to it.
  EXPECT_EQ(statement.bankAccount.id, "b 1");
  EXPECT_EQ(statement.transactions.at(0).id, "only");
  EXPECT_FALSE(statement.transactions.at(0).isDeposit());
  EXPECT_EQ(statement.totalCount, 41);
  const RecordedRequest asked = sent("GET").back();
  // The space in the id is escaped as %20, so the id stays one segment of the path.
  EXPECT_EQ(asked.rawPath, "/api/v1/cash-accounts/banks/b%201/transactions");
  // The page and the limit are sent even though the caller gave neither.
  EXPECT_EQ(asked.query, "page=1&limit=20");
}

TEST_F(SafeLedgerTest, AReplyOfTheWrongShapeFailsTheCall) {
  const struct {
    const char* what;
    QJsonValue data;
  } cases[] = {
      {"no data", QJsonValue()},
      {"data a list", QJsonArray{}},
      {"an entry that is no object", QJsonObject{{"transactions", QJsonArray{"x"}}}},
      {"an entry's text of another kind", QJsonObject{{"transactions", QJsonArray{QJsonObject{{"postedBy", 1}}}}}},
  };
  // Every body claims success and comes with status 200, so the shape of the data is the only
  // thing that can fail the call. The description of the case is printed when no exception comes.
  for (const auto& c : cases) {
    QJsonObject body{{"success", true}};
    if (!c.data.isUndefined()) body.insert("data", c.data);
    env.backend.onJson("GET", "/api/v1/cash-accounts/safe/transactions", 200, body);
    EXPECT_ANY_THROW(awaitTask(repo().getSafeTransactions())) << c.what;
  }
  // A currency that is present but of the wrong type is refused. It does not fall back to "LKR" as
  // a missing one does.
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/balance", 200,
                     QJsonObject{{"data", QJsonObject{{"currency", QJsonArray{}}}}});
  EXPECT_ANY_THROW(awaitTask(repo().getSafeBalance(QStringLiteral("b1"))));
  // Here the status alone fails the call.
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/balance", 400, QJsonObject{{"message", "Safe not found"}});
  EXPECT_ANY_THROW(awaitTask(repo().getSafeBalance(QStringLiteral("b1"))));
}

TEST_F(SafeLedgerTest, QueriesAndBodiesCarryTheirKeysInOrderAndLeaveEmptyOnesOut) {
  // An empty data object is enough for both calls, since only their queries matter in this part.
  const QJsonObject page{{"data", QJsonObject{}}};
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/transactions", 200, page);
  env.backend.onJson("GET", "/api/v1/cash-accounts/safe/balance", 200, page);
  (void)awaitTask(repo().getSafeTransactions(QString(), QString(), QString()));
  (void)awaitTask(
      repo().getSafeTransactions(QStringLiteral("2025-03-10"), QStringLiteral("2025-03-12"), QStringLiteral("loc1")));
  (void)awaitTask(repo().getSafeBalance(QString()));
  (void)awaitTask(repo().getSafeBalance(QStringLiteral("loc1")));
  // The requests come back in the order of the calls: at(0) belongs to the call with empty strings
  // and at(1) to the one with values.
  const auto entries = env.backend.requestsTo("GET", "/api/v1/cash-accounts/safe/transactions");
  // Empty strings are treated like absent values: no key is written for them.
  EXPECT_EQ(entries.at(0).query, "page=1&limit=20");
  // The location comes before the dates in the query, although the method takes it after them.
  EXPECT_EQ(entries.at(1).query, "page=1&limit=20&locationId=loc1&dateFrom=2025-03-10&dateTo=2025-03-12");
  const auto balances = env.backend.requestsTo("GET", "/api/v1/cash-accounts/safe/balance");
  EXPECT_EQ(balances.at(0).query, "");
  EXPECT_EQ(balances.at(1).query, "locationId=loc1");

  // A change the status confirmed is not failed for a reply without "data".
  env.backend.onJson("POST", "/api/v1/cash-accounts/safe/deposit", 201, QJsonObject{{"success", true}});
  // With no data in the reply, the result is an empty object and not an error, as status 201 has
  // already settled the matter.
  EXPECT_TRUE(
      awaitTask(repo().depositToSafe(25000, QStringLiteral("OWNER_CAPITAL"), QString(), QString(), std::nullopt))
          .isEmpty());
  // The empty bank id, the empty notes and the absent location leave no keys behind, and a whole
  // amount is written without a fraction.
  EXPECT_EQ(lastBody("POST"), R"({"amount":25000,"source":"OWNER_CAPITAL"})");
  (void)awaitTask(repo().depositToSafe(25000.5, QStringLiteral("BANK_WITHDRAWAL"), QStringLiteral("bank-1"),
                                       QStringLiteral("Cheque #0921"), QStringLiteral("loc1")));
  // With everything given, the body shows the full order of the keys and keeps the half in
  // 25000.5.
  EXPECT_EQ(
      lastBody("POST"),
      R"({"amount":25000.5,"source":"BANK_WITHDRAWAL","bankAccountId":"bank-1","notes":"Cheque #0921","locationId":"loc1"})");

  env.backend.onJson("POST", "/api/v1/cash-accounts/safe/transfer-to-bank", 200,
                     QJsonObject{{"data", QJsonObject{{"toAccount", "Card Settlements"},
                                                      {"amount", 10000},
                                                      {"transferId", "t1"},
                                                      {"newSafeBalance", 15000}}}});
  const TransferResultModel moved =
      awaitTask(repo().transferSafeToBank(QStringLiteral("bank-2"), 10000, std::nullopt, std::nullopt));
  EXPECT_EQ(moved.toAccount, "Card Settlements");
  EXPECT_DOUBLE_EQ(moved.amount, 10000);
  // Absent notes and an absent location are left out of the transfer as well.
  EXPECT_EQ(lastBody("POST"), R"({"bankAccountId":"bank-2","amount":10000})");

  // The least an account reply needs here is an id. It is shared by the create, update and toggle
  // calls, of which only the requests are checked.
  const QJsonObject account{{"data", QJsonObject{{"_id", "n1"}}}};
  env.backend.onJson("POST", "/api/v1/cash-accounts/banks", 201, account);
  env.backend.onJson("PUT", "/api/v1/cash-accounts/banks/:id", 200, account);
  env.backend.onJson("PATCH", "/api/v1/cash-accounts/banks/:id/toggle-active", 200, account);
  env.backend.onJson("DELETE", "/api/v1/cash-accounts/banks/:id", 200,
                     QJsonObject{{"data", QJsonObject{{"message", "Bank account archived"}}}});
  (void)awaitTask(repo().createBankAccount(QStringLiteral("Main"), QStringLiteral("001"), QStringLiteral("HNB"),
                                           QStringLiteral("USD"), 0));
  // An opening balance of 0 is a value and is sent; only absent or empty ones are dropped.
  EXPECT_EQ(lastBody("POST"),
            R"({"accountName":"Main","accountNumber":"001","bankName":"HNB","currency":"USD","openingBalance":0})");
  (void)awaitTask(repo().updateBankAccount(QStringLiteral("n 1"), QStringLiteral("Main"), QStringLiteral("001"),
                                           QStringLiteral("HNB"), std::nullopt));
  (void)awaitTask(repo().updateBankAccount(QStringLiteral("n1"), QStringLiteral("Main"), QStringLiteral("001"),
                                           QStringLiteral("HNB"), 1500.0));
  // Taken by method and not by path, because the two updates go to different ids.
  const auto puts = sent("PUT");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].rawPath, "/api/v1/cash-accounts/banks/n%201");
  // Without an opening balance the key is missing altogether, so the update does not pass for a
  // reset to zero. The second update gives 1500 and carries it.
  EXPECT_EQ(puts[0].body, R"({"accountName":"Main","accountNumber":"001","bankName":"HNB"})");
  EXPECT_EQ(puts[1].body, R"({"accountName":"Main","accountNumber":"001","bankName":"HNB","openingBalance":1500})");
  (void)awaitTask(repo().toggleBankAccountActive(QStringLiteral("n1")));
  // The toggle names the account in its path and sends no body.
  EXPECT_EQ(lastBody("PATCH"), "");
  // Deleting hands back the data object of the reply, from which the message is read.
  EXPECT_EQ(awaitTask(repo().deleteBankAccount(QStringLiteral("n1"))).value("message").toString(),
            "Bank account archived");
}

}  // namespace
