// The bank accounts screen and a bank statement over the demo back end: the
// filters, the add and edit dialog, the status change and the removal with
// their refusals, and what a failed load shows.

#include "features/cash_drawer/presentation/screens/bank_accounts_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/screens/bank_transactions_screen.h"
#include "features/cash_drawer/presentation/widgets/bank_account_form_dialog.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"

#include "cash_account_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/pill.h"
#include "support/reply_gate.h"
#include "support/walk_steps.h"

#include <QLabel>

namespace {

using cashscreen::CashAccountScreenTest;

// Drives the bank accounts screen and a bank statement through routes, clicks and typed text, and
// checks what is shown against what was sent. Each test opens a route, waits for the view to
// settle, acts, and waits again, because replies arrive while the event loop runs. A reply
// scripted for a path takes the place of the demo back end's own, so it has to be set before the
// load meant to receive it. Tests that script no list work on the demo accounts, two active and
// one archived.
const std::string kBankList = "/api/v1/cash-accounts/banks";

// Only the id, name, balance and active flag vary; the bank "HNB" and the currency LKR are fixed
// and turn up in the messages checked below.
QJsonObject bankRecord(const char* id, const char* name, double balance, bool active = true) {
  return QJsonObject{{"_id", id},          {"accountName", name}, {"bankName", "HNB"},        {"accountNumber", "0012"},
                     {"isActive", active}, {"currency", "LKR"},   {"currentBalance", balance}};
}

class BankScreensTest : public CashAccountScreenTest {
 protected:
  BankAccountsScreen* screen() const { return page<BankAccountsScreen>(); }
  // Content on screen is not enough: the holder must also have finished loading, or a reply still
  // out could change the list under the test. The null checks cover the time before the route has
  // built its page.
  bool loaded() {
    return testui::waitUntil([&] {
      return screen() && screen()->body() && screen()->body()->stateName() == QLatin1String("content") &&
             !cash().isLoading;
    });
  }
  void openBanks(QSize size = {1440, 900}, bool dark = false) {
    start(QStringLiteral("/cash-accounts/banks"), QStringLiteral("business_owner"), size, dark);
  }
  // Opening a dialog takes some turns of the event loop, so this waits for it and gives null if
  // none came; the predicate keeps the pointer it found.
  BankAccountFormDialog* form() {
    BankAccountFormDialog* dialog = nullptr;
    testui::waitUntil([&] { return (dialog = overlay<BankAccountFormDialog>()) != nullptr; });
    return dialog;
  }
  // The question dialog on top, once it is there.
  QWidget* question() {
    QWidget* top = nullptr;
    testui::waitUntil([&] {
      top = host->topContent();
      return top && top->objectName() == QLatin1String("movementConfirmation");
    });
    return top;
  }
  // Counts by method over all paths, so a result of 0 proves that nothing of that kind was sent
  // anywhere.
  int requests(const std::string& method) {
    int n = 0;
    for (const RecordedRequest& r : backend.requests()) n += r.method == method ? 1 : 0;
    return n;
  }
};

TEST_F(BankScreensTest, OthersSeeTheRestrictionWhileTheListIsStillAsked) {
  start(QStringLiteral("/cash-accounts/banks"), QStringLiteral("manager"));
  ASSERT_NE(screen(), nullptr);
  EXPECT_TRUE(waitForText(QStringLiteral("Bank Accounts access is restricted to business owners and administrators.")));
  // The restriction is a matter of display: the list is requested for a manager as well, archived
  // accounts included.
  EXPECT_TRUE(testui::waitUntil([&] { return !gets(kBankList).empty(); }));
  EXPECT_EQ(gets(kBankList).at(0).query, "includeInactive=true");
}

TEST_F(BankScreensTest, FiltersCountTheAccountsAndTheEmptyViewsNameTheFilter) {
  openBanks();
  ASSERT_TRUE(loaded());
  BankAccountsScreen* s = screen();
  // The counts come from the full list whichever filter is on: 2 active and 1 archived make 3.
  EXPECT_EQ(s->filterChip(BankAccountsScreen::Filter::all)->text(), "All (3)");
  EXPECT_EQ(s->filterChip(BankAccountsScreen::Filter::active)->text(), "Active (2)");
  EXPECT_EQ(s->filterChip(BankAccountsScreen::Filter::archived)->text(), "Archived (1)");
  EXPECT_EQ(s->cards()->count(), 3);
  shot(QStringLiteral("banks_wide_light"));
  QTest::mouseClick(s->filterChip(BankAccountsScreen::Filter::archived), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return s->cards()->count() == 1; }));
  EXPECT_NE(s->cardOf(QStringLiteral("bank-peoples-1")), nullptr);

  // Only archived accounts: "Active" shows the view inviting a first account.
  backend.onJson("GET", kBankList, 200, QJsonObject{{"data", QJsonArray{bankRecord("old", "Old", 0, false)}}});
  // Reloads through the holder, not the screen, to show that the view follows the holder's state.
  QCoro::waitFor(container->read(cashAccountProvider).loadBankAccounts(true));
  s->setFilter(BankAccountsScreen::Filter::active);
  ASSERT_TRUE(waitForText(QStringLiteral("No Bank Accounts Configured")));
  EXPECT_NE(shownText(QStringLiteral("Add First Bank Account")), nullptr);
  // The filter is switched before the new list arrives, so the empty view has to come from the
  // reload under a filter already chosen.
  s->setFilter(BankAccountsScreen::Filter::archived);
  backend.onJson("GET", kBankList, 200, QJsonObject{{"data", QJsonArray{bankRecord("b1", "Main", 0)}}});
  QCoro::waitFor(container->read(cashAccountProvider).loadBankAccounts(true));
  ASSERT_TRUE(waitForText(QStringLiteral("No Archived Bank Accounts")));
  // An account does exist here, it is just not archived, so there is no invitation to add a first
  // one.
  EXPECT_EQ(shownText(QStringLiteral("Add First Bank Account")), nullptr);
  // No account at all: no chips.
  backend.onJson("GET", kBankList, 200, QJsonObject{{"data", QJsonArray{}}});
  s->setFilter(BankAccountsScreen::Filter::all);
  QCoro::waitFor(container->read(cashAccountProvider).loadBankAccounts(true));
  ASSERT_TRUE(waitForText(QStringLiteral("No Bank Accounts Configured")));
  // Chips are checked with "All" chosen, so they are hidden because the list is empty and not
  // because of a filter.
  EXPECT_FALSE(s->filterChip(BankAccountsScreen::Filter::all)->isVisible());
  shot(QStringLiteral("banks_empty_light"));
}

