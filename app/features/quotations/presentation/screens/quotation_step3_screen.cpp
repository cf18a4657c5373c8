/*
 * Shows one quotation as a document and stores it on request. The page's m_record feeds both the
 * view and the save: saveTask sends it through the quotation notifier, as an edit when it has an
 * id and as an addition otherwise. The outcome goes to storeEnded, and a successful addition is
 * then linked to the appointment and the booking it was made from. The page can be closed while a
 * request runs, so the save holds it only through a QPointer.
 */
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/quotations/domain/repositories/quotation_repository.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"

namespace {

// The appointment's link, then the booking's; a failure of either is only
// logged and stops neither.
QCoro::Task<> quotationStep3Links(ProviderContainer& container, QString appointmentId, QString bookingId,
                                  QString recordId) {
  // The container is held by reference and must outlive this detached task; the ids are the task's
  // own copies.
  co_await linkAppointmentNow(container, appointmentId, AppointmentLink::quotation, recordId);
  co_await linkBookingNow(container, bookingId, BookingLink::quotation, recordId);
}

}  // namespace

// The base class is built first, so it reads inputs and inputs.quotation before they are moved
// into m_inputs.
QuotationStep3Screen::QuotationStep3Screen(ProviderContainer& container, AppRouter& router,
                                           QuotationPreviewInputs inputs, QWidget* parent)
    : QuotationPreviewBase(container, router, documentKindSpec(DocumentKind::quotation), inputs, inputs.quotation,
                           parent),
      m_inputs(std::move(inputs)) {
  connect(this, &DocumentPreviewScreen::documentSaved, this, &QuotationStep3Screen::quotationSaved);
  start(quotationProvider);
}

QuotationStep3Screen::~QuotationStep3Screen() = default;

BillToDetails QuotationStep3Screen::shownCustomer() const { return getCustomerDetails(m_record); }

DocumentView QuotationStep3Screen::view() const {
  const QuotationModel& q = m_record;
  DocumentView v = DocumentViews::priced(q);
  v.number = q.quotationNumber;
  v.issueDate = q.issueDate;
  v.secondDate = q.expiryDate;
  v.terms = q.terms;
  return v;
}

QCoro::Task<> QuotationStep3Screen::saveDocument() { return saveTask(QPointer<QuotationStep3Screen>(this)); }

QCoro::Task<> QuotationStep3Screen::saveTask(QPointer<QuotationStep3Screen> self) {
  if (!self || self->isSaved()) co_return;
  // The record, the two ids and the notifier are taken before the first wait, so the request does
  // not depend on the page staying alive.
  const QuotationModel input = self->m_record;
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
      QCoro::Task<std::optional<QuotationModel>> request = notifier->addQuotation(QuotationValues(input));
      stored = co_await std::move(request);
    }
    // The page may have been destroyed during the request, so it must be checked again before it
    // is touched.
    if (!self) co_return;
    const QuotationState& s = notifier->state();
    // A new quotation made from an appointment or a booking is written back
    // into it, the appointment first.
    if (self->storeEnded(edit, s.status == QuotationStatus::error, s.errorMessage.value_or(QString()), stored) &&
        !edit) {
      // Not awaited, so the page leaves its saving state without waiting for the links. A missing
      // id is passed on as an empty string.
      runDetached(quotationStep3Links(self->m_container, appointmentId.value_or(QString()),
                                      bookingId.value_or(QString()), stored->id),
                  "QuotationStep3.links");
    }
  } catch (const std::exception& e) {
    if (self) AppToast::showError(ErrorText::userMessage(e));
  }
  if (!self) co_return;
  // Reached after a stored quotation and after a caught error alike.
  self->setSaving(false);
  self->rebuild();
}
