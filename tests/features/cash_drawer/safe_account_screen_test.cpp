// The safe screen over the demo back end: what it asks on opening and on a
// period switch, the two cards, the entry rows, the sheets' money rules and
// what a failure shows.

#include "features/cash_drawer/presentation/screens/safe_account_screen.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"
#include "features/cash_drawer/presentation/widgets/bank_accounts_card.h"
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"
#include "features/cash_drawer/presentation/widgets/safe_balance_card.h"
#include "features/cash_drawer/presentation/widgets/safe_deposit_dialog.h"
#include "features/cash_drawer/presentation/widgets/safe_to_bank_transfer_dialog.h"

#include "cash_account_screen_fixture.h"
#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "support/reply_gate.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>

namespace {

using cashscreen::CashAccountScreenTest;
using cashscreen::kMain;

// The two paths serve both to script a reply and to pick out the recorded requests. They carry no
// query, because the tests compare the query of each request separately.
const std::string kSafeBalance = "/api/v1/cash-accounts/safe/balance";
const std::string kSafeEntries = "/api/v1/cash-accounts/safe/transactions";

// Taken from TimeSyncService and not from the system date, so the expected dates come from the
// application's own clock.
QString todayText() { return TimeSyncService::instance().nowLocal().date().toString(Qt::ISODate); }

// A plain deposit entry with no direction, poster or journal reference. The index keeps ids and
// amounts apart: 0 gives "e0" and 100, 18 gives "e18" and 118. The instant is late evening in UTC,
// which is already the next day in Sri Lanka, so a row that showed the raw date would be noticed.
QJsonObject entryJson(int i) {
  return QJsonObject{{"id", QStringLiteral("e%1").arg(i)},
                     {"amount", 100 + i},
                     {"description", "Drop"},
                     {"entryDate", "2026-03-07T20:15:00Z"}};
}

// Fixture for the safe page. A test scripts its replies first, then calls openSafe(), because the
// page sends its requests while opening. After that it waits on loaded() and drives the widgets
// with real mouse and key events. A reply scripted later takes effect with the next request only.
class SafeScreenTest : public CashAccountScreenTest {
 protected:
  // Looks the page up anew on every call. The result can be null, and a pointer kept across a
  // navigation should be fetched again.
  SafeAccountScreen* screen() const { return page<SafeAccountScreen>(); }
  // The order of the tests guards the null cases: page first, then its body, then the state name.
  // The loading flag is needed as well, because a reload keeps the body in "content" and the state
  // name alone would not tell when the reload has ended.
  bool loaded() {
    return testui::waitUntil([&] {
      return screen() && screen()->body() && screen()->body()->stateName() == QLatin1String("content") &&
             !cash().isLoading;
    });
  }
  // The default width of 1440 gives the two-column layout, while the tests that pass 500 get a
  // single column. The role is an owner, one of the two kinds of user the page admits.
  void openSafe(QSize size = {1440, 900}, bool dark = false) {
    start(QStringLiteral("/cash-accounts/safe"), QStringLiteral("business_owner"), size, dark);
  }
  // Can be called again during a test: the newer reply replaces the earlier one for the requests
  // that follow. No account name is sent, so the card relies on the default name.
  void serveBalance(double balance) {
    backend.onJson("GET", kSafeBalance, 200,
                   QJsonObject{{"data", QJsonObject{{"currentBalance", balance}, {"currency", "LKR"}}}});
  }
  // The sheet does not have to exist right after the click, so the overlay is polled until it
  // does. If it never appears the result is null, which is why callers assert on it before using
  // the sheet.
  SafeDepositDialog* openDeposit() {
    QTest::mouseClick(screen()->balanceCard()->addCashButton(), Qt::LeftButton);
    SafeDepositDialog* sheet = nullptr;
    testui::waitUntil([&] { return (sheet = overlay<SafeDepositDialog>()) != nullptr; });
    return sheet;
  }
  // Works as openDeposit() does, but needs a safe balance above zero: at 0 the "To Bank" button is
  // disabled and the click opens nothing. Tests therefore serve a positive balance first.
  SafeToBankTransferDialog* openTransfer() {
    QTest::mouseClick(screen()->balanceCard()->toBankButton(), Qt::LeftButton);
    SafeToBankTransferDialog* sheet = nullptr;
    testui::waitUntil([&] { return (sheet = overlay<SafeToBankTransferDialog>()) != nullptr; });
    return sheet;
  }
  // The amount field's message once the sheet's submit has checked it.
  QString amountMessageAfterSubmit(SafeSheet* sheet, const QString& typed) {
    // The new text takes the place of what the field held, so one sheet can be put through several
    // amounts in a row.
    testui::type(sheet->amountField(), typed);
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    // Lets the interface settle before the message is read, since the submit may either mark the
    // field or bring up a confirmation.
    testui::waitForRest(root.get(), 500);
    // No message and an empty message both come back as "", so callers compare with "" to say that
    // the amount was accepted.
    return sheet->amountField()->errorText().value_or(QString());
  }
};

// A barred role still reaches the page: the screen exists, reports that it is not allowed and
// shows the notice in place of the figures. Both roles run in one test, each with its own start().
TEST_F(SafeScreenTest, OnlyOwnersAndAdministratorsSeeTheSafe) {
  for (const char* role : {"employee", "manager"}) {
    start(QStringLiteral("/cash-accounts/safe"), QString::fromLatin1(role));
    ASSERT_NE(screen(), nullptr) << role;
    EXPECT_FALSE(screen()->isAllowed());
    EXPECT_TRUE(
        waitForText(QStringLiteral("Safe Account access is restricted to business owners and administrators.")));
  }
}

TEST_F(SafeScreenTest, OpeningAsksForTodayAndShowsTheSafeTheBanksAndTheEntries) {
  openSafe();
  ASSERT_TRUE(loaded());
  const QString today = todayText();
  // Guards the at(0) below, which needs at least one recorded request.
  ASSERT_FALSE(gets(kSafeBalance).empty());
  // The balance is asked for by location alone. It takes no dates, which is why a change of period
  // has no need to ask for it again.
  EXPECT_EQ(gets(kSafeBalance).at(0).query, "locationId=" + kMain.toStdString());
  // The whole query string is compared, so the order of the keys counts too. Today's period is one
  // date given as both its start and its end.
  EXPECT_EQ(gets(kSafeEntries).at(0).query,
            ("page=1&limit=20&locationId=" + kMain + "&dateFrom=" + today + "&dateTo=" + today).toStdString());
  EXPECT_EQ(gets("/api/v1/cash-accounts/banks").at(0).query, "includeInactive=false");
  SafeAccountScreen* s = screen();
  // From here on the figures come from the seeded data of the demo back end, as this test scripts
  // no reply of its own.
  EXPECT_EQ(s->balanceCard()->nameLabel()->text(), "Main Cash Safe");
  EXPECT_EQ(s->bankCard()->titleLabel()->text(), "Bank Accounts");
  EXPECT_EQ(s->bankCard()->captionLabel()->text(), "2 LINKED ACCOUNTS");
  EXPECT_EQ(s->bankCard()->amountHeading()->text(), "Total Bank Funds");
  // The sum is that of the two active accounts: 245,000.00 for bank-commercial-1 and 82,500.50 for
  // the other one.
  EXPECT_EQ(s->bankCard()->totalLabel()->text(), "LKR 327,500.50");  // the archived account does not count
  EXPECT_TRUE(s->twoColumns());
  EXPECT_EQ(s->transactionList()->shownState(), "list");  // the seeded drop of today
  EXPECT_TRUE(s->presetChip(QStringLiteral("today"))->isSelected());
  shot(QStringLiteral("safe_wide_light"));
  // A pull at the top loads the safe again.
  const size_t balances = gets(kSafeBalance).size();
  // The count was taken just before the pull, so exactly one further balance request must follow.
  // Waiting for the loading flag as well keeps this load from overlapping with the one the next
  // chip starts.
  pullDown(s->scrollArea()->viewport());
  ASSERT_TRUE(testui::waitUntil([&] { return gets(kSafeBalance).size() == balances + 1 && !cash().isLoading; }));

  // All Time: no dates, the seeded 30 entries of which 20 are listed.
  QTest::mouseClick(s->presetChip(QStringLiteral("all")), Qt::LeftButton);
  // Waits for the label and not for the request, since the label changes only once the reply has
  // been shown.
  ASSERT_TRUE(testui::waitForValue(
      "the count", [&] { return s->countLabel()->text(); }, QStringLiteral("30 records")));
  EXPECT_EQ(gets(kSafeEntries).back().query, ("page=1&limit=20&locationId=" + kMain).toStdString());
  // The label gives the total of 30, while the list holds a single page, bounded by the limit of
  // 20 in the query.
  EXPECT_EQ(s->transactionList()->list()->model()->rowCount(), 20);
  // The goods received note's payout leads to its note.
  LedgerEntryListModel* rows = s->transactionList()->list()->entryModel();
  // Stays at -1 when no row matches. The row is searched by its journal reference, so the test
  // does not depend on where the seed places it.
  int grnRow = -1;
  for (int r = 0; r < rows->rowCount(); ++r) {
    if (rows->at(r).journalRef == QLatin1String("GRN-0042")) grnRow = r;
  }
  // Stops the test before rowRect() is asked about a row that was not found.
  ASSERT_GE(grnRow, 0);
  s->scrollArea()->ensureWidgetVisible(s->transactionList());
  // The rectangle of the row is used as a position in the list's viewport, so the click has to go
  // to that viewport and not to the list itself.
  QTest::mouseClick(s->transactionList()->list()->viewport(), Qt::LeftButton, {},
                    s->transactionList()->list()->rowRect(grnRow).center());
  // The journal reference becomes the last segment of the route.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/grns/GRN-0042"); }));
}

TEST_F(SafeScreenTest, PeriodsAndTheirEmptyTexts) {
  // The reply leaves out the total count, and the count label then stays blank instead of showing
  // a zero.
  backend.onJson("GET", kSafeEntries, 200, QJsonObject{{"data", QJsonObject{{"transactions", QJsonArray{}}}}});
  openSafe();
  ASSERT_TRUE(loaded());
  SafeAccountScreen* s = screen();
  EXPECT_EQ(s->transactionList()->emptyLabel()->text(), "No safe transactions recorded today");
  EXPECT_EQ(s->countLabel()->text(), "");
  const QDate today = TimeSyncService::instance().nowLocal().date();
  // Baseline for the rest of the test: the week must bring the entry requests to asked + 1 and the
  // custom range to asked + 2, while the balance requests stay where they are.
  const size_t asked = gets(kSafeEntries).size();
  EXPECT_EQ(gets(kSafeBalance).size(), asked);  // a period switch asks for the entries only
  QTest::mouseClick(s->presetChip(QStringLiteral("week")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return gets(kSafeEntries).size() == asked + 1 && !cash().isLoading; }));
  EXPECT_EQ(gets(kSafeBalance).size(), asked);
  // The start of the week is computed with the same helper for the current date, so the test holds
  // on whichever weekday it runs. The end is checked on its own: the week runs up to today and not
  // to its last day.
  const CashAccountTexts::Period week = CashAccountTexts::preset(QStringLiteral("week"), today);
  EXPECT_EQ(gets(kSafeEntries).back().param("dateFrom"), *week.dateFrom);
  EXPECT_EQ(gets(kSafeEntries).back().param("dateTo"), today.toString(Qt::ISODate));
  EXPECT_EQ(s->transactionList()->emptyLabel()->text(), "No safe transactions recorded this week");
  // A custom range labels its chip and the empty text; the cross returns to today.
  s->applyCustomRange(QDate(2026, 3, 1), QDate(2026, 3, 15));
  ASSERT_TRUE(testui::waitUntil([&] { return gets(kSafeEntries).size() == asked + 2 && !cash().isLoading; }));
  EXPECT_EQ(s->rangeChip()->text(), "01 Mar – 15 Mar");
  EXPECT_TRUE(s->rangeChip()->isActive());
  EXPECT_EQ(s->transactionList()->emptyLabel()->text(), "No safe transactions between 01 Mar and 15 Mar");
  shot(QStringLiteral("safe_empty_custom"));
  // The cross is reached through a pointer, so its presence is asserted before it is clicked.
  ASSERT_NE(s->rangeChip()->clearButton(), nullptr);
  QTest::mouseClick(s->rangeChip()->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return s->selectedFilter() == QLatin1String("today"); }));
  EXPECT_FALSE(s->rangeChip()->isActive());
  // 53 matching entries: the count says so over the first 20.
  QJsonArray twenty;
  // Nineteen dated entries and one undated entry fill a page of 20. With 53 matches that makes
  // three pages: 20, 20 and 13.
  for (int i = 0; i < 19; ++i) twenty.append(entryJson(i));
  twenty.append(QJsonObject{{"id", "undated"}, {"amount", 5}});  // neither date nor poster
  backend.onJson("GET", kSafeEntries, 200,
                 QJsonObject{{"data", QJsonObject{{"transactions", twenty}, {"totalCount", 53}, {"totalPages", 3}}}});
  QTest::mouseClick(s->presetChip(QStringLiteral("month")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitForValue(
      "the count", [&] { return s->countLabel()->text(); }, QStringLiteral("53 records")));
  EXPECT_EQ(s->transactionList()->list()->model()->rowCount(), 20);
  LedgerEntryListModel* rows = s->transactionList()->list()->entryModel();
  // Index 19 is the undated entry appended last, so the rows must keep the order of the reply. Its
  // line names the default poster and has no time in it.
  EXPECT_EQ(rows->timeLineOf(rows->at(19)), "Recorded by System");
  // The entry has no description and no direction. It is treated as a deposit, and the text falls
  // back to the name of that kind.
  EXPECT_EQ(rows->descriptionOf(rows->at(19)), "Safe Deposit");
  // 20:15 UTC on 7 March plus the 5:30 hours of Sri Lanka is 01:45 on 8 March, so the date moves
  // along with the time.
  EXPECT_EQ(rows->timeLineOf(rows->at(0)), "Mar 08, 2026 • 01:45 AM");
}

