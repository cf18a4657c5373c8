/*
 * Draws the payment section of the invoice form from a PaymentInfoValues and reports the user's
 * choices through the callbacks in PaymentInfoActions. A choice does not change the card's own
 * values, except for a typed cheque number; the new state arrives through setValues. Changes of
 * values, of the cheques feature, of the bank accounts or of the invoice's cheque lead to
 * scheduleRebuild, which replaces the whole content once the current event is over. The payment
 * status and method decide which controls rebuild creates and whether the bank accounts are being
 * listened to.
 */
#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"
#include "features/cheques/presentation/providers/cheque_provider.h"
#include "features/invoices/presentation/widgets/labelled_dropdown.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/status_pill.h"
#include "session/providers/feature_gates.h"
#include "shared/widgets/cheque_bounce_warning_dialog.h"
#include "shared/widgets/cheque_status_pill.h"
#include "shared/widgets/document_date_cards.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These texts serve as both label and stored value, and the checks below classify a method by its
// wording. Renaming one can therefore change which fields the card shows for it.
const QStringList kMethods = {QStringLiteral("Cash"),           QStringLiteral("Card (Visa/Mastercard)"),
                              QStringLiteral("Bank Transfer"),  QStringLiteral("Cheque"),
                              QStringLiteral("LankaQR"),        QStringLiteral("Koko (BNPL)"),
                              QStringLiteral("Mintpay"),        QStringLiteral("Frimi (Wallet)"),
                              QStringLiteral("eZ Cash / mCash")};

// Compares the whole text, so "eZ Cash / mCash" does not bring up the drawer and safe choice.
bool paymentInfoCardIsCash(const QString& m) { return m.compare(QStringLiteral("cash"), Qt::CaseInsensitive) == 0; }
// Looks for parts of the text: "Card (Visa/Mastercard)", "Bank Transfer" and "LankaQR" ask for a
// deposit account, while "Mintpay" or "Frimi (Wallet)" do not.
bool paymentInfoCardIsBank(const QString& m) {
  const QString l = m.toLower();
  return l.contains(QStringLiteral("bank")) || l.contains(QStringLiteral("card")) ||
         l.contains(QStringLiteral("lankaqr"));
}
bool paymentInfoCardIsCheque(const QString& m) {
  return m.trimmed().compare(QStringLiteral("cheque"), Qt::CaseInsensitive) == 0;
}

// Falls back to PENDING for an empty or unlisted status. The match is case-sensitive, so "cleared"
// also reads as PENDING.
QString readChequeStatus(const QString& s) {
  static const QStringList known = {QStringLiteral("PENDING"), QStringLiteral("DEPOSITED"), QStringLiteral("CLEARED"),
                                    QStringLiteral("BOUNCED"), QStringLiteral("CANCELLED")};
  return known.contains(s) ? s : QStringLiteral("PENDING");
}

// A kit drop-down of texts and values showing `current`; its list box is what
// the card keeps.

QLabel* paymentInfoCardCaption(const QString& text, bool dark, QWidget* parent) {
  return PanelParts::label(text, AppTextStyles::bodySmall(dark, true).withWeight(600), parent);
}

}  // namespace

// Reduces a stored status to the three values the status list can hold: "partial" becomes
// "partially_paid", and an empty or unknown text becomes "unpaid". Rebuild relies on this, as its
// later tests compare against these exact values.
QString PaymentInfoCard::readStatus(const QString& status) {
  if (status == QLatin1String("paid")) return status;
  if (status == QLatin1String("partial") || status == QLatin1String("partially_paid")) {
    return QStringLiteral("partially_paid");
  }
  return QStringLiteral("unpaid");
}