TEST_F(BankScreensTest, AFailedFirstLoadIsAnErrorNotAnEmptyList) {
  // Scripted before the page opens, so that the very first load fails and there are no earlier
  // accounts to fall back on.
  backend.onJson("GET", kBankList, 500, QJsonObject{{"message", "Accounts service down"}});
  openBanks({500, 900}, true);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->body()->stateName() == QLatin1String("error"); }));
  // An empty view here would tell the owner there are no accounts when in fact nothing is known
  // about them.
  EXPECT_EQ(shownText(QStringLiteral("No Bank Accounts Configured")), nullptr);
  EXPECT_EQ(screen()->body()->errorLabel()->text(), "Accounts service down");
  shot(QStringLiteral("banks_error_narrow_dark"));
  // The good reply has to be in place before the click, since retrying sends the request again.
  backend.onJson("GET", kBankList, 200, QJsonObject{{"data", QJsonArray{bankRecord("b1", "Main", 100)}}});
  QTest::mouseClick(screen()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("banks_narrow_dark"));
  // With accounts on screen a failed reload keeps them and says why.
  backend.onJson("GET", kBankList, 500, QJsonObject{{"message", "Accounts service down"}});
  QCoro::waitFor(container->read(cashAccountProvider).loadBankAccounts(true));
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Accounts service down")));
  // The one account of the last good load is still there: a failed reload reports itself in the
  // snack bar and does not switch to the error view.
  EXPECT_EQ(screen()->cards()->count(), 1);
}