TEST_F(SafeScreenTest, TheBankCardFollowsTheActiveAccounts) {
  // The first account does not say whether it is active and counts as active. The second one is
  // switched off and must drop out, which leaves one account and makes the card show that account
  // instead of a total.
  backend.onJson(
      "GET", "/api/v1/cash-accounts/banks", 200,
      QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "only-1"},
                                                  {"accountName", "Main Current"},
                                                  {"bankName", "Commercial Bank"},
                                                  {"accountNumber", "8001234567"},
                                                  {"currentBalance", 245000}},
                                      QJsonObject{{"_id", "gone"}, {"isActive", false}, {"currentBalance", 9}}}}});
  serveBalance(0);
  openSafe({500, 900});
  ASSERT_TRUE(loaded());
  SafeAccountScreen* s = screen();
  EXPECT_FALSE(s->twoColumns());
  EXPECT_EQ(s->bankCard()->titleLabel()->text(), "Main Current");
  // The bank's name is put in capitals for the caption, followed by the account number as it was
  // sent.
  EXPECT_EQ(s->bankCard()->captionLabel()->text(), "COMMERCIAL BANK • 8001234567");
  EXPECT_EQ(s->bankCard()->amountHeading()->text(), "Available Bank Balance");
  // A safe of 0: "To Bank" is off and says why.
  EXPECT_FALSE(s->balanceCard()->toBankButton()->isEnabled());
  EXPECT_EQ(s->balanceCard()->toBankButton()->toolTip(),
            "Safe balance is zero. Add cash first to enable transfer to bank.");
  shot(QStringLiteral("safe_narrow_light"));
  // With a single active account there is nothing to choose, so the statement opens at once,
  // without the selector.
  QTest::mouseClick(s->bankCard()->statementButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return router->location() == QLatin1String("/cash-accounts/banks/only-1/transactions"); }));
  // Coming back loads again.
  const size_t asked = gets(kSafeBalance).size();
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return gets(kSafeBalance).size() == asked + 1; }));

  // The page is already showing, so the new reply is seen only after the reload below. With no
  // account left, the card offers to link one and hides the statement button.
  backend.onJson("GET", "/api/v1/cash-accounts/banks", 200, QJsonObject{{"data", QJsonArray{}}});
  // Fetched again, because the page was left and returned to since the pointer was taken.
  s = screen();
  s->reload();
  ASSERT_TRUE(testui::waitUntil([&] { return s->bankCard()->linkButton()->isVisible(); }));
  EXPECT_FALSE(s->bankCard()->statementButton()->isVisible());
  EXPECT_EQ(s->bankCard()->captionLabel()->text(), "DIGITAL VAULT & LEDGER");
}