PaymentInfoCard::PaymentInfoCard(ProviderContainer& container, PaymentInfoActions actions, QWidget* parent)
    : QFrame(parent),
      m_container(container),
      m_actions(std::move(actions)),
      m_dark(AppTheme::isDark(container.read(themeProvider).state())) {
  setObjectName(QStringLiteral("paymentInfoCard"));
  // The rule is tied to the object name because QLabel is a QFrame too: a plain QFrame rule would
  // put the border round the captions as well.
  setStyleSheet(QStringLiteral("QFrame#paymentInfoCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
                    .arg(PanelParts::surface(m_dark).name(), PanelParts::neutralBorder(m_dark).name()));
  m_outer = new QVBoxLayout(this);
  m_outer->setContentsMargins(16, 14, 16, 14);
  // The cheques feature decides whether "Cheque" is offered, so a switch of it has to redraw the
  // method list.
  m_features = container.listen(featureProvider(QStringLiteral("cheques")), [this] { scheduleRebuild(); });
  // Called directly, since no control exists yet that could be in the middle of sending a signal.
  rebuild();
}

PaymentInfoCard::~PaymentInfoCard() = default;

// The values are replaced at once but the controls follow later, so between the two an accessor
// can still return a control showing the old state.
void PaymentInfoCard::setValues(const PaymentInfoValues& values) {
  m_values = values;
  scheduleRebuild();
}

void PaymentInfoCard::scheduleRebuild() {
  // A control may be the sender of the change that asks for this: the content
  // is replaced once the event has been handled.
  if (m_rebuildPending) return;
  // Several requests within one event end in a single rebuild, which reads whatever m_values holds
  // by then.
  m_rebuildPending = true;
  // Using the card as the timer's context drops the call if the card is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before rebuilding, so that a request made during the rebuild queues another one
    // instead of being lost.
    m_rebuildPending = false;
    rebuild();
  });
}

// Leaves out "Cheque" while its feature is off, unless the invoice already uses it. A current
// method that is not in the fixed list is appended, so the drop-down has an entry to show: with
// cheques off and a method "Wire", the result is the other eight methods followed by "Wire".
QStringList PaymentInfoCard::offeredMethods() const {
  const bool cheques = m_container.read(featureProvider(QStringLiteral("cheques")));
  const QString current = m_values.paymentMethod.isEmpty() ? QStringLiteral("Cash") : m_values.paymentMethod;
  QStringList out;
  for (const QString& m : kMethods) {
    if (m == QLatin1String("Cheque") && !cheques && current != m) continue;
    out << m;
  }
  if (!out.contains(current)) out << current;
  return out;
}

// Choosing "Cheque" for a customer with bounced cheques first goes through a warning. That waits
// for the user, so it runs as a detached task and this slot returns at once; other choices are
// reported directly.
void PaymentInfoCard::handleMethodChange(const QString& method) {
  if (method == QLatin1String("Cheque") && m_values.bouncedCheques > 0) {
    runDetached(warnThenChoose(QPointer<PaymentInfoCard>(this), method), "PaymentInfoCard.chequeWarning");
    return;
  }
  if (m_actions.onMethod) m_actions.onMethod(method);
}

// Takes a QPointer because the card can be destroyed while the dialog is open; it has to be tested
// again after the wait before it is used.
QCoro::Task<> PaymentInfoCard::warnThenChoose(QPointer<PaymentInfoCard> self, QString method) {
  if (!self) co_return;
  // The callback is copied out of the card, so proceeding does not need the card to exist still.
  std::function<void(const QString&)> choose = self->m_actions.onMethod;
  std::function<void()> proceed = [choose, method] {
    if (choose) choose(method);
  };
  QCoro::Task<bool> dialog = ChequeBounceWarningDialog::show(self, self->m_values.customerName,
                                                             self->m_values.bouncedCheques, std::move(proceed));
  const bool went = co_await std::move(dialog);
  // "Cancel": the list goes back to the method that stays.
  if (self && !went) self->scheduleRebuild();
}

// Shows one of four results: a progress ring while loading, nothing on an error, a note when there
// are no accounts, or the account list. The value is read after loading and error have been ruled
// out.
void PaymentInfoCard::addBankSection(QVBoxLayout* col) {
  // The section is built anew on each rebuild, so the check keeps one running subscription instead
  // of making another every time.
  if (!m_banks.isActive()) m_banks = m_container.listen(activeBankAccountsProvider, [this] { scheduleRebuild(); });
  const auto& state = m_container.read(activeBankAccountsProvider).state();
  if (state.isLoading()) {
    col->addWidget(paymentInfoCardCaption(QStringLiteral("Deposit Bank Account"), m_dark, m_content));
    col->addWidget(new ProgressRing(QStringLiteral("Loading bank accounts"), 20, Tokens::light().brand, m_content), 0,
                   Qt::AlignLeft);
    return;
  }
  if (state.hasError()) return;
  const QList<BankAccountModel>& accounts = state.value();
  if (accounts.isEmpty()) {
    col->addWidget(paymentInfoCardCaption(QStringLiteral("Deposit Bank Account"), m_dark, m_content));
    m_bankState = PanelParts::label(QStringLiteral("No bank accounts configured."),
                                    AppTextStyles::bodySmall(m_dark, true), m_content);
    col->addWidget(m_bankState);
    return;
  }
  QStringList texts;
  QStringList ids;
  // Both lists are filled in step, because an entry's position ties its text to its id.
  for (const BankAccountModel& a : accounts) {
    texts << a.bankName + QStringLiteral(" - ") + a.accountName + QStringLiteral(" (") + a.accountNumber +
                 QStringLiteral(")");
    ids << a.id;
  }
  // With accounts A and B, a recorded B is shown as it is. An empty or no longer listed id shows A
  // and sets off the report below.
  const QString chosen = m_values.bankAccountId.value_or(QString());
  const bool known = ids.contains(chosen);
  m_bank = InvoicePaymentInputs::labelledDropdown(texts, ids, known ? chosen : ids.first(),
                                                  QStringLiteral("Deposit Bank Account"), m_dark, col, m_content);
  // The activated signal comes from a user's choice and not from setting the index in code, so
  // filling the list reports nothing.
  connect(m_bank, &QComboBox::activated, this, [this](int i) {
    if (m_actions.onBankAccount) m_actions.onBankAccount(m_bank->itemData(i).toString());
  });
  // The account shown is the one recorded: showing the first account reports it.
  if (!known && m_actions.onBankAccount) {
    const QString first = ids.first();
    // Deferred so that the owner's reaction does not run in the middle of rebuild. As long as the
    // values passed in hold no listed account, a rebuild that gets this far reports the first one
    // again.
    QTimer::singleShot(0, this, [this, first] {
      if (m_actions.onBankAccount) m_actions.onBankAccount(first);
    });
  }
}

