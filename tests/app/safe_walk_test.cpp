// End to end through the real root view and the demo back end: the demo owner
// opens "Cash Vault & Safe" from the menu, adds 25,000 to the safe from the
// "Main Current" bank account, sends 10,000 of it to "Card Settlements",
// renames "Main Current" on the bank accounts screen and finds the withdrawal on
// its statement; home's vault figure has moved by the 15,000 kept; then, from
// the cash drawer page's "Owner Handovers", the owner counts 12,300 of
// "OH-0002" and disputes it, which leaves one handover waiting.

#include "features/cash_drawer/presentation/screens/bank_accounts_screen.h"
#include "features/cash_drawer/presentation/screens/bank_transactions_screen.h"
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"
#include "features/cash_drawer/presentation/screens/safe_account_screen.h"
#include "features/cash_drawer/presentation/widgets/bank_account_form_dialog.h"
#include "features/cash_drawer/presentation/widgets/bank_accounts_card.h"
#include "features/cash_drawer/presentation/widgets/ledger_entry_list.h"
#include "features/cash_drawer/presentation/widgets/owner_acknowledge_dialog.h"
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"
#include "features/cash_drawer/presentation/widgets/safe_balance_card.h"
#include "features/cash_drawer/presentation/widgets/safe_deposit_dialog.h"
#include "features/cash_drawer/presentation/widgets/safe_to_bank_transfer_dialog.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/keyed_column.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "drawer_walk_steps.h"
#include "session/widgets/branch_selector_bottom_sheet.h"
#include "support/notice_recorder.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Moves money between the safe and two banks and compares three views of each step: the widgets,
// the exact request bodies and the balances that follow. The helpers find what lies on top of the
// window, read the snack bar and home's vault figure, and press keys or buttons; those that assert
// return nothing, so the test checks for a fatal failure after some of them. The order matters,
// because the balances add up: 0 + 25,000 - 10,000 = 15,000 in the safe, which home must then
// show.
template <class T>
T* safeWalkOverlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  // Just the topmost content is examined. Null means no overlay host, nothing open or something of
  // another type on top, so the same call serves to wait for a sheet to open and to close.
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

// Gives an empty string while no bar is up, so a caller can keep polling without a null check.
QString safeWalkSnack(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// Home's "Cash Vault & Safe" figure as shown.
QString safeWalkVault(DashboardScreen* home) {
  // A missing page gives an empty list and so an empty result, which callers read as "not shown
  // yet".
  for (QWidget* line : home ? home->findChildren<QWidget*>(QStringLiteral("cashLine")) : QList<QWidget*>()) {
    bool named = false;
    // The cash lines share one object name, so the right one is known by a label inside it.
    for (QLabel* label : line->findChildren<QLabel*>()) named = named || label->text() == "Cash Vault & Safe";
    if (!named) continue;
    if (auto* amount = line->findChild<CompactAmountText*>()) return amount->text();
  }
  return {};
}

// Chooses the bank account of the sheet's list by its position, as the keys do.
void safeWalkChooseBank(SafeSheet* sheet, int index) {
  // The bank field may not be there yet when the sheet opens, so it is awaited before its combo
  // box is touched.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->bankChoice() != nullptr; }));
  QComboBox* combo = sheet->bankChoice()->comboBox();
  combo->setFocus();
  // The selection starts before the first bank, so position 0 takes one press of Down and position
  // 1 takes two.
  for (int i = 0; i <= index; ++i) QTest::keyClick(combo, Qt::Key_Down);
  // Proves that the sheet took the keys as a choice; which bank it was is left to the caller.
  ASSERT_TRUE(sheet->chosenBankId().has_value());
}

// The sidebar's branch badge, then "Main Branch" in the switcher it opens.
void safeWalkChooseMainBranch(posflow::DemoPosFlow& flow) {
  NavigationSidebar* sidebar = nullptr;
  // More than one navigation shell can exist in the window, so hidden ones and those without a
  // sidebar are passed over.
  for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
    auto* shell = dynamic_cast<MainNavigationShell*>(w);
    if (shell && shell->isVisible() && shell->sidebar()) sidebar = shell->sidebar();
  }
  ASSERT_NE(sidebar, nullptr);
  QTest::mouseClick(sidebar->branchIndicator(), Qt::LeftButton);
  BranchSelectorBottomSheet* sheet = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (sheet = safeWalkOverlay<BranchSelectorBottomSheet>(flow.root)) != nullptr; }));
  QWidget* main = nullptr;
  for (QWidget* row : sheet->branchRows()) {
    // The rows are matched by their accessible name, which has to contain the branch's name.
    if (row->accessibleName().contains(QStringLiteral("Main Branch"))) main = row;
  }
  ASSERT_NE(main, nullptr);
  QTest::mouseClick(main, Qt::LeftButton);
  // The click alone is not enough: the safe's requests carry the branch id from this state, so the
  // test goes on after it has changed.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return flow.container->read(branchContextProvider).state().currentLocationId == kDemoMainBranch; }));
}

