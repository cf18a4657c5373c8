#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "shared/models/document_pricing.h"

namespace {

// The appointment's link, then the booking's; a failure of either is only
// logged and stops neither.
QCoro::Task<> quotationStep3Links(ProviderContainer& container, QString appointmentId, QString bookingId,
                                  QString recordId) {
  co_await linkAppointmentNow(container, appointmentId, AppointmentLink::quotation, recordId);
  co_await linkBookingNow(container, bookingId, BookingLink::quotation, recordId);
}

QuotationValues quotationPreviewValuesOf(const QuotationModel& q) {
  QuotationValues v;
  v.customerId = q.customerId;
  v.issueDate = q.issueDate;
  v.expiryDate = q.expiryDate;
  copyDocumentPricing(q, v);
  v.serviceCharge = q.serviceCharge;
  v.notes = q.notes;
  v.terms = q.terms;
  v.repairId = q.repairId;
  return v;
}

}  // namespace

QuotationStep3Screen::QuotationStep3Screen(ProviderContainer& container, AppRouter& router,
                                           QuotationPreviewInputs inputs, QWidget* parent)
    : DocumentPreviewScreen(
          container, router, documentKindSpec(DocumentKind::quotation),
          DocumentPreviewOptions{inputs.onDone, inputs.statusPanel, nullptr, inputs.showDocumentActions,
                                 inputs.onConvertToInvoice, inputs.onDelete},
          !inputs.onDone, parent),
      m_inputs(std::move(inputs)) {
  if (!m_inputs.quotation.id.isEmpty()) m_savedQuotation = m_inputs.quotation;
  connect(this, &DocumentPreviewScreen::documentSaved, this, &QuotationStep3Screen::quotationSaved);
  QPointer<QuotationStep3Screen> self(this);
  const QuotationModel start = m_inputs.quotation;
  m_share = std::make_unique<QuotationShareHelper>(
      container, [self] { return self && self->isSaved(); },
      [self, start]() -> std::pair<QuotationModel, BillToDetails> {
        const QuotationModel working = self && self->m_savedQuotation ? *self->m_savedQuotation : start;
        return {working, self ? self->getCustomerDetails(working) : BillToDetails{}};
      },
      loadingDialog(), this);
  // The list holder the save goes through lives while the page shows.
  m_list = container.listen(quotationProvider, [] {});
  finishBuild();
}

QuotationStep3Screen::~QuotationStep3Screen() = default;

void QuotationStep3Screen::setQuotation(const QuotationModel& quotation) {
  m_inputs.quotation = quotation;
  if (!isSaved()) m_savedQuotation = quotation.id.isEmpty() ? std::nullopt : std::optional<QuotationModel>(quotation);
  rebuild();
}

BillToDetails QuotationStep3Screen::getCustomerDetails(const QuotationModel& q) const {
  // A saved copy that came back without the customer object takes the input's.
  return customerDetails(q.customer, q.customerId, m_inputs.quotation.customer, m_inputs.quotation.customerId);
}

BillToDetails QuotationStep3Screen::shownCustomer() const { return getCustomerDetails(m_inputs.quotation); }

DocumentView QuotationStep3Screen::view() const {
  const QuotationModel& q = m_inputs.quotation;
  DocumentView v = DocumentViews::priced(q);
  v.number = q.quotationNumber;
  v.issueDate = q.issueDate;
  v.secondDate = q.expiryDate;
  v.terms = q.terms;
  return v;
}

void QuotationStep3Screen::showShareActions() { m_share->showActionsBottomSheet(); }

QCoro::Task<> QuotationStep3Screen::saveDocument() { return saveTask(QPointer<QuotationStep3Screen>(this)); }

QCoro::Task<> QuotationStep3Screen::saveTask(QPointer<QuotationStep3Screen> self) {
  if (!self || self->isSaved()) co_return;
  const QuotationModel input = self->m_inputs.quotation;
  // The form refuses to go on without a client; a draft without one never
  // reaches the back end.
  if (!input.customerId || input.customerId->isEmpty()) {
    AppToast::showError(QStringLiteral("Please select a client before saving the quotation."));
    co_return;
  }
  self->setSaving(true);
  const bool edit = !input.id.isEmpty();
  const std::optional<QString> appointmentId = self->m_inputs.appointmentId;
  const std::optional<QString> bookingId = self->m_inputs.bookingId;
  const std::shared_ptr<QuotationNotifier> notifier = self->m_container.readShared(quotationProvider);
  try {
    std::optional<QuotationModel> stored;
    if (edit) {
      QCoro::Task<std::optional<QuotationModel>> request =
          notifier->editQuotation(input.id, QuotationRepository::editBody(input));
      stored = co_await std::move(request);
    } else {
      QCoro::Task<std::optional<QuotationModel>> request = notifier->addQuotation(quotationPreviewValuesOf(input));
      stored = co_await std::move(request);
    }
    if (!self) co_return;
    if (notifier->state().status == QuotationStatus::error || !stored) {
      const QString message = notifier->state().errorMessage.value_or(QString());
      AppToast::showError(message.isEmpty() ? QStringLiteral("Failed to save") : message);
    } else {
      self->m_savedQuotation = stored;
      self->documentStored();
      AppToast::showSuccess(edit ? QStringLiteral("Quotation updated successfully!")
                                 : QStringLiteral("Quotation saved successfully!"));
      // A new quotation made from an appointment or a booking is written back
      // into it, the appointment first.
      if (!edit) {
        runDetached(quotationStep3Links(self->m_container, appointmentId.value_or(QString()),
                                        bookingId.value_or(QString()), stored->id),
                    "QuotationStep3.links");
      }
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  self->setSaving(false);
  self->rebuild();
}