// Builds the content from m_values from top to bottom. Deleting the old content destroys its
// controls immediately, so this must not run from a signal of one of them; scheduleRebuild exists
// for that.
void PaymentInfoCard::rebuild() {
  delete m_content;
  // These pointed into the content just deleted. A control that the current status and method do
  // not call for stays null, so users of these pointers must expect that.
  m_bank = nullptr;
  m_bankState = nullptr;
  m_till = m_safe = nullptr;
  m_chequeNumber = nullptr;
  m_pickChequeDate = nullptr;
  m_chequeStatus = nullptr;
  m_viewCheque = nullptr;
  m_method = nullptr;
  m_setPaid = m_resetPaid = nullptr;
  m_content = new QWidget(this);
  m_outer->addWidget(m_content);
  auto* col = new QVBoxLayout(m_content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  const QString status = readStatus(m_values.paymentStatus);
  QStringList statusTexts{QStringLiteral("Unpaid"), QStringLiteral("Paid")};
  QStringList statusValues{QStringLiteral("unpaid"), QStringLiteral("paid")};
  // Part payment is listed when the invoice already has that status and is otherwise not on offer.
  if (status == QLatin1String("partially_paid")) {
    statusTexts << QStringLiteral("Partially Paid (Existing)");
    statusValues << QStringLiteral("partially_paid");
  }
  m_status = InvoicePaymentInputs::labelledDropdown(statusTexts, statusValues, status, QStringLiteral("Payment Status"),
                                                    m_dark, col, m_content);
  connect(m_status, &QComboBox::activated, this, [this](int i) {
    if (m_actions.onStatus) m_actions.onStatus(m_status->itemData(i).toString());
  });
  // An unpaid invoice has no method, date or cheque to enter. Giving up the bank subscription here
  // stops account changes from redrawing a card that does not show them.
  if (status == QLatin1String("unpaid")) {
    m_banks.reset();
    return;
  }

  // An empty method counts as cash, the same reading as in offeredMethods; the two must agree for
  // the shown method to be in the list.
  const QString method = m_values.paymentMethod.isEmpty() ? QStringLiteral("Cash") : m_values.paymentMethod;
  const QStringList methods = offeredMethods();
  m_method = InvoicePaymentInputs::labelledDropdown(methods, methods, method, QStringLiteral("Payment Method"), m_dark,
                                                    col, m_content);
  connect(m_method, &QComboBox::activated, this,
          [this](int i) { handleMethodChange(m_method->itemData(i).toString()); });

  if (paymentInfoCardIsCash(method)) {
    col->addWidget(paymentInfoCardCaption(QStringLiteral("Cash Source / Vault"), m_dark, m_content));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const auto segment = [this](const QString& text, LineIcon icon, bool selected, const QColor& color) {
      auto* b = new QPushButton(text, m_content);
      b->setIcon(LineIcons::icon(icon, selected ? ThemeColors::kOnAccent : PanelParts::mutedText(m_dark), 16));
      b->setMinimumHeight(40);
      b->setCursor(Qt::PointingHandCursor);
      b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                      " border-radius: 10px; font-weight: 600; padding: 6px 10px; }"
                                      "QPushButton:focus { border: 2px solid %4; }")
                           .arg(selected ? color.name() : PanelParts::fieldFill(m_dark).name(),
                                selected ? QStringLiteral("white") : PanelParts::strongText(m_dark).name(),
                                selected ? color.name() : PanelParts::neutralBorder(m_dark).name(),
                                Tokens::light().brand.name()));
      // The selected segment differs by colour alone, so the choice is also put into words for
      // screen readers.
      b->setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
      return b;
    };
    // Each source is tested by itself: a text that is neither SAFE nor TILL leaves both segments
    // unselected.
    const bool safe = m_values.cashSource.compare(QStringLiteral("SAFE"), Qt::CaseInsensitive) == 0;
    const bool till = m_values.cashSource.compare(QStringLiteral("TILL"), Qt::CaseInsensitive) == 0;
    m_till = segment(QStringLiteral("Cash Drawer"), LineIcon::archive, till, Tokens::light().brand);
    m_safe = segment(QStringLiteral("Cash Safe (Vault)"), LineIcon::building, safe, Tokens::light().warning);
    row->addWidget(m_till, 1);
    row->addWidget(m_safe, 1);
    col->addLayout(row);
    connect(m_till, &QPushButton::clicked, this, [this] {
      if (m_actions.onCashSource) m_actions.onCashSource(QStringLiteral("TILL"));
    });
    connect(m_safe, &QPushButton::clicked, this, [this] {
      if (m_actions.onCashSource) m_actions.onCashSource(QStringLiteral("SAFE"));
    });
  }
  if (paymentInfoCardIsBank(method)) {
    addBankSection(col);
  } else {
    // The reset also makes isActive false, which lets addBankSection subscribe afresh when a bank
    // method comes back.
    m_banks.reset();
  }

  col->addWidget(paymentInfoCardCaption(QStringLiteral("Paid Date & Time"), m_dark, m_content));
  auto* paidRow = new QHBoxLayout;
  QLabel* paidText = nullptr;
  if (m_values.paidDate) {
    paidText = PanelParts::label(DocumentDates::dayAndTime(*m_values.paidDate),
                                 AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(Tokens::light().brand),
                                 m_content);
  } else {
    paidText = PanelParts::label(QStringLiteral("Current Date & Time (Now)"), AppTextStyles::bodyMedium(m_dark, true),
                                 m_content);
  }
  paidRow->addWidget(paidText, 1);
  // "Reset" appears just when there is a chosen date to clear; without one the text stands for the
  // current time.
  if (m_values.paidDate) {
    m_resetPaid = PanelParts::textButton(QStringLiteral("Reset"), TextColors::error(m_dark), m_content);
    m_resetPaid->setAccessibleName(QStringLiteral("Reset paid date"));
    paidRow->addWidget(m_resetPaid);
    connect(m_resetPaid, &QPushButton::clicked, this, [this] {
      if (m_actions.onResetPaidDate) m_actions.onResetPaidDate();
    });
  }
  m_setPaid = PanelParts::textButton(m_values.paidDate ? QStringLiteral("Change") : QStringLiteral("Set Custom"),
                                     Tokens::light().brand, m_content);
  // Built from the visible text, giving "Change paid date" or "Set Custom paid date", which tells
  // this button apart from others with a similar caption.
  m_setPaid->setAccessibleName(m_setPaid->text() + QStringLiteral(" paid date"));
  paidRow->addWidget(m_setPaid);
  connect(m_setPaid, &QPushButton::clicked, this, [this] {
    if (m_actions.onPickPaidDate) m_actions.onPickPaidDate();
  });
  col->addLayout(paidRow);

  if (!paymentInfoCardIsCheque(method)) return;
  // A non-empty invoice id locks the cheque here: the number becomes read-only, the date loses its
  // button and the status is a pill instead of a list.
  const bool existing = m_values.invoiceId && !m_values.invoiceId->isEmpty();
  col->addWidget(paymentInfoCardCaption(QStringLiteral("Cheque Number"), m_dark, m_content));
  m_chequeNumber = new QLineEdit(m_values.chequeNumber, m_content);
  m_chequeNumber->setObjectName(QStringLiteral("chequeNumberField"));
  m_chequeNumber->setPlaceholderText(QStringLiteral("e.g. 123456"));
  m_chequeNumber->setAccessibleName(QStringLiteral("Cheque Number"));
  m_chequeNumber->setMinimumHeight(42);
  m_chequeNumber->setReadOnly(existing);
  m_chequeNumber->setStyleSheet(PanelParts::inputStyle(m_dark));
  col->addWidget(m_chequeNumber);
  connect(m_chequeNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The typed text is kept here as well, because a rebuild fills the field from m_values and
    // would otherwise bring back the earlier number.
    m_values.chequeNumber = text;
    if (m_actions.onChequeNumber) m_actions.onChequeNumber(text);
  });
  col->addWidget(paymentInfoCardCaption(QStringLiteral("Cheque Date"), m_dark, m_content));
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(
      m_values.chequeDate
          ? PanelParts::label(m_values.chequeDate->toString(QStringLiteral("yyyy-MM-dd")),
                              AppTextStyles::bodyMedium(m_dark).withWeight(700).withColor(Tokens::light().brand),
                              m_content)
          : PanelParts::label(QStringLiteral("Select Date"), AppTextStyles::bodyMedium(m_dark, true), m_content),
      1);
  if (!existing) {
    m_pickChequeDate = PanelParts::textButton(QStringLiteral("Pick Date"), Tokens::light().brand, m_content);
    m_pickChequeDate->setIcon(LineIcons::icon(LineIcon::calendar, Tokens::light().brand, 16));
    dateRow->addWidget(m_pickChequeDate);
    connect(m_pickChequeDate, &QPushButton::clicked, this, [this] {
      if (m_actions.onPickChequeDate) m_actions.onPickChequeDate();
    });
  }
  col->addLayout(dateRow);
  const QString chequeStatus = readChequeStatus(m_values.chequeStatus);
  if (existing) {
    auto* heading = new QHBoxLayout;
    heading->addWidget(paymentInfoCardCaption(QStringLiteral("Cheque Status"), m_dark, m_content), 1);
    // The button is missing while no cheque has been found, and the heading then stands alone.
    if (QPushButton* view = viewChequeButton(*m_values.invoiceId)) heading->addWidget(view);
    col->addLayout(heading);
    col->addWidget(ChequeStatusPill::make(chequeStatus, m_content), 0, Qt::AlignLeft);
  } else {
    m_chequeStatus = InvoicePaymentInputs::labelledDropdown(InvoicePaymentInputs::chequeStatusChoices(), chequeStatus,
                                                            QStringLiteral("Cheque Status"), m_dark, col, m_content);
    connect(m_chequeStatus, &QComboBox::activated, this, [this](int i) {
      if (m_actions.onChequeStatus) m_actions.onChequeStatus(m_chequeStatus->itemData(i).toString());
    });
  }
}

