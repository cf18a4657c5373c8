/*
 * Collects one payment against an invoice's balance and returns it to the caller; nothing is sent
 * from here. The chosen method decides which extra fields exist: rebuildExtras() throws the old
 * ones away and builds the new, while the entered values live on in members. On Record, check()
 * validates and rounds the amount, payment() gathers the fields that belong to the method, and the
 * result is popped off the overlay. The two date pickers are coroutines that check after each wait
 * whether the dialog still exists.
 */
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/invoices/presentation/widgets/labelled_dropdown.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/app_toast.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "shared/utils/document_form_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Matches the whole word, so "eZ Cash / mCash" does not count as cash and gets no drawer or safe
// choice.
bool isCash(const QString& m) { return m.compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0; }
// Matches a part of the text, so both "Card (Visa/Mastercard)" and "Bank Transfer" ask for a
// receiving bank account.
bool isBank(const QString& m) {
  return m.contains(QLatin1String("bank"), Qt::CaseInsensitive) ||
         m.contains(QLatin1String("card"), Qt::CaseInsensitive);
}
bool isCheque(const QString& m) { return m.trimmed().compare(QLatin1String("cheque"), Qt::CaseInsensitive) == 0; }

QLabel* caption(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(dark, true).withWeight(600), parent);
}

}  // namespace

// These texts are also the values recorded as the payment method, and the three tests above read
// them. Rewording one can change both what is sent and which extra fields appear.
const QStringList& RecordPaymentDialog::methods() {
  static const QStringList all{QStringLiteral("Cash"),           QStringLiteral("Card (Visa/Mastercard)"),
                               QStringLiteral("Bank Transfer"),  QStringLiteral("Cheque"),
                               QStringLiteral("LankaQR"),        QStringLiteral("Koko (BNPL)"),
                               QStringLiteral("Mintpay"),        QStringLiteral("Frimi (Wallet)"),
                               QStringLiteral("eZ Cash / mCash")};
  return all;
}

QString RecordPaymentDialog::proposedAmount(double balance) { return NumberText::keepingPointZero(balance); }

// The balance is copied from the invoice once; the limit in check() is this copy, however long the
// dialog stays open.
RecordPaymentDialog::RecordPaymentDialog(ProviderContainer& container, const InvoiceModel& invoice, QString symbol,
                                         bool dark)
    : SurfacePanel(PanelParts::surface(dark), 18, false),
      m_container(container),
      m_balance(invoice.balanceAmount),
      m_symbol(std::move(symbol)),
      m_dark(dark) {
  setObjectName(QStringLiteral("recordPaymentDialog"));
  setMinimumWidth(360);
  setMaximumWidth(480);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget(this);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(24, 22, 24, 10);
  col->setSpacing(12);
  col->addWidget(PanelParts::label(QStringLiteral("Record Payment"), AppTextStyles::h3(dark), content));
  col->addWidget(PanelParts::label(QStringLiteral("Invoice: ") + invoice.invoiceNumber,
                                   AppTextStyles::bodyMedium(dark, true), content));
  col->addWidget(
      PanelParts::label(QStringLiteral("Remaining Balance: ") + m_symbol + CurrencyNumExt::toCurrencyFormat(m_balance),
                        AppTextStyles::bodyLarge(dark).withWeight(700).withColor(Tokens::light().brand), content));
  CustomTextFieldOptions amount;
  amount.label = QStringLiteral("Amount to Pay *");
  amount.hintText = QStringLiteral("0.00");
  // The full balance is proposed, so settling an invoice takes no typing.
  amount.initialText = proposedAmount(m_balance);
  amount.keyboardType = KeyboardKind::decimal;
  amount.isDark = dark;
  m_amount = new CustomTextField(amount, content);
  m_amount->setObjectName(QStringLiteral("paymentAmountField"));
  col->addWidget(m_amount);

  m_method = InvoicePaymentInputs::labelledDropdown(methods(), methods(), m_methodLabel,
                                                    QStringLiteral("Payment Method"), dark, col, content);
  // QComboBox emits activated only for a choice by the user, so the setCurrentIndex() call in
  // chooseMethod() does not come back here.
  connect(m_method, &QComboBox::activated, this, [this](int i) { chooseMethod(m_method->itemText(i)); });

  // A lasting holder for the fields that depend on the method; rebuildExtras() replaces its
  // content and hides it when there is none.
  m_extras = new QWidget(content);
  m_extrasLayout = new QVBoxLayout(m_extras);
  m_extrasLayout->setContentsMargins(0, 0, 0, 0);
  m_extrasLayout->setSpacing(10);
  col->addWidget(m_extras);

  col->addWidget(caption(QStringLiteral("Payment Date & Time"), dark, content));
  auto* dateRow = new QHBoxLayout;
  m_dateText = PanelParts::label(QString(), AppTextStyles::bodyMedium(dark, true), content, Qt::AlignLeft, true);
  m_dateText->setObjectName(QStringLiteral("paymentDateText"));
  dateRow->addWidget(m_dateText, 1);
  m_resetDate = PanelParts::textButton(QStringLiteral("Reset"), TextColors::error(dark), content);
  m_setDate = PanelParts::textButton(QStringLiteral("Set Custom"), Tokens::light().brand, content);
  dateRow->addWidget(m_resetDate);
  dateRow->addWidget(m_setDate);
  col->addLayout(dateRow);
  // No date stands for "now", so Reset simply clears the custom one.
  connect(m_resetDate, &QPushButton::clicked, this, [this] { setPaymentDate(std::nullopt); });
  connect(m_setDate, &QPushButton::clicked, this,
          [this] { runDetached(pickPaymentDate(QPointer<RecordPaymentDialog>(this)), "RecordPaymentDialog.date"); });

  outer->addWidget(content, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(24, 6, 24, 18);
  buttons->addStretch();
  m_cancel = PanelParts::textButton(QStringLiteral("Cancel"), PanelParts::mutedText(dark), this);
  m_record = PanelParts::filledButton(QStringLiteral("Record"), Tokens::light().brand, this);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_record);
  outer->addLayout(buttons);
  connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayHost::dismiss(this); });
  connect(m_record, &QPushButton::clicked, this, [this] { record(); });

  // Bank accounts may arrive or change after the dialog opens. The rebuild is put off until the
  // provider has finished notifying, and with `this` as the context it is dropped if the dialog is
  // destroyed first.
  m_banks = container.listen(activeBankAccountsProvider, [this] {
    if (isBank(m_methodLabel)) QTimer::singleShot(0, this, [this] { rebuildExtras(); });
  });
  // Both fill widgets that were created empty above, so they must come after those are built.
  rebuildExtras();
  refreshDate();
}

