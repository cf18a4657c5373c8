// Every sheet and dialog of the safe, the bank accounts and the handovers by the
// keys alone, and as assistive technology reads it: a dialog named by its
// title, its controls named, Tab going round them, Return pressing the focused
// button and Escape closing without sending anything.

#include "features/cash_drawer/presentation/screens/bank_accounts_screen.h"
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"
#include "features/cash_drawer/presentation/screens/safe_account_screen.h"
#include "features/cash_drawer/presentation/widgets/bank_account_form_dialog.h"
#include "features/cash_drawer/presentation/widgets/owner_acknowledge_dialog.h"
#include "features/cash_drawer/presentation/widgets/safe_balance_card.h"
#include "features/cash_drawer/presentation/widgets/safe_deposit_dialog.h"

#include "cash_account_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_text_field.h"
#include "support/accessibility_tree.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace {

using cashscreen::CashAccountScreenTest;

class CashAccountKeysTest : public CashAccountScreenTest {
 protected:
  QWidget* top() const { return host ? host->topContent() : nullptr; }
  // The name assistive technology reads for a control.
  static QString nameOf(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
  }
  // Tab from the focused control round the overlay: every control reached, in
  // order, until the first comes again (at most 40 steps).
  QList<QWidget*> tabRound() {
    QList<QWidget*> seen;
    for (int i = 0; i < 40; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) break;
      if (!seen.isEmpty() && focus == seen.first()) break;
      seen.append(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return seen;
  }
  // The overlay on top is a dialog of that name, and every control Tab reaches
  // in it has a name and lies inside it.
  void expectNamedDialog(const QString& title, int controls = 3) {
    ASSERT_NE(top(), nullptr) << title.toStdString();
    ASSERT_TRUE(testui::waitUntil([&] {
      QWidget* f = QApplication::focusWidget();
      return f && top()->isAncestorOf(f);
    })) << title.toStdString();
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
    EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, title), nullptr) << title.toStdString();
    const QList<QWidget*> round = tabRound();
    EXPECT_GE(round.size(), controls) << title.toStdString();
    for (QWidget* w : round) {
      EXPECT_TRUE(top()->isAncestorOf(w)) << title.toStdString() << ": " << w->metaObject()->className();
      EXPECT_FALSE(nameOf(w).isEmpty()) << title.toStdString() << ": " << w->metaObject()->className() << " "
                                        << w->objectName().toStdString();
    }
  }
  void escape() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }
  int posts() const {
    int n = 0;
    for (const RecordedRequest& r : backend.requests()) n += r.method == "POST" || r.method == "PUT" ? 1 : 0;
    return n;
  }
};

TEST_F(CashAccountKeysTest, TheSafesSheetsAndTheirQuestion) {
  backend.onJson("GET", "/api/v1/cash-accounts/safe/balance", 200,
                 QJsonObject{{"data", QJsonObject{{"currentBalance", 9000}}}});
  start(QStringLiteral("/cash-accounts/safe"));
  auto* safe = page<SafeAccountScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return safe->body()->stateName() == QLatin1String("content"); }));
  safe->balanceCard()->addCashButton()->setFocus();
  QTest::keyClick(safe->balanceCard()->addCashButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<SafeDepositDialog>() != nullptr; }));
  auto* deposit = overlay<SafeDepositDialog>();
  expectNamedDialog(QStringLiteral("Add Cash to Safe"));
  // Space on a source card chooses it; Return in the amount asks the question.
  deposit->sourceButton(SafeDepositDialog::kBankWithdrawal)->setFocus();
  QTest::keyClick(deposit->sourceButton(SafeDepositDialog::kBankWithdrawal), Qt::Key_Space);
  EXPECT_EQ(deposit->source(), SafeDepositDialog::kBankWithdrawal);
  deposit->sourceButton(SafeDepositDialog::kOwnerCapital)->setFocus();
  QTest::keyClick(deposit->sourceButton(SafeDepositDialog::kOwnerCapital), Qt::Key_Space);
  testui::type(deposit->amountField(), QStringLiteral("500"));
  QTest::keyClick(deposit->amountField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == QLatin1String("movementConfirmation"); }));
  expectNamedDialog(QStringLiteral("Confirm Safe Deposit"), 2);
  escape();
  ASSERT_TRUE(testui::waitUntil([&] { return top() == deposit; }));
  escape();
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_EQ(posts(), 0);
}

TEST_F(CashAccountKeysTest, TheBankDialogSubmitsFromItsLastFieldAndTheQuestionsCloseByEscape) {
  start(QStringLiteral("/cash-accounts/banks"));
  auto* banks = page<BankAccountsScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return banks->body()->stateName() == QLatin1String("content"); }));
  banks->openAddDialog();
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<BankAccountFormDialog>() != nullptr; }));
  auto* dialog = overlay<BankAccountFormDialog>();
  expectNamedDialog(QStringLiteral("Add Bank Account"));
  // Return in the last field checks the form (nothing is sent while it fails).
  dialog->balanceField()->input()->setFocus();
  QTest::keyClick(dialog->balanceField()->input(), Qt::Key_Return);
  EXPECT_EQ(dialog->nameField()->errorText(), QStringLiteral("Required"));
  escape();
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  banks->runAction(QStringLiteral("Remove / Close"), QStringLiteral("bank-commercial-1"));
  ASSERT_TRUE(testui::waitUntil([&] { return top() != nullptr; }));
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Cannot Close Account")), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "Understood"
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_EQ(posts(), 0);
}

TEST_F(CashAccountKeysTest, TheCountSheet) {
  start(QStringLiteral("/cash-drawer/owner-handovers"));
  auto* inbox = page<OwnerHandoverListScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return inbox->pendingView()->stateName() == QLatin1String("content"); }));
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  EXPECT_NE(testui::findNode(tree, QAccessible::List, QStringLiteral("Pending handovers")), nullptr);
  inbox->openPending(0);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<OwnerAcknowledgeDialog>() != nullptr; }));
  expectNamedDialog(QStringLiteral("Acknowledge Cash Handover"));
  escape();
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_EQ(posts(), 0);
}

}  // namespace