TEST_F(BankScreensTest, AddingTakesTheBusinessCurrencyAndARefusalKeepsWhatWasTyped) {
  {
    // The demo data is guarded by this mutex. The inner block releases it before the screen opens
    // and its requests need the same data.
    std::lock_guard lock(demo.mutex);
    demo.business.insert("currency", "USD");
  }
  openBanks();
  ASSERT_TRUE(loaded());
  // The profile has come (start-up loads it before a person can get here).
  ASSERT_TRUE(testui::waitForValue(
      "the business currency", [&] { return container->read(businessProvider).state().currencyCode(); },
      QStringLiteral("USD")));
  // Opened only after the currency is known, because the prefix and the currency sent are both
  // expected to be the profile's.
  screen()->openAddDialog();
  BankAccountFormDialog* dialog = form();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->findChild<QLabel*>(QStringLiteral("balancePrefix")), nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("balancePrefix"))->text(), "USD ");
  // Checks before anything is sent.
  // The balance takes an amount only: a sign, letters and "inf" never reach it.
  testui::type(dialog->balanceField(), QStringLiteral("-inf 12.505"));
  // The sign, the letters and the space are dropped, and the third decimal is refused: "-inf
  // 12.505" leaves "12.50".
  EXPECT_EQ(dialog->balanceField()->text(), QStringLiteral("12.50"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  // The balance is valid by now, so the missing name is what holds the save back.
  EXPECT_EQ(dialog->balanceField()->errorText(), std::nullopt);
  EXPECT_EQ(dialog->nameField()->errorText(), QStringLiteral("Required"));
  EXPECT_EQ(requests("POST"), 0);
  testui::type(dialog->nameField(), QStringLiteral("Payroll"));
  testui::type(dialog->bankField(), QStringLiteral("BOC"));
  testui::type(dialog->numberField(), QStringLiteral("8001234567"));  // "Main Current"'s number: refused
  // An emptied balance does not block the save; it goes out as an opening balance of 0, as the
  // body below shows.
  testui::type(dialog->balanceField(), QString());
  shot(QStringLiteral("banks_add_dialog"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitForValue(
      "the notice", [&] { return dialog->notice()->text(); },
      QStringLiteral("An account with this number already exists")));
  // The same dialog object is still open after the refusal, so the fields hold what was typed and
  // were not filled in again.
  EXPECT_EQ(overlay<BankAccountFormDialog>(), dialog);
  EXPECT_EQ(dialog->nameField()->text(), "Payroll");
  // The body is compared as text. QJsonObject writes its keys in sorted order, so the expected
  // string lists them alphabetically.
  EXPECT_EQ(
      backend.requestsTo("POST", kBankList).back().body,
      R"({"accountName":"Payroll","accountNumber":"8001234567","bankName":"BOC","currency":"USD","openingBalance":0})");
  // Only the number is changed; the name and bank typed before the refusal serve the second
  // attempt.
  testui::type(dialog->numberField(), QStringLiteral("7770001"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<BankAccountFormDialog>() == nullptr; }));
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Bank account added successfully.")));
  // Three demo accounts plus the new one.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->cards()->count() == 4; }));
  // The pickers see the new account at once.
  ASSERT_TRUE(testui::waitUntil([&] {
    // Of the four accounts the archived one is left out, which makes 3.
    const auto& picked = container->read(activeBankAccountsProvider).state();
    return picked.hasValue() && picked.value().size() == 3;
  }));
}

TEST_F(BankScreensTest, ARenameLeavesTheLedgerBalanceAlone) {
  openBanks();
  ASSERT_TRUE(loaded());
  screen()->runAction(QStringLiteral("Edit Details"), QStringLiteral("bank-commercial-1"));
  BankAccountFormDialog* dialog = form();
  ASSERT_NE(dialog, nullptr);
  // The dialog starts with the current balance in it, so an untouched balance must be told apart
  // from a typed one.
  EXPECT_EQ(dialog->balanceField()->text(), "245000.00");
  testui::type(dialog->nameField(), QStringLiteral("Operations Current"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<BankAccountFormDialog>() == nullptr; }));
  const auto puts = backend.requestsTo("PUT", "/api/v1/cash-accounts/banks/bank-commercial-1");
  ASSERT_EQ(puts.size(), 1u);
  // The balance is left out because it was not touched. This account has entries, and the back end
  // refuses a direct balance change for those, so sending it along would make a plain rename fail.
  EXPECT_EQ(puts[0].body,
            R"({"accountName":"Operations Current","accountNumber":"8001234567","bankName":"Commercial Bank"})");
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Bank account updated successfully.")));

  // A balance typed over one with entries is sent, and the refusal stays in the dialog.
  screen()->runAction(QStringLiteral("Edit Details"), QStringLiteral("bank-commercial-1"));
  dialog = form();
  // Now the balance differs from the 245000.00 it started with, so it is sent and refused.
  testui::retype(dialog->balanceField(), QStringLiteral("1000"));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitForValue(
      "the notice", [&] { return dialog->notice()->text(); },
      QStringLiteral("Direct balance change is permitted only when 0 transactions exist.")));
  EXPECT_EQ(overlay<BankAccountFormDialog>(), dialog);
  EXPECT_EQ(dialog->balanceField()->text(), "1000");
}

