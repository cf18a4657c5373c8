/*
 * Runs the form flow for a new or edited invoice and turns the collected draft into the record the
 * preview shows. The constructor converts a given invoice into start values, makes the form page
 * from them and passes that page to finishBuild. Each time the form hands over its values,
 * showPreview builds the record afresh and shows it on the preview page.
 */
#include "features/invoices/presentation/screens/invoice_create_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/screens/invoice_step3_screen.h"

#include <QStackedWidget>

InvoiceCreateScreen::InvoiceCreateScreen(ProviderContainer& container, AppRouter& router,
                                         std::optional<InvoiceModel> invoice, std::optional<QString> customerId,
                                         std::optional<QString> appointmentId, std::optional<QString> bookingId,
                                         QWidget* parent)
    // A draft made elsewhere (a repair job's, no id yet) is still a new invoice.
    : DocumentFormFlow(container, router, documentKindSpec(DocumentKind::invoice), invoice.has_value(),
                       invoice && !invoice->id.isEmpty(), std::move(customerId), std::move(appointmentId),
                       std::move(bookingId), parent),
      m_invoice(std::move(invoice)) {
  // Reads m_invoice and not the parameter, which was moved from in the initialiser list. Without
  // an invoice both start values are none.
  const DocumentFormStart start = formStart(m_invoice ? std::optional(draftOf(*m_invoice)) : std::nullopt,
                                            m_invoice ? std::optional(m_invoice->id) : std::nullopt);
  finishBuild(new InvoiceStep2Screen(container, start, customerSink(), handOverSink(), pager()));
}

InvoiceCreateScreen::~InvoiceCreateScreen() = default;

DocumentDraft InvoiceCreateScreen::draftOf(const InvoiceModel& inv) {
  DocumentDraft d = DocumentDrafts::draftOf(inv);
  d.dueDate = inv.dueDate;
  d.paidAt = inv.paidAt;
  // An empty stored status would leave the form without a start value, so it becomes "unpaid".
  d.paymentStatus = inv.paymentStatus.isEmpty() ? QStringLiteral("unpaid") : inv.paymentStatus.wire();
  // A missing method and an empty one are treated alike, so the dereference is reached only when
  // there is text to keep.
  d.paymentMethod = inv.paymentMethod.value_or(QString()).isEmpty() ? QStringLiteral("Cash") : *inv.paymentMethod;
  d.cashSource = inv.cashSource;
  d.bankAccountId = inv.bankAccountId;
  d.chequeNumber = inv.chequeNumber;
  d.chequeDate = inv.chequeDate;
  d.chequeStatus = inv.chequeStatus;
  return d;
}

InvoiceStep2Screen* InvoiceCreateScreen::formPage() const { return static_cast<InvoiceStep2Screen*>(form()); }

DocumentPreviewScreen* InvoiceCreateScreen::showPreview(const DocumentDraft& values) {
  m_preview = InvoiceRecordBuilder::build(values, m_invoice, serviceChargeModuleOn(), chargeRates());
  // The page made by the first hand-over is kept, so a later one only swaps the record it shows.
  if (m_step3) {
    m_step3->setInvoice(*m_preview);
    return m_step3;
  }
  InvoicePreviewInputs in;
  in.invoice = *m_preview;
  in.editing = m_invoice;
  in.appointmentId = appointmentId();
  in.bookingId = bookingId();
  in.onExit = [this] { exit(); };
  m_step3 = new InvoiceStep3Screen(m_container, m_router, std::move(in), pager());
  return m_step3;
}

QCoro::Task<std::optional<DocumentLineSource>> InvoiceCreateScreen::bookingSource(QString bookingId) {
  QCoro::Task<BookingBilling> load = loadBookingBilling(m_container, std::move(bookingId), true);
  co_return lineSourceOf(co_await std::move(load));
}