TEST_F(SafeScreenTest, AFailureShowsTheErrorWithNothingHeldAndASnackBarWithFiguresHeld) {
  auto gate = ReplyGate::make();
  // The handler holds its own copy of the gate handle, so the test and the reply share one gate.
  // The 503 is prepared at once but kept back until the gate opens.
  backend.on("GET", kSafeBalance, [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(503, QStringLiteral("Ledger service unavailable"));
    r.gate = gate;
    return r;
  });
  openSafe({1440, 900}, true);
  // Once a reply is held the load cannot finish, so the "loading" state can be checked and
  // pictured without racing the answer.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() >= 1; }));
  EXPECT_EQ(screen()->body()->stateName(), "loading");
  shot(QStringLiteral("safe_loading_dark"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->body()->stateName() == QLatin1String("error"); }));
  EXPECT_EQ(screen()->body()->errorLabel()->text(), "Ledger service unavailable");
  EXPECT_FALSE(shownText(QStringLiteral("Main Cash Safe")));
  shot(QStringLiteral("safe_error_dark"));

  // Must come before the retry, which would otherwise meet the failing reply again.
  serveBalance(40000);
  QTest::mouseClick(screen()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(screen()->balanceCard()->balanceLabel()->text(), "LKR 40,000.00");
  shot(QStringLiteral("safe_wide_dark"));
  // This failure meets a page that already has figures. The error goes to the snack bar, and both
  // the content and the earlier 40,000 stay in place.
  backend.onJson("GET", kSafeBalance, 500, QJsonObject{{"message", "Ledger offline"}});
  screen()->reload();
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); }, QStringLiteral("Ledger offline")));
  EXPECT_EQ(screen()->body()->stateName(), "content");
  EXPECT_EQ(screen()->balanceCard()->balanceLabel()->text(), "LKR 40,000.00");
}