// Also works when called from code: the dropdown is brought into line if it shows something else.
// The label is stored first because rebuildExtras() chooses the fields by it.
void RecordPaymentDialog::chooseMethod(const QString& method) {
  m_methodLabel = method;
  const int i = m_method->findText(method);
  if (i >= 0 && m_method->currentIndex() != i) m_method->setCurrentIndex(i);
  rebuildExtras();
}

void RecordPaymentDialog::rebuildExtras() {
  // The typed cheque number exists only in the field about to be deleted. Saving it here lets it
  // return when the user switches to another method and back.
  if (m_chequeNumber) m_chequeNumberText = m_chequeNumber->text();
  // takeAt() hands over the layout item but not its widget, so each is disposed of separately; the
  // widget goes through deleteLater() and is destroyed from the event loop.
  while (QLayoutItem* item = m_extrasLayout->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item->layout();
    delete item;
  }
  // The old widgets are on their way out, so the pointers are cleared at once. check(), payment()
  // and setChequeDate() take null to mean that the field is not there.
  m_till = m_safe = nullptr;
  m_bank = nullptr;
  m_chequeNumber = nullptr;
  m_chequeStatus = nullptr;
  m_chequeDateText = nullptr;
  m_pickCheque = nullptr;
  auto* box = new QWidget(m_extras);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  m_extrasLayout->addWidget(box);
  if (isCash(m_methodLabel)) {
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The two chips are made exclusive by hand: each callback selects its own chip and clears the
    // other. The callbacks run only on a later click, when both pointers are set.
    m_till = new AppFilterChip(
        QStringLiteral("Cash Drawer"), m_cashSource == QLatin1String("TILL"), m_dark,
        [this] {
          m_cashSource = QStringLiteral("TILL");
          m_till->setSelected(true);
          m_safe->setSelected(false);
        },
        box);
    m_safe = new AppFilterChip(
        QStringLiteral("Cash Safe (Vault)"), m_cashSource == QLatin1String("SAFE"), m_dark,
        [this] {
          m_cashSource = QStringLiteral("SAFE");
          m_safe->setSelected(true);
          m_till->setSelected(false);
        },
        box);
    chips->addWidget(m_till);
    chips->addWidget(m_safe);
    chips->addStretch();
    col->addLayout(chips);
  } else if (isBank(m_methodLabel)) {
    const auto& state = m_container.read(activeBankAccountsProvider).state();
    // While the accounts are loading, have failed to load or are none, no dropdown is made and the
    // extras stay hidden; the listener from the constructor rebuilds them on a change.
    if (state.hasValue() && !state.value().isEmpty()) {
      const QList<BankAccountModel>& accounts = state.value();
      QStringList texts;
      QStringList ids;
      for (const BankAccountModel& a : accounts) {
        texts << a.bankName + QStringLiteral(" - ") + a.accountName + QStringLiteral(" (") + a.accountNumber +
                     QStringLiteral(")");
        ids << a.id;
      }
      // The account shown is the one recorded: the first until one is picked.
      if (!m_bankAccountId || !ids.contains(*m_bankAccountId)) m_bankAccountId = ids.first();
      m_bank = InvoicePaymentInputs::labelledDropdown(texts, ids, *m_bankAccountId,
                                                      QStringLiteral("Receiving Bank Account"), m_dark, col, box);
      // The item data holds the account id, so the choice does not depend on the displayed text,
      // which two accounts could share.
      connect(m_bank, &QComboBox::activated, this, [this](int i) { m_bankAccountId = m_bank->itemData(i).toString(); });
    }
  } else if (isCheque(m_methodLabel)) {
    CustomTextFieldOptions number;
    number.label = QStringLiteral("Cheque Number");
    number.hintText = QStringLiteral("e.g. 123456");
    number.initialText = m_chequeNumberText;
    number.isDark = m_dark;
    m_chequeNumber = new CustomTextField(number, box);
    col->addWidget(m_chequeNumber);
    col->addWidget(caption(QStringLiteral("Cheque Date"), m_dark, box));
    auto* row = new QHBoxLayout;
    m_chequeDateText = PanelParts::label(QString(), AppTextStyles::bodyMedium(m_dark), box);
    row->addWidget(m_chequeDateText, 1);
    m_pickCheque = PanelParts::outlinedButton(QStringLiteral("Pick Date"), PanelParts::neutralBorder(m_dark),
                                              Tokens::light().brand, box);
    m_pickCheque->setIcon(LineIcons::icon(LineIcon::calendar, Tokens::light().brand, 16));
    row->addWidget(m_pickCheque);
    col->addLayout(row);
    connect(m_pickCheque, &QPushButton::clicked, this,
            [this] { runDetached(pickChequeDate(QPointer<RecordPaymentDialog>(this)), "RecordPaymentDialog.cheque"); });
    m_chequeStatus =
        InvoicePaymentInputs::labelledDropdown(InvoicePaymentInputs::chequeStatusChoices(), m_chequeStatusValue,
                                               QStringLiteral("Cheque Status"), m_dark, col, box);
    connect(m_chequeStatus, &QComboBox::activated, this,
            [this](int i) { m_chequeStatusValue = m_chequeStatus->itemData(i).toString(); });
    // Passes the stored date back in only to fill the new label, which starts empty.
    setChequeDate(m_chequeDate);
  }
  // Methods without extra fields, such as "LankaQR", leave the column empty; hiding the holder
  // then avoids a gap in the form.
  m_extras->setVisible(col->count() > 0);
}