// Presses the confirming button of the question on top.
void safeWalkConfirm(TessaroApp* root) {
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(root);
    QWidget* top = host ? host->topContent() : nullptr;
    // The search is limited to the top content, so a button of the sheet underneath is not pressed
    // by mistake. The pointer is refreshed on each poll because the question opens some time after
    // the submit.
    confirm = top ? top->findChild<QPushButton*>(QStringLiteral("confirmButton")) : nullptr;
    return confirm && confirm->isVisible();
  }));
  QTest::mouseClick(confirm, Qt::LeftButton);
}

TEST(SafeWalk, TheOwnerMovesCashThroughTheSafeRenamesABankAndDisputesAHandover) {
  posflow::DemoPosFlow flow(QStringLiteral("safe-walk"));
  installLocationRoutes(flow.backend, flow.demo);
  installOwnerHandoverRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  DashboardScreen* home = nullptr;
  QString vaultBefore;
  // The figure is read and tested in one step; an empty text means that home or its cash lines are
  // not ready.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        home = flow.currentPage<DashboardScreen>();
        return !(vaultBefore = safeWalkVault(home)).isEmpty();
      },
      15000));
  EXPECT_EQ(vaultBefore, "Rs. 0.00");
  // Done before the safe is opened, so that its first requests already name the branch.
  safeWalkChooseMainBranch(flow);
  if (::testing::Test::HasFatalFailure()) return;

  // 1. "Cash Vault & Safe" from the menu asks for today's safe of the branch.
  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (entry = drawerwalk::menuEntry(flow, QStringLiteral("Cash Vault & Safe"))) != nullptr; }));
  // Cleared after the entry is found and just before the click, so that at(0) below is the safe
  // page's own first request and not one left by home.
  flow.backend.clearRequests();
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-accounts/safe"));
  SafeAccountScreen* safe = nullptr;
  // The bank list is requested apart from the safe's content, so the page's state alone would not
  // prove that it has been asked for.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        safe = flow.currentPage<SafeAccountScreen>();
        return safe && safe->body()->stateName() == QLatin1String("content") &&
               !flow.backend.requestsTo("GET", "/api/v1/cash-accounts/banks").empty();
      },
      15000));
  const std::string branch = kDemoMainBranch.toStdString();
  // The expected day comes from the time service instead of the system clock, as the two can
  // differ.
  const std::string today = TimeSyncService::instance().nowLocal().date().toString(Qt::ISODate).toStdString();
  EXPECT_EQ(flow.backend.requestsTo("GET", "/api/v1/cash-accounts/safe/balance").at(0).query, "locationId=" + branch);
  // The same day stands at both ends, so the range covers today alone.
  EXPECT_EQ(flow.backend.requestsTo("GET", "/api/v1/cash-accounts/safe/transactions").at(0).query,
            "page=1&limit=20&locationId=" + branch + "&dateFrom=" + today + "&dateTo=" + today);
  EXPECT_EQ(flow.backend.requestsTo("GET", "/api/v1/cash-accounts/banks").at(0).query, "includeInactive=false");

  // 2. "Add Cash" from "Main Current": 25K.
  QTest::mouseClick(safe->balanceCard()->addCashButton(), Qt::LeftButton);
  SafeDepositDialog* deposit = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (deposit = safeWalkOverlay<SafeDepositDialog>(root)) != nullptr; }));
  // The source comes first: a bank is asked for because the cash is to be withdrawn from one.
  QTest::mouseClick(deposit->sourceButton(SafeDepositDialog::kBankWithdrawal), Qt::LeftButton);
  safeWalkChooseBank(deposit, 0);
  if (::testing::Test::HasFatalFailure()) return;
  // Ties position 0 to the bank id that the request and the later steps use.
  EXPECT_EQ(deposit->chosenBankId(), QStringLiteral("bank-commercial-1"));
  QTest::mouseClick(deposit->quickChip(25000), Qt::LeftButton);
  QTest::mouseClick(deposit->submitButton(), Qt::LeftButton);
  // The submit button raises a question, and the confirming button answers it before the deposit
  // is expected on the back end.
  safeWalkConfirm(root);
  ASSERT_TRUE(testui::waitUntil([&] { return safeWalkOverlay<SafeDepositDialog>(root) == nullptr; }, 15000));
  const auto deposits = flow.backend.requestsTo("POST", "/api/v1/cash-accounts/safe/deposit");
  ASSERT_EQ(deposits.size(), 1u);
  // The chip's amount goes out as a plain number, together with the source, the bank and the
  // branch chosen earlier.
  EXPECT_EQ(deposits[0].body,
            R"({"amount":25000,"source":"BANK_WITHDRAWAL","bankAccountId":"bank-commercial-1","locationId":")" +
                branch + R"("})");
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return safeWalkSnack(root); },
      QStringLiteral("Successfully added LKR 25000.00 to Cash Safe.")));

  // 3. "To Bank": 10,000 to "Card Settlements".
  ASSERT_TRUE(testui::waitUntil([&] { return safe->balanceCard()->toBankButton()->isEnabled(); }, 15000));
  // Pressed after the wait above has seen it enabled, which follows the deposit that put cash in
  // the safe.
  QTest::mouseClick(safe->balanceCard()->toBankButton(), Qt::LeftButton);
  SafeToBankTransferDialog* transfer = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (transfer = safeWalkOverlay<SafeToBankTransferDialog>(root)) != nullptr; }));
  // Position 1 is "Card Settlements", as the message after the transfer confirms.
  safeWalkChooseBank(transfer, 1);
  if (::testing::Test::HasFatalFailure()) return;
  testui::type(transfer->amountField(), QStringLiteral("10000"));
  // Return in the amount field submits the sheet, so this transfer takes the keyboard path where
  // the deposit used the button.
  QTest::keyClick(transfer->amountField()->lineEdit(), Qt::Key_Return);
  safeWalkConfirm(root);
  ASSERT_TRUE(testui::waitUntil([&] { return safeWalkOverlay<SafeToBankTransferDialog>(root) == nullptr; }, 15000));
  // The bar may still hold the deposit's message, so the text is polled until the new one replaces
  // it. Messages write amounts without a thousands separator, while the balance card has one.
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return safeWalkSnack(root); },
      QStringLiteral("Successfully transferred LKR 10000.00 to Card Settlements")));
  // The balance is awaited because the sheet can close before the card shows the new figure:
  // 25,000 - 10,000.
  ASSERT_TRUE(testui::waitForValue(
      "the safe", [&] { return safe->balanceCard()->balanceLabel()->text(); }, QStringLiteral("LKR 15,000.00")));

  // 4. "MANAGE": a rename sends no opening balance; the statement shows the withdrawal.
  QTest::mouseClick(safe->bankCard()->manageButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-accounts/banks"));
  BankAccountsScreen* banks = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        banks = flow.currentPage<BankAccountsScreen>();
        return banks && banks->cardOf(QStringLiteral("bank-commercial-1")) != nullptr;
      },
      15000));
  // The action is run by its label and the bank's id, without opening the card's menu.
  banks->runAction(QStringLiteral("Edit Details"), QStringLiteral("bank-commercial-1"));
  BankAccountFormDialog* edit = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (edit = safeWalkOverlay<BankAccountFormDialog>(root)) != nullptr; }));
  // The field already holds the old name, so it is retyped and not added to.
  testui::retype(edit->nameField(), QStringLiteral("Main Current Account"));
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return safeWalkOverlay<BankAccountFormDialog>(root) == nullptr; }, 15000));
  const auto puts = flow.backend.requestsTo("PUT", "/api/v1/cash-accounts/banks/bank-commercial-1");
  ASSERT_EQ(puts.size(), 1u);
  // The account number and the bank's name were left alone and are still sent, so the request
  // describes the account and not just the change.
  EXPECT_EQ(puts[0].body,
            R"({"accountName":"Main Current Account","accountNumber":"8001234567","bankName":"Commercial Bank"})");
  EXPECT_TRUE(testui::waitForValue(
      "the snack bar", [&] { return safeWalkSnack(root); }, QStringLiteral("Bank account updated successfully.")));
  banks->runAction(QStringLiteral("View Transactions"), QStringLiteral("bank-commercial-1"));
  ASSERT_TRUE(flow.at("/cash-accounts/banks/bank-commercial-1/transactions"));
  BankTransactionsScreen* statement = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        statement = flow.currentPage<BankTransactionsScreen>();
        return statement && statement->entries()->stateName() == QLatin1String("content");
      },
      15000));
  // Row 0 is expected to be the withdrawal made in step 2, so the newest entry comes first.
  LedgerEntryListModel* rows = statement->list()->entryModel();
  EXPECT_EQ(statement->nameLabel()->text(), "Main Current Account");
  // What went into the safe left the bank, hence the minus sign.
  EXPECT_EQ(rows->amountOf(rows->at(0)), "-LKR 25,000.00");
  // The balance after the withdrawal: 245,000 - 25,000. The transfer does not touch it, as that
  // money went to the other bank.
  EXPECT_EQ(statement->balanceLabel()->text(), "LKR 220,000.00");

  // 5. Home's vault has moved by the 15,000 kept in the safe.
  root->router().go(QStringLiteral("/"));
  // The dashboard is fetched again on each poll, because the pointer from the start of the test
  // may refer to a page that is gone. The figure seen last is printed if the wait fails.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return safeWalkVault(flow.currentPage<DashboardScreen>()) == QLatin1String("Rs. 15,000.00"); }, 15000))
      << safeWalkVault(flow.currentPage<DashboardScreen>()).toStdString();

  // 6. "Owner Handovers": OH-0002 counted at 12,300 and disputed with a note.
  CashDrawerScreen* drawer = drawerwalk::openCashDrawer(flow);
  // The helper returns null when the page does not open, and nothing after this point could work
  // then.
  ASSERT_NE(drawer, nullptr);
  QAbstractButton* handovers = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (handovers = testui::namedButton(root, QStringLiteral("Owner Handovers"))) != nullptr; }));
  QTest::mouseClick(handovers, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer/owner-handovers"));
  OwnerHandoverListScreen* inbox = nullptr;
  int row = -1;
  // The handover is looked for by its number once the list has content, so the test does not
  // depend on where it is sorted.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        inbox = flow.currentPage<OwnerHandoverListScreen>();
        if (!inbox || inbox->pendingView()->stateName() != QLatin1String("content")) return false;
        for (int r = 0; r < inbox->pendingModel()->rowCount(); ++r) {
          if (inbox->pendingModel()->at(r).handoverNumber == QLatin1String("OH-0002")) row = r;
        }
        return row >= 0;
      },
      15000));
  // The starting count, to be compared with the badge after the dispute: 2 - 1 = 1.
  EXPECT_EQ(inbox->pendingBadge(), "2");
  // The row is clicked through the list's viewport at the centre of its rectangle, as rows are not
  // widgets of their own here.
  QTest::mouseClick(inbox->pendingList()->viewport(), Qt::LeftButton, {}, inbox->pendingList()->rowRect(row).center());
  OwnerAcknowledgeDialog* count = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (count = safeWalkOverlay<OwnerAcknowledgeDialog>(root)) != nullptr; }));
  // The counted amount replaces what the field holds. With the note's 45.50 short, 12,300 stands
  // against 12,345.50 expected.
  testui::retype(count->countField(), QStringLiteral("12300"));
  testui::type(count->notesField(), QStringLiteral("Counted twice: 45.50 short."));
  QTest::mouseClick(count->disputeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return safeWalkOverlay<OwnerAcknowledgeDialog>(root) == nullptr; }, 15000));
  EXPECT_TRUE(testui::waitForValue(
      "the toast", [&] { return testui::toastText(); }, QStringLiteral("Handover marked as DISPUTED")));
  // A disputed handover no longer waits for the owner, so it leaves the pending count just as an
  // accepted one would be expected to.
  EXPECT_TRUE(testui::waitForValue(
      "the pill", [&] { return inbox->pendingBadge(); }, QStringLiteral("1")));
  // The address uses the handover's id, not the number shown on its card.
  const auto answers = flow.backend.requestsTo("POST", "/api/v1/owner-handovers/oh-demo-2/acknowledge");
  ASSERT_EQ(answers.size(), 1u);
  // A dispute goes to the acknowledge address too; the status in the body is what marks it as one.
  EXPECT_EQ(answers[0].body,
            R"({"actualCountedAmount":12300,"status":"DISPUTED","ownerNotes":"Counted twice: 45.50 short."})");
}

}  // namespace
