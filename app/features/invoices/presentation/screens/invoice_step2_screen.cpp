/*
 * Supplies the payment part of an invoice form on top of a shared document form page. The
 * constructor copies payment values from the starting draft into fields, and the payment card
 * reports edits through callbacks that write those fields. The fields are the single source:
 * refreshPayment pushes them all to the card, and fillHandOver copies them into the outgoing
 * draft. Cheque details are demanded and handed over only when chequeRuleApplies holds, so both
 * steps follow the same condition.
 */
#include "features/invoices/presentation/screens/invoice_step2_screen.h"

#include "features/invoices/presentation/widgets/invoice_step2_screen/payment_info_card.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_calendar_dialog.h"
#include "shared/widgets/document_date_cards.h"

#include <QVBoxLayout>

namespace {

// Exact, case-sensitive match, so "Paid" does not count; both spellings of a part payment do.
bool invoiceFormPaidOrPartial(const QString& status) {
  return status == QLatin1String("paid") || status == QLatin1String("partial") ||
         status == QLatin1String("partially_paid");
}

}  // namespace

InvoiceStep2Screen::InvoiceStep2Screen(ProviderContainer& container, InvoiceFormInputs inputs,
                                       OnCustomerChanged onCustomerChanged, OnHandOver onHandOver, QWidget* parent)
    : DocumentFormPage(container, documentKindSpec(DocumentKind::invoice), std::move(inputs),
                       std::move(onCustomerChanged), std::move(onHandOver), parent) {
  const DocumentDraft& in = start().draft;
  m_paymentStatus = in.paymentStatus;
  m_paymentMethod = in.paymentMethod.isEmpty() ? QStringLiteral("Cash") : in.paymentMethod;
  // An absent and an empty cash source both fall back to TILL, whereas the cheque status below
  // falls back only when absent.
  m_cashSource = in.cashSource && !in.cashSource->isEmpty() ? *in.cashSource : QStringLiteral("TILL");
  m_bankAccountId = in.bankAccountId;
  m_chequeNumber = in.chequeNumber.value_or(QString());
  m_chequeDate = in.chequeDate;
  m_chequeStatus = in.chequeStatus.value_or(QStringLiteral("PENDING"));
  m_paidDate = in.paidAt;
  // Runs last because the fields must hold the draft's values before the page is finished around
  // the payment section.
  finishBuild(buildPayment());
}

InvoiceStep2Screen::~InvoiceStep2Screen() = default;

QWidget* InvoiceStep2Screen::buildPayment() {
  QVBoxLayout* column = nullptr;
  QWidget* section = DocumentFormPage::section(QStringLiteral("Payment Information"), &column);
  PaymentInfoActions actions;
  // Makes a callback that stores its value in the given field. The inner lambda captures the
  // member pointer and the flag by value, since it outlives this function's locals.
  const auto andRefresh = [this](QString InvoiceStep2Screen::*field, bool announce) {
    return [this, field, announce](const QString& value) {
      this->*field = value;
      refreshPayment();
      if (announce) changed();
    };
  };
  actions.onStatus = andRefresh(&InvoiceStep2Screen::m_paymentStatus, true);
  actions.onMethod = andRefresh(&InvoiceStep2Screen::m_paymentMethod, true);
  actions.onCashSource = andRefresh(&InvoiceStep2Screen::m_cashSource, true);
  actions.onChequeStatus = andRefresh(&InvoiceStep2Screen::m_chequeStatus, false);
  actions.onBankAccount = [this](const QString& id) {
    m_bankAccountId = id;
    refreshPayment();
  };
  // The text is not pushed back through refreshPayment, as it has just come from the card.
  actions.onChequeNumber = [this](const QString& text) {
    m_chequeNumber = text;
    changed();
  };
  actions.onPickChequeDate = [this] {
    runDetached(pickChequeDate(QPointer<InvoiceStep2Screen>(this)), "InvoiceForm.chequeDate");
  };
  actions.onPickPaidDate = [this] {
    runDetached(pickPaidDate(QPointer<InvoiceStep2Screen>(this)), "InvoiceForm.paidDate");
  };
  actions.onResetPaidDate = [this] {
    m_paidDate.reset();
    refreshPayment();
  };
  m_payment = new PaymentInfoCard(m_container, std::move(actions), section);
  column->addWidget(m_payment);
  return section;
}

void InvoiceStep2Screen::customerChanged() { refreshPayment(); }