TEST_F(SafeScreenTest, TheDepositSheetChecksItsAmountAndItsBank) {
  serveBalance(5000);
  openSafe();
  ASSERT_TRUE(loaded());
  SafeDepositDialog* sheet = openDeposit();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->amountField()->caption()->text(), "Amount to Add (LKR)");
  // Both texts are amounts the field accepts, so they get past the check for a missing amount and
  // fail as not positive.
  for (const char* bad : {"0", "0.00"}) {
    EXPECT_EQ(amountMessageAfterSubmit(sheet, QString::fromLatin1(bad)), "Enter a valid positive number") << bad;
  }
  // A sign, letters and "inf" never reach the field: it takes an amount only.
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("-inf abc")), "Please enter an amount");
  EXPECT_EQ(sheet->amountField()->text(), QString());
  // The quick chips add round sums to what is there.
  const struct {
    const char* typed;
    std::vector<int> chips;
    const char* shown;
  } sums[] = {{"", {25000, 5000}, "30000"}, {"12.4", {5000}, "5012"}, {"abc", {10000}, "10000"}};
  // Each row sets a start text, presses its chips in turn and compares the result. An empty field
  // counts as zero: 25000 and 5000 give 30000. 12.4 and 5000 are shown as 5012, without a
  // fraction, and "abc" adds nothing to the 10000. setText() is used because letters cannot be
  // typed here.
  for (const auto& c : sums) {
    sheet->amountField()->setText(QString::fromLatin1(c.typed));
    for (int chip : c.chips) QTest::mouseClick(sheet->quickChip(chip), Qt::LeftButton);
    EXPECT_EQ(sheet->amountField()->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  shot(QStringLiteral("safe_deposit_sheet"));

  // From a bank: not above its balance, and not an account archived meanwhile.
  QTest::mouseClick(sheet->sourceButton(SafeDepositDialog::kBankWithdrawal), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->bankChoice() != nullptr; }));
  // Choosing the bank as source brings up the account choice, and the submit button stays off
  // until an account is picked.
  EXPECT_FALSE(sheet->submitButton()->isEnabled());  // no account chosen
  sheet->chooseBank(QStringLiteral("bank-commercial-1"));
  // One cent above the balance is refused, and the exact balance is accepted further down, so the
  // limit itself is allowed.
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("245000.01")),
            "Amount exceeds bank balance (LKR 245,000.00)");
  shot(QStringLiteral("safe_deposit_sheet_bank"));
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("245000")), "");
  // The confirmation is up: cancel it, nothing is sent.
  auto* confirmation = overlay<QWidget>();
  // The topmost overlay is still the sheet until the confirmation opens, so the wait is for a
  // different widget.
  ASSERT_TRUE(testui::waitUntil([&] { return (confirmation = overlay<QWidget>()) != sheet; }));
  QTest::keyClick(confirmation, Qt::Key_Escape);
  // The same sheet must be on top again, which shows that cancelling closes the confirmation
  // alone.
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<SafeDepositDialog>() == sheet; }));
  EXPECT_EQ(backend.count("POST", "/api/v1/cash-accounts/safe/deposit"), 0);

  sheet->chooseBank(QStringLiteral("bank-peoples-1"));  // archived: not among the active accounts
  testui::type(sheet->amountField(), QStringLiteral("100"));
  // The amount of 100 is valid, so the bank is the only reason for the refusal.
  QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); },
      QStringLiteral("Selected bank account is unavailable or archived.")));
  EXPECT_EQ(lastSnackColour(), ThemeColors::Palette::kAmber600);
  EXPECT_EQ(sheet->notice()->text(), "Selected bank account is unavailable or archived.");
  EXPECT_EQ(backend.count("POST", "/api/v1/cash-accounts/safe/deposit"), 0);
}

