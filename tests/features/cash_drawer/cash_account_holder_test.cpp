// The cash-account holder over a scripted back end: what each operation loads
// and keeps, overlapping loads, the one movement at a time, and what the rest of
// the app hears of a change.

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"

#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Runs the cash-account holder without any screen: a test scripts replies, calls an operation,
// waits for its task and looks at the state, the requests sent and the notices heard. Three
// requests feed a safe load, namely balance, entries and banks, and the fixture scripts all of
// them before the holder is first used. Gates hold chosen replies back, so that overlapping
// operations happen in a fixed order. Tests on failures first load good figures, to have something
// that must survive.
const std::string kBalance = "/api/v1/cash-accounts/safe/balance";
const std::string kEntries = "/api/v1/cash-accounts/safe/transactions";
const std::string kBanks = "/api/v1/cash-accounts/banks";

QJsonObject entry(const char* id) { return QJsonObject{{"id", id}, {"amount", 100}, {"direction", "IN"}}; }

// The total is given apart from the ids, so it can exceed the entries on the page: two ids with a
// total of 53. The number of pages is always 3.
QJsonObject page(std::initializer_list<const char*> ids, int total) {
  QJsonArray list;
  for (const char* id : ids) list.append(entry(id));
  return QJsonObject{{"data", QJsonObject{{"transactions", list}, {"totalCount", total}, {"totalPages", 3}}}};
}

QJsonObject bank(const char* id, bool active = true) {
  return QJsonObject{{"_id", id}, {"accountName", id}, {"isActive", active}, {"currentBalance", 500}};
}

// Gives each test its own back end and container, with replies for a good safe load already
// scripted; a test overrides the ones it is about. The state is read through the provider on each
// call, so an expectation sees the current one.
struct CashAccountHolderTest : ::testing::Test {
  testscope::BackendScope env{QStringLiteral("cash-holder")};
  CashAccountNotifier& holder() { return env.container->read(cashAccountProvider); }
  const CashAccountState& state() { return holder().state(); }

  CashAccountHolderTest() {
    env.backend.onJson("GET", kBalance, 200,
                       QJsonObject{{"data", QJsonObject{{"accountName", "Main Safe"}, {"currentBalance", 40000}}}});
    env.backend.onJson("GET", kEntries, 200, page({"e1", "e2"}, 53));
    env.backend.onJson("GET", kBanks, 200, QJsonObject{{"data", QJsonArray{bank("b1"), bank("b2", false)}}});
  }
  void loadOnce() { awaitTask(holder().loadSafeData(QStringLiteral("loc1"))); }
};

TEST_F(CashAccountHolderTest, AFreshHolderAndTheDatesOfItsLoads) {
  EXPECT_FALSE(state().safeBalance.has_value());
  EXPECT_TRUE(state().safeTransactions.isEmpty());
  EXPECT_EQ(state().currentPage, 1);
  EXPECT_EQ(state().totalPages, 1);
  EXPECT_EQ(state().totalCount, 0);
  EXPECT_FALSE(state().dateFrom.has_value());
  // The filter reads "today" although no dates are set yet.
  EXPECT_EQ(state().selectedFilter, "today");

  awaitTask(holder().loadSafeData(QStringLiteral("loc1"), QStringLiteral("2025-03-10"), QStringLiteral("2025-03-12"),
                                  QStringLiteral("week")));
  EXPECT_EQ(state().safeBalance->currentBalance, 40000);
  EXPECT_EQ(state().safeTransactions.size(), 2);
  EXPECT_EQ(state().totalCount, 53);
  EXPECT_EQ(state().totalPages, 3);
  EXPECT_EQ(state().bankAccounts.size(), 2);
  // Both accounts are held, but b2 is inactive and is filtered out here.
  EXPECT_EQ(state().activeBankAccounts().size(), 1);
  EXPECT_FALSE(state().isLoading);
  // A load without dates keeps the state's; a period switch with none clears them.
  awaitTask(holder().loadSafeData(QStringLiteral("loc1")));
  // Leaving the dates out of a safe load means "as before": the range and the period name stay,
  // and the query below repeats them.
  EXPECT_EQ(state().dateFrom, QStringLiteral("2025-03-10"));
  EXPECT_EQ(state().selectedFilter, "week");
  EXPECT_EQ(env.backend.requestsTo("GET", kEntries).back().query,
            "page=1&limit=20&locationId=loc1&dateFrom=2025-03-10&dateTo=2025-03-12");
  // Here missing dates mean "no range". The two operations read an absent date differently, so one
  // cannot stand in for the other.
  awaitTask(holder().filterSafeTransactions(std::nullopt, std::nullopt, QStringLiteral("loc1"), QStringLiteral("all")));
  EXPECT_FALSE(state().dateFrom.has_value());
  EXPECT_FALSE(state().dateTo.has_value());
  EXPECT_EQ(env.backend.requestsTo("GET", kEntries).back().query, "page=1&limit=20&locationId=loc1");
}