TEST_F(BankScreensTest, AnAccountHoldingFundsIsNeitherArchivedNorRemoved) {
  // The three balances lie around the limit: one cent above zero, below zero, and exactly zero.
  backend.onJson("GET", kBankList, 200,
                 QJsonObject{{"data", QJsonArray{bankRecord("cent", "Petty", 0.01), bankRecord("owed", "Overdrawn", -5),
                                                 bankRecord("zero", "Spare", 0)}}});
  openBanks();
  ASSERT_TRUE(loaded());
  // Even one cent blocks archiving, and the refusal is made before any request is sent.
  screen()->runAction(QStringLiteral("Archive / Close"), QStringLiteral("cent"));
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); },
      QStringLiteral(
          "Cannot deactivate an account with a remaining balance of LKR 0.01. Please transfer the funds first.")));
  EXPECT_EQ(lastSnackColour(), ThemeColors::Palette::kAmber600);
  EXPECT_EQ(requests("PATCH"), 0);

  // A negative balance blocks removal too, so the rule is "not zero" and not "more than zero".
  // Removal answers with a dialog where archiving uses the snack bar.
  screen()->runAction(QStringLiteral("Remove / Close"), QStringLiteral("owed"));
  QWidget* refusal = question();
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(testui::showsLabel(refusal, QStringLiteral("Cannot Close Account")));
  EXPECT_TRUE(testui::showsLabel(refusal, QStringLiteral("This bank account currently has a balance of LKR -5.00.")));
  shot(QStringLiteral("banks_cannot_close"));
  QTest::mouseClick(testui::visibleButton(refusal, QStringLiteral("Understood")), Qt::LeftButton);
  // Waits until the dialog is gone, because the later search for a question takes whichever one is
  // on top.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_EQ(requests("DELETE"), 0);

  // An empty one is archived when the back end says so, its message shown.
  backend.onJson("PATCH", kBankList + "/:id/toggle-active", 200,
                 QJsonObject{{"data", bankRecord("zero", "Spare", 0, false)}});
  screen()->runAction(QStringLiteral("Archive / Close"), QStringLiteral("zero"));
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Bank account archived successfully.")));
  backend.onJson("DELETE", kBankList + "/:id", 200,
                 QJsonObject{{"data", QJsonObject{{"message", "Removed for good."}}}});
  // The scripted list still holds this account after the archiving, so the same id can be used for
  // the removal.
  screen()->runAction(QStringLiteral("Remove / Close"), QStringLiteral("zero"));
  QWidget* ask = question();
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(testui::showsLabel(ask, QStringLiteral("Are you sure you want to remove \"Spare\" (HNB)?")));
  QTest::mouseClick(testui::visibleButton(ask, QStringLiteral("Remove / Archive")), Qt::LeftButton);
  // The text comes from the reply's own "message".
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Removed for good.")));
}