TEST_F(SafeScreenTest, TheTransferSheetTakesAtMostTheSafeAndSendsOnlyWhatIsGiven) {
  serveBalance(15000);
  backend.onJson("POST", "/api/v1/cash-accounts/safe/transfer-to-bank", 200,
                 QJsonObject{{"data", QJsonObject{{"toAccount", "Card Settlements"}, {"amount", 15000}}}});
  openSafe();
  // Done before the page counts as loaded, so the sheet opens with no single branch selected and
  // has no location to send.
  QCoro::waitFor(container->read(branchContextProvider).switchToAllBranches());
  ASSERT_TRUE(loaded());
  SafeToBankTransferDialog* sheet = openTransfer();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->bankChoice() != nullptr; }));
  sheet->chooseBank(QStringLiteral("bank-sampath-1"));
  for (const char* bad : {"0", "0.00"}) {
    EXPECT_EQ(amountMessageAfterSubmit(sheet, QString::fromLatin1(bad)), "Amount must be greater than zero") << bad;
  }
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("-inf abc")), "Please enter transfer amount");
  // The safe holds 15000, so one cent more is refused, while the full amount passes below.
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("15000.01")), "Amount exceeds available safe balance");
  shot(QStringLiteral("safe_transfer_sheet"));
  EXPECT_EQ(amountMessageAfterSubmit(sheet, QStringLiteral("15000")), "");
  QWidget* confirmation = nullptr;
  // The overlay can also be null for a moment, which differs from the sheet too, so the pointer
  // itself is tested as well.
  ASSERT_TRUE(testui::waitUntil([&] { return (confirmation = overlay<QWidget>()) != sheet && confirmation; }));
  shot(QStringLiteral("safe_transfer_confirmation"));
  // The key goes to the focused child when there is one, as a real key press would. The dialog
  // itself is the fallback.
  QTest::keyClick(confirmation->focusWidget() ? confirmation->focusWidget() : confirmation, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<SafeToBankTransferDialog>() == nullptr; }));
  const auto posts = backend.requestsTo("POST", "/api/v1/cash-accounts/safe/transfer-to-bank");
  // Exactly one request: a confirmation that sent the transfer twice would fail here.
  ASSERT_EQ(posts.size(), 1u);
  // The all-branches view and no notes: neither is sent.
  EXPECT_EQ(posts[0].body, R"({"bankAccountId":"bank-sampath-1","amount":15000})");
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return lastSnack(); },
      QStringLiteral("Successfully transferred LKR 15000.00 to Card Settlements")));
}

}  // namespace

namespace {

// Uses the seeded accounts, of which two are active. That is the case in which the statement
// button has to ask for an account.
TEST_F(SafeScreenTest, TheNarrowDarkPageAndTheBankSelector) {
  openSafe({500, 900}, true);
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("safe_narrow_dark"));
  // Two active accounts: "Statement" asks which.
  QTest::mouseClick(screen()->bankCard()->statementButton(), Qt::LeftButton);
  BankSelectorSheet* selector = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (selector = overlay<BankSelectorSheet>()) != nullptr; }));
  ASSERT_EQ(selector->rows().size(), 2);
  shot(QStringLiteral("safe_bank_selector_dark"));
  // The second row, index 1, stands for bank-sampath-1. Return on the row does the work of a
  // click.
  QTest::keyClick(selector->rows().at(1), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return router->location() == QLatin1String("/cash-accounts/banks/bank-sampath-1/transactions"); }));
}

}  // namespace