void RecordPaymentDialog::setPaymentDate(std::optional<QDateTime> date) {
  m_paymentDate = std::move(date);
  refreshDate();
}

// The date is kept even when no label exists, so it survives a change of method and reappears with
// the cheque fields.
void RecordPaymentDialog::setChequeDate(std::optional<QDateTime> date) {
  m_chequeDate = std::move(date);
  if (m_chequeDateText) {
    m_chequeDateText->setText(m_chequeDate ? m_chequeDate->toString(QStringLiteral("yyyy-MM-dd"))
                                           : QStringLiteral("Select Date"));
  }
}

// Keeps the text, its style and both buttons in step with m_paymentDate. Reset is shown only when
// there is a custom date to clear.
void RecordPaymentDialog::refreshDate() {
  if (m_paymentDate) {
    m_dateText->setText(AppDateUtils::formatInstant(*m_paymentDate, QStringLiteral("MMMM dd, yyyy, hh:mm a")));
    AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(Tokens::light().brand).applyTo(m_dateText);
  } else {
    m_dateText->setText(QStringLiteral("Current Date & Time (Now)"));
    AppTextStyles::bodyMedium(m_dark, true).applyTo(m_dateText);
  }
  PanelParts::showWhen(m_resetDate, m_paymentDate.has_value());
  m_setDate->setText(m_paymentDate ? QStringLiteral("Change") : QStringLiteral("Set Custom"));
}

