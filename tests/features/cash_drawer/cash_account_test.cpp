/*
 * Follows bank accounts from the back end's JSON to the held list, with replies scripted per route
 * and requests recorded. The first tests await the repository directly and look at the parsed
 * models and the query sent; the last one goes through activeBankAccountsProvider, whose state is
 * loading, a value or an error. A reply has to be scripted before the call or read that asks for
 * it, and scripting the same route again replaces the earlier reply. Recorded requests add up
 * through a test.
 */
#include "features/cash_drawer/domain/cash_account_repository.h"
#include "features/cash_drawer/presentation/providers/cash_account_provider.h"

#include "core/providers/sign_out_notice.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tasktest::awaitTask;

QJsonObject account(const char* id, const char* bank, const char* name, const char* number, bool active = true) {
  return QJsonObject{{"_id", id},          {"bankName", bank},  {"accountName", name},     {"accountNumber", number},
                     {"isActive", active}, {"currency", "LKR"}, {"currentBalance", 1200.5}};
}

struct CashAccountTest : ::testing::Test {
  testscope::BackendScope env{QStringLiteral("cash-accounts")};
  CashAccountRepository& repo() { return env.container->read(cashAccountRepositoryProvider); }
  const AsyncValue<QList<BankAccountModel>>& accounts() {
    return env.container->read(activeBankAccountsProvider).state();
  }
  // Returns on an error as well as on a value, so callers go on to check hasError or hasValue. The
  // first call also reads the provider for the first time and so starts the load.
  bool settled() {
    return testui::waitUntil([&] { return !accounts().isLoading(); });
  }
};

TEST_F(CashAccountTest, ListAsksForActiveAccountsAndReadsThemInOrder) {
  // Carries both _id and id; the id read below is b2, so _id wins.
  QJsonObject both = account("b2", "BOC", "Payroll", "002");
  both.insert("id", "ignored");
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200,
                     QJsonObject{{"data", QJsonArray{account("b1", "HNB", "Main", "001", false), both}}});
  const QList<BankAccountModel> list = awaitTask(repo().listBankAccounts());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].displayLabel(), "HNB - Main (001)");
  // The inactive account stays in the list: the filter is left to the server, through the query.
  EXPECT_FALSE(list[0].isActive);
  EXPECT_DOUBLE_EQ(list[0].currentBalance, 1200.5);
  EXPECT_EQ(list[1].id, "b2");
  const auto requests = env.backend.requestsTo("GET", "/api/v1/cash-accounts/banks");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "includeInactive=false");

  (void)awaitTask(repo().listBankAccounts(true));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/cash-accounts/banks").back().query, "includeInactive=true");

  // Missing keys take their defaults; a reply without "data" is an empty list.
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200, QJsonObject{{"data", QJsonArray{QJsonObject{}}}});
  const BankAccountModel bare = awaitTask(repo().listBankAccounts()).at(0);
  EXPECT_EQ(bare.currency, "LKR");
  EXPECT_TRUE(bare.isActive);
  EXPECT_TRUE(bare.id.isEmpty());
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200, QJsonObject{{"success", true}});
  EXPECT_TRUE(awaitTask(repo().listBankAccounts()).isEmpty());
}

TEST_F(CashAccountTest, AFieldOfTheWrongKindFailsTheWholeList) {
  const struct {
    const char* key;
    QJsonValue value;
  } cases[] = {{"bankName", 12},
               {"accountName", QJsonObject{}},
               {"accountNumber", QJsonArray{}},
               {"isActive", "yes"},
               {"isActive", 1},
               {"currency", 5}};
  for (const auto& c : cases) {
    // insert replaces the value under an existing key, so each case is a good account with one
    // field spoilt.
    QJsonObject bad = account("b9", "NSB", "Bad", "009");
    bad.insert(c.key, c.value);
    // A good account comes first, so a parser that skipped bad rows would return one account here
    // instead of throwing.
    env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200,
                       QJsonObject{{"data", QJsonArray{account("b1", "HNB", "Main", "001"), bad}}});
    EXPECT_ANY_THROW(awaitTask(repo().listBankAccounts())) << c.key;
  }
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200, QJsonObject{{"data", QJsonArray{"text"}}});
  EXPECT_THROW(awaitTask(repo().listBankAccounts()), std::runtime_error);
  // A data of the wrong kind throws, whereas a missing data key gives an empty list.
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200, QJsonObject{{"data", QJsonObject{}}});
  EXPECT_THROW(awaitTask(repo().listBankAccounts()), std::runtime_error);
}

TEST_F(CashAccountTest, AFailedLoadIsAskedAgainAndSignOutDropsTheList) {
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"isActive", "no"}}}}});
  ASSERT_TRUE(settled());
  EXPECT_TRUE(accounts().hasError());
  // Nothing else asks while the list is loaded; the next showing after a failure does.
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200,
                     QJsonObject{{"data", QJsonArray{account("b1", "HNB", "Main", "001")}}});
  // Must be back to loading when it returns; otherwise settled() would stop at once on the old
  // error.
  reloadBankAccountsAfterFailure(*env.container);
  ASSERT_TRUE(settled());
  ASSERT_TRUE(accounts().hasValue());
  EXPECT_EQ(accounts().value().at(0).id, "b1");
  reloadBankAccountsAfterFailure(*env.container);
  EXPECT_TRUE(accounts().hasValue());
  // The failed load and its one retry; the second reload call found a value and asked nothing.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/cash-accounts/banks").size(), 2u);

  // A different account, so that finding c1 proves a new request and not the old list.
  env.backend.onJson("GET", "/api/v1/cash-accounts/banks", 200,
                     QJsonObject{{"data", QJsonArray{account("c1", "BOC", "Other", "777")}}});
  env.container->read(signOutNoticeProvider).signedOut();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(accounts().hasValue());
  EXPECT_EQ(accounts().value().at(0).id, "c1");
}

}  // namespace
