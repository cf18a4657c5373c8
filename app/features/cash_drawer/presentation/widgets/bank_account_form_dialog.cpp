/*
 * Collects a bank account's details, validates them and saves them through the cash account
 * holder. The constructor builds the fields and registers each with the form; the save button
 * submits the form, which starts save as a detached coroutine. save checks the fields again, waits
 * for the holder, then either closes the overlay with true or shows the reason and leaves the
 * dialog open. That true is what show, waiting on the overlay, returns to its caller. Because the
 * dialog can disappear during the wait, save holds it only through a QPointer.
 */
#include "features/cash_drawer/presentation/widgets/bank_account_form_dialog.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cash_drawer/presentation/widgets/cash_account_parts.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/form.h"
#include "core/widgets/form_field.h"
#include "core/widgets/form_validators.h"
#include "core/widgets/money_input.h"
#include "core/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// An edited account's own currency wins over the one passed in. m_currency reads m_account, which
// works because m_account is declared, and so initialised, first.
BankAccountFormDialog::BankAccountFormDialog(ProviderContainer& container, std::optional<BankAccountModel> account,
                                             QString currency, bool isDark)
    : SurfacePanel(PanelParts::surface(isDark), 20, false),
      m_container(container),
      m_account(std::move(account)),
      m_currency(m_account ? m_account->currency : std::move(currency)),
      m_dark(isDark) {
  setObjectName(QStringLiteral("bankAccountForm"));
  setMinimumWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 22, 24, 18);
  column->setSpacing(10);
  const bool editing = m_account.has_value();
  column->addWidget(
      PanelParts::label(editing ? QStringLiteral("Edit Bank Account") : QStringLiteral("Add Bank Account"),
                        AppTextStyles::h3(isDark), this));
  // The form and the column layout must both exist before the first addField call, which adds to
  // each of them.
  m_form = new Form(this);
  m_name = addField(QStringLiteral("Account Nickname"), QStringLiteral("e.g. Main Operations Account"),
                    editing ? m_account->accountName : QString(), true);
  m_bank = addField(QStringLiteral("Bank Name"), QStringLiteral("e.g. Commercial Bank / HNB / BOC"),
                    editing ? m_account->bankName : QString(), true);
  m_number = addField(QStringLiteral("Account Number"), QStringLiteral("e.g. 8001234567"),
                      editing ? m_account->accountNumber : QString(), true);
  // Kept as text because save compares the field with it to see whether the user changed the
  // balance. A balance of 1500 starts as "1500.00".
  m_initialBalance = editing ? QString::number(m_account->currentBalance, 'f', 2) : QStringLiteral("0");
  auto* prefix = PanelParts::label(m_currency + QLatin1Char(' '), AppTextStyles::bodyMedium(isDark, true), nullptr);
  prefix->setObjectName(QStringLiteral("balancePrefix"));
  CustomTextFieldOptions o;
  o.label = QStringLiteral("Opening Balance");
  if (!editing) o.hintText = QStringLiteral("0.00");
  o.initialText = m_initialBalance;
  o.keyboardType = KeyboardKind::decimal;
  o.prefixIcon = prefix;
  o.validator = [](const QString& text) { return balanceMessage(text); };
  o.isDark = isDark;
  m_balance = new CustomTextField(std::move(o), this);
  m_balance->setObjectName(QStringLiteral("openingBalance"));
  MoneyInput::apply(m_balance->lineEdit());
  column->addWidget(m_balance);
  m_form->add(new TextFormField(m_balance, FormFieldKind::number));
  if (editing) {
    column->addWidget(
        PanelParts::label(QStringLiteral("Direct balance change is permitted only when 0 transactions exist."),
                          AppTextStyles::bodySmall(isDark, true), this, Qt::AlignLeft, true));
  }
  m_notice = new SheetNotice(isDark, this);
  column->addWidget(m_notice);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(isDark), this);
  cancel->setMinimumHeight(40);
  // Dismissing gives the overlay no result, which show turns into false.
  connect(cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  buttons->addWidget(cancel);
  AppButtonOptions saveOptions;
  saveOptions.label = editing ? QStringLiteral("Save Changes") : QStringLiteral("Save Bank");
  saveOptions.height = 40;
  saveOptions.isDark = isDark;
  saveOptions.onPressed = [this] { m_form->submit(); };
  m_save = new AppButton(std::move(saveOptions), this);
  m_save->setObjectName(QStringLiteral("saveBankAccount"));
  buttons->addWidget(m_save);
  column->addLayout(buttons);
  // The coroutine gets a guarded pointer in place of this, as the dialog may be closed before the
  // save finishes.
  m_form->setOnSubmit(
      [this] { runDetached(save(QPointer<BankAccountFormDialog>(this)), "[BankAccountFormDialog] save"); });
}