// Sends the card a complete snapshot on every call, including the customer's name and bounced
// cheque count (empty and 0 with no customer). The guard covers calls that arrive before the page
// is built, when m_payment may still be null.
void InvoiceStep2Screen::refreshPayment() {
  if (!isBuilt()) return;
  PaymentInfoValues v;
  v.paymentStatus = m_paymentStatus;
  v.paymentMethod = m_paymentMethod;
  v.cashSource = m_cashSource;
  v.bankAccountId = m_bankAccountId;
  v.chequeNumber = m_chequeNumber;
  v.chequeDate = m_chequeDate;
  v.chequeStatus = m_chequeStatus;
  v.paidDate = m_paidDate;
  v.invoiceId = start().documentId;
  const std::optional<CustomerModel>& customer = selectedCustomer();
  v.bouncedCheques = customer ? customer->bouncedChequeCount : 0;
  v.customerName = customer ? customer->customerName : QString();
  m_payment->setValues(v);
}

void InvoiceStep2Screen::setChequeDate(std::optional<QDateTime> date) {
  m_chequeDate = std::move(date);
  refreshPayment();
}

QStringList InvoiceStep2Screen::kindSignature() const { return {m_paymentStatus, m_paymentMethod, m_chequeNumber}; }

// The method is compared trimmed and in lower case: " Cheque " with status "partial" applies,
// while "cheque" with status "unpaid" does not.
bool InvoiceStep2Screen::chequeRuleApplies() const {
  return invoiceFormPaidOrPartial(m_paymentStatus) && m_paymentMethod.trimmed().toLower() == QLatin1String("cheque");
}

void InvoiceStep2Screen::fillHandOver(DocumentDraft& v) const {
  v.paymentStatus = m_paymentStatus;
  // Without a payment the method goes out empty, though the field keeps the choice in case the
  // status changes back.
  v.paymentMethod = invoiceFormPaidOrPartial(m_paymentStatus) ? m_paymentMethod : QString();
  v.cashSource = m_cashSource;
  v.bankAccountId = m_bankAccountId;
  // When the rule does not apply, the draft's cheque fields stay as they were passed in.
  if (chequeRuleApplies()) {
    v.chequeNumber = m_chequeNumber.trimmed();
    v.chequeDate = m_chequeDate;
    v.chequeStatus = m_chequeStatus;
  }
  v.paidAt = m_paidDate;
}

// Checks the number before the date and stops at the first gap, so one warning shows at a time. A
// number made only of spaces counts as empty, matching the trimming in fillHandOver.
bool InvoiceStep2Screen::kindReady() const {
  if (!chequeRuleApplies()) return true;
  if (m_chequeNumber.trimmed().isEmpty()) {
    AppToast::showWarning(QStringLiteral("Please enter a cheque number"));
    return false;
  }
  if (!m_chequeDate) {
    AppToast::showWarning(QStringLiteral("Please select a cheque date"));
    return false;
  }
  return true;
}

QCoro::Task<> InvoiceStep2Screen::pickPaidDate(QPointer<InvoiceStep2Screen> self) {
  if (!self) co_return;
  const QDateTime start = self->m_paidDate ? *self->m_paidDate : TimeSyncService::instance().now();
  QCoro::Task<std::optional<QDateTime>> pick = DocumentDates::pickDayAndTime(self.data(), start);
  const std::optional<QDateTime> chosen = co_await std::move(pick);
  // The page may have been destroyed while the dialog was open, so the pointer is tested again; a
  // cancelled dialog leaves the old date in place.
  if (!self || !chosen) co_return;
  self->m_paidDate = chosen;
  self->refreshPayment();
  self->changed();
}

QCoro::Task<> InvoiceStep2Screen::pickChequeDate(QPointer<InvoiceStep2Screen> self) {
  if (!self) co_return;
  const QDateTime start = self->m_chequeDate ? *self->m_chequeDate : TimeSyncService::instance().nowLocal();
  // The calendar works on ranges, so a single day is passed as one with equal ends.
  std::optional<DateTimeRange> initial = DateTimeRange{start, start};
  QCoro::Task<std::optional<DateTimeRange>> calendar =
      AppCalendarDialog::pick(self, initial, QDate(2000, 1, 1), QDate(2100, 1, 1), false);
  const std::optional<DateTimeRange> day = co_await std::move(calendar);
  if (!self || !day) co_return;
  // Only the start day is kept, at local midnight: 14 March at 15:30 is stored as 14 March 00:00.
  self->setChequeDate(QDateTime(day->start.date(), QTime(0, 0)));
  self->changed();
}
