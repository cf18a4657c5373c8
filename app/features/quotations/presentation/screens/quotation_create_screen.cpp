/*
 * Runs the create and edit flow of a quotation on top of the document form flow. The constructor
 * turns an optional quotation into the form's start values and builds the form page. When the form
 * hands its values over, showPreview() builds a quotation from them and shows it in a preview that
 * is created once and then reused.
 */
#include "features/quotations/presentation/screens/quotation_create_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/quotations/presentation/screens/quotation_step3_screen.h"

#include "core/services/time_sync_service.h"

#include <QStackedWidget>

// Two separate flags go to the base: whether a quotation was given, and whether it has an id. A
// draft with an empty id gives true and false. The base reads the quotation before m_quotation
// takes it by move, an order fixed by the language.
QuotationCreateScreen::QuotationCreateScreen(ProviderContainer& container, AppRouter& router,
                                             std::optional<QuotationModel> quotation, std::optional<QString> customerId,
                                             std::optional<QString> appointmentId, std::optional<QString> bookingId,
                                             QWidget* parent)
    // A draft made elsewhere (no id yet) is still a new quotation.
    : DocumentFormFlow(container, router, documentKindSpec(DocumentKind::quotation), quotation.has_value(),
                       quotation && !quotation->id.isEmpty(), std::move(customerId), std::move(appointmentId),
                       std::move(bookingId), parent),
      m_quotation(std::move(quotation)) {
  DocumentFormStart start = formStart(m_quotation ? std::optional(draftOf(*m_quotation)) : std::nullopt,
                                      m_quotation ? std::optional(m_quotation->id) : std::nullopt);
  // Only a form without a quotation gets the default expiry, 30 days from the synchronized local
  // time; a given quotation keeps its own.
  if (!m_quotation) start.draft.expiryDate = TimeSyncService::instance().nowLocal().addDays(30);
  finishBuild(DocumentFormPage::plain(container, documentKindSpec(DocumentKind::quotation), std::move(start),
                                      customerSink(), handOverSink(), pager()));
}

QuotationCreateScreen::~QuotationCreateScreen() = default;

DocumentDraft QuotationCreateScreen::draftOf(const QuotationModel& q) {
  // The shared draft is taken first, then expiry and terms are set from the quotation; absent
  // terms become empty text.
  DocumentDraft d = DocumentDrafts::draftOf(q);
  d.expiryDate = q.expiryDate;
  d.terms = q.terms.value_or(QString());
  return d;
}

QuotationStep2Screen* QuotationCreateScreen::formPage() const { return form(); }

DocumentPreviewScreen* QuotationCreateScreen::showPreview(const DocumentDraft& values) {
  // Built anew at each hand-over from the original quotation, not from the previous draft, so
  // earlier previews leave no trace in it.
  m_draft = QuotationDraftBuilder::build(values, m_quotation, serviceChargeModuleOn(), chargeRates());
  // A second hand-over updates the existing page; appointment, booking and onDone stay as first
  // given.
  if (m_preview) {
    m_preview->setQuotation(*m_draft);
    return m_preview;
  }
  QuotationPreviewInputs in;
  in.quotation = *m_draft;
  in.appointmentId = appointmentId();
  in.bookingId = bookingId();
  in.onDone = [this] { exit(); };
  m_preview = new QuotationStep3Screen(m_container, m_router, std::move(in), pager());
  return m_preview;
}

QCoro::Task<std::optional<DocumentLineSource>> QuotationCreateScreen::bookingSource(QString bookingId) {
  QCoro::Task<BookingBilling> load = loadBookingBilling(m_container, std::move(bookingId), false);
  co_return lineSourceOf(co_await std::move(load));
}