TEST_F(CashAccountHolderTest, AFailedPartOfASafeLoadKeepsEveryFigure) {
  loadOnce();
  // A copy, not a reference, since the state changes with the second load and would otherwise be
  // compared with itself.
  const CashAccountState before = state();
  env.backend.onJson("GET", kBalance, 500, QJsonObject{{"message", "Ledger offline"}});
  // Entries and banks answer well and with other contents, so applying either of them despite the
  // failed balance would show below.
  env.backend.onJson("GET", kEntries, 200, page({"e9"}, 1));
  env.backend.onJson("GET", kBanks, 200, QJsonObject{{"data", QJsonArray{}}});
  loadOnce();
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(state().errorMessage, QStringLiteral("Ledger offline"));
  EXPECT_EQ(state().safeBalance, before.safeBalance);
  EXPECT_EQ(state().safeTransactions, before.safeTransactions);
  EXPECT_EQ(state().totalCount, 53);
  EXPECT_EQ(state().bankAccounts, before.bankAccounts);
  // The next load that works clears the text.
  env.backend.onJson("GET", kBalance, 200, QJsonObject{{"data", QJsonObject{}}});
  loadOnce();
  EXPECT_FALSE(state().errorMessage.has_value());
  // The total is that of the reply with "e9", still scripted from above, so the good load replaces
  // the kept 53.
  EXPECT_EQ(state().totalCount, 1);
}

// A slower safe load must not overwrite the entries of a later period switch,
// and the holder stays loading until both have answered.
TEST_F(CashAccountHolderTest, TheLatestEntriesRequestWinsAndLoadingLastsUntilItAnswers) {
  auto gate = ReplyGate::make();
  env.backend.on("GET", kEntries, [gate](const RecordedRequest& r) {
    // The period switch is recognised by its start date and answered at once; the safe load's
    // request has no such date and is held.
    if (r.param("dateFrom") == QStringLiteral("2025-03-01")) return ScriptedResponse::json(200, page({"march"}, 1));
    ScriptedResponse held = ScriptedResponse::json(200, page({"today1", "today2"}, 2));
    held.gate = gate;
    return held;
  });
  // The task is kept and not awaited, so it stays out while the next operation runs from start to
  // end.
  QCoro::Task<> slow = holder().loadSafeData(QStringLiteral("loc1"));
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  awaitTask(holder().filterSafeTransactions(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-15"),
                                            QStringLiteral("loc1"), QStringLiteral("custom")));
  EXPECT_EQ(state().safeTransactions.at(0).id, "march");
  EXPECT_TRUE(state().isLoading);  // the safe load is still out
  gate->open();
  awaitTask(std::move(slow));
  EXPECT_FALSE(state().isLoading);
  // The held reply carried two entries with a total of 2. It answered last but was asked first, so
  // it is dropped and the single March entry stays.
  ASSERT_EQ(state().safeTransactions.size(), 1);
  EXPECT_EQ(state().safeTransactions.at(0).id, "march");
  EXPECT_EQ(state().totalCount, 1);
  // The slower load's balance and banks still came in.
  EXPECT_EQ(state().safeBalance->accountName, "Main Safe");
  // Only the outdated entries are dropped, not the rest of that load.
  EXPECT_EQ(state().bankAccounts.size(), 2);
}