TEST_F(BankScreensTest, AStatementShowsTheRoutesAccountUntilItsReplyComes) {
  // The gate holds the reply until it is opened, so the loading view can be checked without
  // depending on timing.
  auto gate = ReplyGate::make();
  backend.on("GET", kBankList + "/:id/transactions", [gate](const RecordedRequest&) {
    QJsonArray entries;
    entries.append(QJsonObject{{"id", "w1"},
                               {"direction", "OUT"},
                               {"amount", 25000},
                               {"journalRef", "SDP-0101"},
                               {"description", "Cash withdrawn to the safe"},
                               {"postedBy", "Demo Owner"},
                               {"entryDate", "2026-03-07T20:15:00Z"}});
    // Leaves out direction, date and poster on purpose, to show what a row displays without them.
    entries.append(QJsonObject{{"id", "g1"}, {"journalRef", "GRN-0042"}, {"amount", 100}});
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{
        {"bankAccount", bankRecord("x1", "Main Current", 220000)}, {"transactions", entries}, {"totalCount", 41}});
    r.gate = gate;
    return r;
  });
  start(QStringLiteral("/cash-accounts/banks/x1/transactions"));
  auto* statement = page<BankTransactionsScreen>();
  ASSERT_NE(statement, nullptr);
  // One held reply means the request has reached the back end and the page is still waiting.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_EQ(statement->nameLabel()->text(), "Account");
  EXPECT_EQ(statement->bankLabel()->text(), "Bank Account • ");
  EXPECT_EQ(statement->balanceLabel()->text(), "LKR 0.00");
  EXPECT_EQ(statement->statusLabel()->text(), "ACTIVE");
  EXPECT_EQ(statement->entries()->stateName(), "loading");
  shot(QStringLiteral("statement_loading"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return statement->entries()->stateName() == QLatin1String("content"); }));
  EXPECT_EQ(statement->nameLabel()->text(), "Main Current");
  // The count is the reply's total of 41, not the two entries it carried.
  EXPECT_EQ(statement->countLabel()->text(), "41 transactions");
  LedgerEntryListModel* rows = statement->list()->entryModel();
  // The amount is sent as a positive 25000; the direction OUT gives the minus sign.
  EXPECT_EQ(rows->amountOf(rows->at(0)), "-LKR 25,000.00");
  // 20:15 UTC on March 7 plus 5 hours 30 minutes is 01:45 on March 8, so the date moves on as
  // well.
  EXPECT_EQ(rows->timeLineOf(rows->at(0)), "Mar 08, 2026 • 01:45 AM • By Demo Owner");
  EXPECT_EQ(rows->timeLineOf(rows->at(1)), "Unknown date • By System");
  shot(QStringLiteral("statement_wide_light"));
  // The click goes to the list's viewport at the middle of the second row's rectangle.
  QTest::mouseClick(statement->list()->viewport(), Qt::LeftButton, {}, statement->list()->rowRect(1).center());
  // The journal reference itself becomes the last part of the route.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/grns/GRN-0042"); }));
  router->pop();

  // A failure keeps the header and offers "Try Again".
  backend.onJson("GET", kBankList + "/:id/transactions", 500, QJsonObject{{"message", "Ledger offline"}});
  // After coming back, the page is looked up again and the earlier pointer is not relied on.
  statement = page<BankTransactionsScreen>();
  statement->reload();
  ASSERT_TRUE(testui::waitUntil([&] { return statement->entries()->stateName() == QLatin1String("error"); }));
  EXPECT_EQ(statement->entries()->errorLabel()->text(), "Ledger offline");
  EXPECT_EQ(statement->entries()->retryButton()->text(), "Try Again");
  // The failed reload replaces the entries only; the name from the last good reply stays.
  EXPECT_EQ(statement->nameLabel()->text(), "Main Current");
}

}  // namespace

namespace {

// Each start opens the app anew in another size and theme, so every page has to load again before
// its picture is taken.
TEST_F(BankScreensTest, ThePagesInTheOtherWidthsAndThemes) {
  openBanks({1440, 900}, true);
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("banks_wide_dark"));
  openBanks({500, 900}, false);
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("banks_narrow_light"));
  // A statement without entries, narrow and dark, then its error.
  backend.onJson("GET", kBankList + "/:id/transactions", 200,
                 QJsonObject{{"data", QJsonObject{{"bankAccount", bankRecord("e1", "Empty One", 0)}}}});
  start(QStringLiteral("/cash-accounts/banks/e1/transactions"), QStringLiteral("business_owner"), {500, 900}, true);
  auto* statement = page<BankTransactionsScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return statement->entries()->stateName() == QLatin1String("empty"); }));
  EXPECT_EQ(statement->countLabel()->text(), "0 transactions");
  shot(QStringLiteral("statement_empty_narrow_dark"));
  backend.onJson("GET", kBankList + "/:id/transactions", 500, QJsonObject{{"message", "Ledger offline"}});
  // A new start has no earlier statement to keep, so the failure is a first load's.
  start(QStringLiteral("/cash-accounts/banks/e1/transactions"), QStringLiteral("business_owner"), {1440, 900}, true);
  statement = page<BankTransactionsScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return statement->entries()->stateName() == QLatin1String("error"); }));
  shot(QStringLiteral("statement_error_wide_dark"));
}

}  // namespace