// Fields appear in the order of the calls, both in the layout and in the form. The cast relies on
// the constructor having installed a QVBoxLayout.
CustomTextField* BankAccountFormDialog::addField(const QString& label, const QString& hint, const QString& text,
                                                 bool required) {
  CustomTextFieldOptions o;
  o.label = label;
  o.hintText = hint;
  o.initialText = text;
  o.isDark = m_dark;
  if (required) o.validator = FormValidators::required(QStringLiteral("Required"));
  auto* field = new CustomTextField(std::move(o), this);
  static_cast<QVBoxLayout*>(layout())->addWidget(field);
  m_form->add(new TextFormField(field));
  return field;
}

std::optional<double> BankAccountFormDialog::balanceOf(const QString& text) { return FormValidators::readNumber(text); }

// Blank text passes, so the balance may be left out; "-5" is refused, as is text that does not
// read as a number.
std::optional<QString> BankAccountFormDialog::balanceMessage(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<double> value = FormValidators::readNumber(text);
  if (!value || *value < 0) return QStringLiteral("Enter a valid non-negative amount");
  return std::nullopt;
}

QCoro::Task<> BankAccountFormDialog::save(QPointer<BankAccountFormDialog> self) {
  // A second submit during a running save ends here, before validation. Without this check a
  // double press on a new account could create it twice.
  if (!self || self->m_saving || !self->m_form->validateAll()) co_return;
  self->m_notice->clear();
  // Set before the first co_await, so that no other submit can slip in between the check and the
  // flag.
  self->m_saving = true;
  self->m_save->setLoading(true);
  // The inputs are copied before the wait, so the request does not depend on the fields still
  // existing.
  const QString name = self->m_name->text().trimmed();
  const QString bank = self->m_bank->text().trimmed();
  const QString number = self->m_number->text().trimmed();
  const QString balanceText = self->m_balance->text().trimmed();
  CashAccountNotifier& holder = self->m_container.read(cashAccountProvider);
  bool saved = false;
  QString fallback;
  // The comparison is by text, not by value: with "1500.00" at the start, an untouched field sends
  // no balance, while "1600" sends 1600 and a retyped "1500" also counts as a change.
  if (self->m_account) {
    // A balance the user left as it was is not sent: the ledger keeps its own.
    const std::optional<double> balance = balanceText == self->m_initialBalance ? std::nullopt : balanceOf(balanceText);
    fallback = QStringLiteral("Failed to update bank account.");
    saved = co_await holder.updateBankAccount(self->m_account->id, name, number, bank, balance);
  } else {
    // A new account needs a definite balance, so a blank field is sent as 0.0.
    fallback = QStringLiteral("Failed to create bank account.");
    saved =
        co_await holder.createBankAccount(name, number, bank, self->m_currency, balanceOf(balanceText).value_or(0.0));
  }
  // The dialog may have been deleted during the wait; no member may be touched before this check.
  // The outcome is then not reported here.
  if (!self) co_return;
  // Reset for both outcomes, so that after a refusal the user can correct the fields and press
  // save again.
  self->m_saving = false;
  self->m_save->setLoading(false);
  if (saved) {
    OverlayHost::pop(self.data(), true);
    co_return;
  }
  // The holder's own message comes first; the fallback, chosen by add or edit, is used when it has
  // none.
  const QString reason = holder.state().errorMessage.value_or(fallback);
  self->m_notice->say(reason, CashAccountParts::Outcome::failure);
  CashAccountParts::snack(reason, CashAccountParts::Outcome::failure);
}

QCoro::Task<bool> BankAccountFormDialog::show(QWidget* context, ProviderContainer& container,
                                              std::optional<BankAccountModel> account, QString currency) {
  OverlayOptions options;
  options.title = account ? QStringLiteral("Edit Bank Account") : QStringLiteral("Add Bank Account");
  options.maxWidth = 520;
  auto* dialog =
      new BankAccountFormDialog(container, std::move(account), std::move(currency), PanelParts::isDark(context));
  const std::optional<bool> saved = co_await OverlayHost::showDialog<bool>(context, dialog, options);
  // An overlay closed without a result counts as not saved.
  co_return saved.value_or(false);
}

void BankAccountFormDialog::showEvent(QShowEvent* event) {
  SurfacePanel::showEvent(event);
  QPointer<QWidget> first(m_name->input());
  // Focus is requested on the next turn of the event loop, once the show event has been handled;
  // the field is checked again as it may be gone by then.
  QTimer::singleShot(0, this, [first] {
    if (first) first->setFocus(Qt::OtherFocusReason);
  });
}
