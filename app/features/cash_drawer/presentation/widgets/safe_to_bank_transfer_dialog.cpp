/*
 * Builds the bottom sheet that moves cash from the safe into a bank account and carries one submit
 * through to its end. The constructor stacks the inherited parts from top to bottom and then
 * renders them. Pressing the button starts a detached coroutine that runs the field checks,
 * resolves the chosen account, asks for confirmation, sends the transfer through the shared holder
 * and ends in either report() or finishMovement(). The sheet can be destroyed while that coroutine
 * waits, so it reaches the sheet through a QPointer that it tests after each wait.
 */
#include "features/cash_drawer/presentation/widgets/safe_to_bank_transfer_dialog.h"

#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include "core/providers/detached_task.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"

SafeToBankTransferDialog::SafeToBankTransferDialog(ProviderContainer& container, SafeSheetArgs args, bool isDark)
    : SafeSheet(container, std::move(args), isDark, QStringLiteral("safeTransferSheet")) {
  addHeader(LineIcon::building, QStringLiteral("Safe → Bank Deposit"));
  addLine(QStringLiteral("Available in Safe: ") + CashAccountTexts::money(m_args.balance, m_args.currency), true);
  m_column->addWidget(PanelParts::divider(m_dark, m_column->parentWidget()));
  addBankArea(QStringLiteral("Destination Bank Account"), QStringLiteral("Select destination bank"),
              QStringLiteral("No active bank accounts configured yet. Add or activate one in Bank Accounts screen."),
              QStringLiteral("Please select a bank account"), [](const BankAccountModel& a) {
                return a.accountName + QStringLiteral(" (") + a.bankName + QStringLiteral(" - ") + a.accountNumber +
                       QLatin1Char(')');
              });
  addAmountField(QStringLiteral("Deposit Amount"), [this](const QString& text) { return amountMessage(text); });
  addNotesField(QStringLiteral("Notes / Deposit Slip Reference (Optional)"),
                QStringLiteral("e.g. Daily cash deposit / Slip #8282"));
  addSubmit(QStringLiteral("Confirm & Post Transfer"), [this] {
    runDetached(submit(QPointer<SafeToBankTransferDialog>(this)), "[SafeToBankTransferDialog] submit");
  });
  // The first render comes last because it needs the parts above. A virtual call made from the
  // base constructor would not reach this class's canSubmit().
  render();
}

// Returns the message for the first check that fails, or nothing when the amount is acceptable.
// With 500 in the safe, blank text asks for an amount, "0" must be greater than zero, "600"
// exceeds the balance and "500" passes. The balance is the one the sheet was opened with.
std::optional<QString> SafeToBankTransferDialog::amountMessage(const QString& text) const {
  if (text.trimmed().isEmpty()) return QStringLiteral("Please enter transfer amount");
  const std::optional<double> amount = CashAccountTexts::positiveAmount(text);
  if (!amount) return QStringLiteral("Amount must be greater than zero");
  if (CashAccountTexts::exceeds(*amount, m_args.balance))
    return QStringLiteral("Amount exceeds available safe balance");
  return std::nullopt;
}

// Adds to the base condition that at least one active account exists, since a transfer needs a
// destination.
bool SafeToBankTransferDialog::canSubmit() const {
  return SafeSheet::canSubmit() && !cashState().activeBankAccounts().isEmpty();
}

// Static, with the pointer taken by value, so that the coroutine frame owns its own guard and
// never relies on a `this` that may be gone.
QCoro::Task<> SafeToBankTransferDialog::submit(QPointer<SafeToBankTransferDialog> self) {
  if (!self || !self->readyToSubmit()) co_return;
  const std::optional<BankAccountModel> account =
      self->chosenOrRefuse(QStringLiteral("Please select a destination bank account."));
  if (!account) co_return;
  // Amount and notes are read before the first wait, so what the confirmation shows is what gets
  // sent. The field check has already accepted this text, which makes 0.0 a mere fallback.
  const double amount = CashAccountTexts::positiveAmount(self->amountField()->text()).value_or(0.0);
  const std::optional<QString> notes = self->trimmedNotes();
  const std::optional<QString> branch = self->branchId();
  const QString code = self->m_args.currency;
  CashAccountParts::Confirmation question;
  question.title = QStringLiteral("Confirm Transfer");
  question.lines << QStringLiteral("Amount: ") + CashAccountTexts::plainMoney(amount, code)
                 << QStringLiteral("From: Cash Safe")
                 << QStringLiteral("To: ") + account->accountName + QStringLiteral(" (") + account->bankName +
                        QLatin1Char(')');
  if (notes) question.lines << QStringLiteral("Notes: ") + *notes;
  question.note = QStringLiteral("This will deduct from the Cash Safe and deposit into the Bank Account.");
  question.confirmLabel = QStringLiteral("Confirm & Post");
  const bool yes = co_await CashAccountParts::confirm(self, question);
  // The pointer is tested first: it turns null if the sheet was destroyed while the question was
  // open.
  if (!self || !yes) co_return;
  CashAccountNotifier& holder = self->m_container.read(cashAccountProvider);
  const std::optional<TransferResultModel> result =
      co_await holder.transferSafeToBank(account->id, amount, notes, branch);
  if (!self) co_return;
  if (!result) {
    const std::optional<QString>& error = holder.state().errorMessage;
    self->report(error.value_or(QStringLiteral("Transfer failed. Please check your balance and try again.")),
                 CashAccountParts::Outcome::failure);
    co_return;
  }
  // A reply that names no account or amount says what was sent.
  const QString to = result->toAccount.isEmpty() ? account->accountName : result->toAccount;
  // If 250 was sent and the reply carries 0, the message still says 250.
  const double moved = result->amount > 0 ? result->amount : amount;
  self->finishMovement(QStringLiteral("Successfully transferred ") + CashAccountTexts::plainMoney(moved, code) +
                       QStringLiteral(" to ") + to);
}

QCoro::Task<> SafeToBankTransferDialog::show(QWidget* context, ProviderContainer& container, SafeSheetArgs args) {
  OverlayOptions options;
  options.title = QStringLiteral("Safe → Bank Deposit");
  options.maxHeightFactor = 1.0;
  // The sheet's bool result is dropped because a success is already handled through args.onDone in
  // finishMovement().
  auto* sheet = new SafeToBankTransferDialog(container, std::move(args), PanelParts::isDark(context));
  (void)co_await OverlayHost::showBottomSheet<bool>(context, sheet, options);
}