TEST_F(CashAccountHolderTest, BankChangesReloadTheListAskedForAndRefreshThePickers) {
  env.backend.onJson("POST", kBanks, 201, QJsonObject{{"data", bank("b3")}});
  env.backend.onJson("PATCH", kBanks + "/:id/toggle-active", 200, QJsonObject{{"data", bank("b3", false)}});
  // The pickers' list, read once before the change.
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(activeBankAccountsProvider).state().hasValue(); }));
  // The scripted reply lists both accounts whatever the query says, and the pickers show it as it
  // came, b2 included.
  EXPECT_EQ(env.container->read(activeBankAccountsProvider).state().value().size(), 2);
  int heard = 0;
  // The subscription must be kept in a variable: once it is destroyed, no more notices are
  // counted.
  const Subscription cash = env.container->listen(dataChangedNoticeProvider, [&] {
    if (env.container->read(dataChangedNoticeProvider).topic() == DataTopic::cash) ++heard;
  });

  // The holder remembers this choice and uses it again for the reload that follows a change.
  awaitTask(holder().loadBankAccounts(true));
  // Set after the first load and before the creation, so the third account can only come from the
  // reload.
  env.backend.onJson("GET", kBanks, 200, QJsonObject{{"data", QJsonArray{bank("b1"), bank("b2", false), bank("b3")}}});
  EXPECT_TRUE(awaitTask(holder().createBankAccount(QStringLiteral("b3"), QStringLiteral("003"), QStringLiteral("BOC"),
                                                   QStringLiteral("LKR"), 0)));
  EXPECT_EQ(env.backend.requestsTo("GET", kBanks).back().query, "includeInactive=true");
  EXPECT_EQ(state().bankAccounts.size(), 3);
  EXPECT_EQ(heard, 1);
  // The pickers see the new account without a restart.
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto& picked = env.container->read(activeBankAccountsProvider).state();
    return picked.hasValue() && picked.value().size() == 3;
  }));

  // After a safe load the holder asks for active accounts only again.
  loadOnce();
  // The safe load has reset the choice made above, so the reload after the toggle asks for active
  // accounts only.
  EXPECT_FALSE(holder().includeInactive());
  EXPECT_TRUE(awaitTask(holder().toggleBankAccountActive(QStringLiteral("b3"))));
  EXPECT_EQ(env.backend.requestsTo("GET", kBanks).back().query, "includeInactive=false");

  // A refused change keeps the list and the loading flag and sets the text.
  const QList<BankAccountModel> held = state().bankAccounts;
  env.backend.onJson("POST", kBanks, 400, QJsonObject{{"message", "Duplicate account number"}});
  const int asked = env.backend.count("GET", kBanks);
  EXPECT_FALSE(awaitTask(holder().createBankAccount(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("y"),
                                                    QStringLiteral("LKR"), 0)));
  EXPECT_EQ(state().errorMessage, QStringLiteral("Duplicate account number"));
  EXPECT_EQ(state().bankAccounts, held);
  EXPECT_FALSE(state().isLoading);
  EXPECT_EQ(env.backend.count("GET", kBanks), asked);
  // One notice for the creation and one for the toggle; the refused creation adds none.
  EXPECT_EQ(heard, 2);
}