namespace {

// The id is passed by value so that it lives as long as the task. The card is used just to find
// the router, before the wait, and does nothing if it or the router is gone.
QCoro::Task<> paymentInfoCardOpenCheque(QPointer<PaymentInfoCard> self, QString chequeId) {
  AppRouter* router = self ? AppRouter::of(self) : nullptr;
  if (!router) co_return;
  QCoro::Task<std::any> page = router->push(QStringLiteral("/cheques/") + chequeId);
  (void)co_await std::move(page);
}

}  // namespace

// Returns null until the invoice's cheque is loaded, and also when there is none. The subscription
// asks for a rebuild when the lookup changes, and that rebuild calls this again and can then add
// the button.
QPushButton* PaymentInfoCard::viewChequeButton(const QString& invoiceId) {
  // Subscribes again for a different invoice or when nothing is active; otherwise the rebuilds set
  // off by this very subscription would renew it each time.
  if (m_chequeFor != invoiceId || !m_cheque.isActive()) {
    m_chequeFor = invoiceId;
    m_cheque = m_container.listen(chequeByInvoiceProvider(invoiceId), [this] { scheduleRebuild(); });
  }
  const auto& found = m_container.read(chequeByInvoiceProvider(invoiceId)).state();
  if (!found.hasValue() || !found.value()) return nullptr;
  // Copied because the click comes later, when the provider's state may have changed.
  const QString chequeId = found.value()->id;
  m_viewCheque = PanelParts::textButton(QStringLiteral("View Cheque Details"), Tokens::light().brand, m_content);
  m_viewCheque->setObjectName(QStringLiteral("viewChequeDetails"));
  m_viewCheque->setIcon(LineIcons::icon(LineIcon::chevronRight, Tokens::light().brand, 16));
  // Right-to-left layout puts the chevron after the text instead of before it.
  m_viewCheque->setLayoutDirection(Qt::RightToLeft);
  connect(m_viewCheque, &QPushButton::clicked, this, [this, chequeId] {
    runDetached(paymentInfoCardOpenCheque(QPointer<PaymentInfoCard>(this), chequeId), "InvoiceForm.viewCheque");
  });
  return m_viewCheque;
}