// Works in Sri Lanka wall time (UTC+5:30) and stores an instant. A payment at 18:45 UTC on 1 May
// is proposed as 00:15 on 2 May; picking 09:00 that day stores 03:30 UTC.
QCoro::Task<> RecordPaymentDialog::pickPaymentDate(QPointer<RecordPaymentDialog> self) {
  if (!self) co_return;
  const QDateTime proposed =
      TimeSyncService::sriLankaOfInstant(self->m_paymentDate.value_or(TimeSyncService::instance().now()));
  std::optional<DateTimeRange> initial = DateTimeRange{proposed, proposed};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  // Closing the calendar leaves the earlier date untouched, and the clock is not opened.
  if (!self || !day) co_return;
  QCoro::Task<std::optional<QTime>> clock = TimePickerDialog::pick(self, proposed.time());
  const std::optional<QTime> time = co_await std::move(clock);
  if (!self) co_return;
  // Closing the clock still keeps the chosen day, at 00:00. Seconds are dropped in either case.
  self->setPaymentDate(TimeSyncService::instantOfSriLanka(
      QDateTime(day->start.date(), time ? QTime(time->hour(), time->minute()) : QTime(0, 0))));
}

// Unlike the payment date, a cheque date is a plain calendar day: it is stored at midnight with no
// conversion between time zones, and no clock is shown.
QCoro::Task<> RecordPaymentDialog::pickChequeDate(QPointer<RecordPaymentDialog> self) {
  if (!self) co_return;
  const QDateTime proposed = self->m_chequeDate.value_or(TimeSyncService::instance().nowLocal());
  std::optional<DateTimeRange> initial = DateTimeRange{proposed, proposed};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!self || !day) co_return;
  self->setChequeDate(QDateTime(day->start.date(), QTime(0, 0)));
}

// Returns the warning to show, or none if all is in order. `rounded` may be null and is written
// only on success.
std::optional<QString> RecordPaymentDialog::check(double* rounded) const {
  const std::optional<double> amount = DocumentFormText::number(m_amount->text());
  if (!amount || *amount <= 0) return QStringLiteral("Please enter a valid amount");
  // Both sides are rounded before the comparison, so a balance of 33.333333 can be settled with
  // 33.33, while 33.34 is refused.
  const double cents = CurrencyUtils::roundToCents(*amount);
  const double balance = CurrencyUtils::roundToCents(m_balance);
  if (cents > balance) {
    return QStringLiteral("Cannot exceed outstanding balance (") + m_symbol +
           CurrencyNumExt::toCurrencyFormat(balance) + QStringLiteral(")");
  }
  // The number and date are required for a cheque only; a number of nothing but spaces counts as
  // missing.
  if (isCheque(m_methodLabel)) {
    if (!m_chequeNumber || m_chequeNumber->text().trimmed().isEmpty()) {
      return QStringLiteral("Please enter a cheque number");
    }
    if (!m_chequeDate) return QStringLiteral("Please select a cheque date");
  }
  if (rounded) *rounded = cents;
  return std::nullopt;
}

// Members keep values from methods tried earlier, so each is copied only if it fits the method now
// chosen. An account picked before switching to Cash is left out. An unset payment date is passed
// on as unset.
InvoicePayment RecordPaymentDialog::payment(double amount) const {
  InvoicePayment p;
  p.amount = amount;
  p.paymentMethod = m_methodLabel;
  if (isBank(m_methodLabel)) p.bankAccountId = m_bankAccountId;
  if (isCash(m_methodLabel)) p.cashSource = m_cashSource;
  if (isCheque(m_methodLabel)) {
    p.chequeDate = m_chequeDate;
    p.chequeNumber = m_chequeNumber ? m_chequeNumber->text().trimmed() : QString();
    p.chequeStatus = m_chequeStatusValue;
  }
  p.paymentDate = m_paymentDate;
  return p;
}

void RecordPaymentDialog::record() {
  double amount = 0;
  // A warning leaves the dialog open with its entries intact, so the user can correct them.
  if (const std::optional<QString> warning = check(&amount)) {
    AppToast::showWarning(*warning);
    return;
  }
  // The amount sent is the one checked: rounded to cents, never above the balance.
  OverlayHost::pop(this, payment(amount));
}

// The invoice and the symbol are taken by value, so they stay valid in the coroutine frame while
// the dialog is open. The result is empty when the dialog closes without a recorded payment.
QCoro::Task<std::optional<InvoicePayment>> showRecordPaymentDialog(QWidget* context, ProviderContainer& container,
                                                                   InvoiceModel invoice, QString currencySymbol) {
  auto* dialog = new RecordPaymentDialog(container, invoice, currencySymbol, PanelParts::isDark(context));
  OverlayOptions options;
  options.title = QStringLiteral("Record Payment");
  std::optional<InvoicePayment> payment = co_await OverlayHost::showDialog<InvoicePayment>(context, dialog, options);
  co_return payment;
}