TEST_F(CashAccountHolderTest, AMovementIsDoneWhateverItsRefreshAnswersAndOnlyOneRunsAtATime) {
  loadOnce();
  auto gate = ReplyGate::make();
  env.backend.on("POST", "/api/v1/cash-accounts/safe/deposit", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"newBalance", 65000}});
    r.gate = gate;
    return r;
  });
  // The balance fails from here on, so the deposit itself succeeds and the refresh after it does
  // not.
  env.backend.onJson("GET", kBalance, 503, QJsonObject{{"message", "Try later"}});
  int heard = 0;
  // Counts notices on any topic, so the single one expected below also rules out extra ones.
  const Subscription cash = env.container->listen(dataChangedNoticeProvider, [&] { ++heard; });
  QCoro::Task<std::optional<QJsonObject>> first = holder().depositToSafe(
      25000, QStringLiteral("BANK_WITHDRAWAL"), QStringLiteral("b1"), std::nullopt, QStringLiteral("loc1"));
  // Waits until the deposit has reached the back end, so the second one really overlaps it.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(state().isTransferring);
  // A second tap while the first is out sends nothing.
  EXPECT_FALSE(
      awaitTask(holder().depositToSafe(5000, QStringLiteral("OWNER_CAPITAL"), std::nullopt, std::nullopt, std::nullopt))
          .has_value());
  gate->open();
  const std::optional<QJsonObject> reply = awaitTask(std::move(first));
  // The deposit gives its reply although the refresh failed. An empty result would read as a
  // refused movement and invite a second deposit.
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->value("newBalance").toInt(), 65000);
  EXPECT_EQ(env.backend.count("POST", "/api/v1/cash-accounts/safe/deposit"), 1);
  EXPECT_FALSE(state().isTransferring);
  EXPECT_FALSE(state().errorMessage.has_value());
  // The refresh's failure goes into the warning, and the error text stays unset because the money
  // did move.
  EXPECT_EQ(state().warningMessage, QStringLiteral("Try later"));
  EXPECT_EQ(state().safeBalance->currentBalance, 40000);  // the refresh failed: the figures stay
  EXPECT_EQ(heard, 1);

  // A refused transfer sets the text and reloads nothing.
  env.backend.onJson("POST", "/api/v1/cash-accounts/safe/transfer-to-bank", 400,
                     QJsonObject{{"message", "Insufficient safe balance"}});
  const int balanceAsks = env.backend.count("GET", kBalance);
  EXPECT_FALSE(
      awaitTask(holder().transferSafeToBank(QStringLiteral("b1"), 90000, std::nullopt, std::nullopt)).has_value());
  EXPECT_EQ(state().errorMessage, QStringLiteral("Insufficient safe balance"));
  EXPECT_FALSE(state().isTransferring);
  // Nothing moved, so the balance is not asked for again.
  EXPECT_EQ(env.backend.count("GET", kBalance), balanceAsks);
}

TEST_F(CashAccountHolderTest, SignOutEmptiesTheHolderAndDropsAnswersStillOut) {
  auto gate = ReplyGate::make();
  // Loads once before the gate is set, so that there are figures for the sign-out to clear.
  loadOnce();
  env.backend.on("GET", kBalance, [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"accountName", "Previous business"}});
    r.gate = gate;
    return r;
  });
  QCoro::Task<> late = holder().loadSafeData(QStringLiteral("loc1"));
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // Signs out while the balance reply is held, which leaves the load unfinished.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_FALSE(state().safeBalance.has_value());
  EXPECT_TRUE(state().bankAccounts.isEmpty());
  // The loading flag drops at once and does not wait for the reply still out.
  EXPECT_FALSE(state().isLoading);
  gate->open();
  // The abandoned load still runs to its end. Its answer belongs to the earlier session, so
  // "Previous business" must not appear in the emptied state.
  awaitTask(std::move(late));
  EXPECT_FALSE(state().safeBalance.has_value());
  EXPECT_FALSE(state().isLoading);
}

}  // namespace
