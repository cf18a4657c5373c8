#include "features/invoices/presentation/utils/invoice_share_helper.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include <QVariantList>

namespace {

QVariant textOrNone(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant numberOrNone(const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); }

}  // namespace

InvoiceShareHelper::InvoiceShareHelper(ProviderContainer& container, InvoiceModel pageInvoice, SavedTest isSaved,
                                       SavedInvoice savedInvoice, CustomerDetails customerDetails,
                                       LoadingDialog& loadingDialog, QWidget* page)
    : m_container(container),
      m_pageInvoice(std::move(pageInvoice)),
      m_isSaved(std::move(isSaved)),
      m_savedInvoice(std::move(savedInvoice)),
      m_customerDetails(std::move(customerDetails)),
      m_core(new DocumentShareCore(container, wording(), *this, loadingDialog, page)) {}

ShareWording InvoiceShareHelper::wording() {
  return ShareWording(QStringLiteral("Invoice"), QStringLiteral("Invoice_"));
}

QString InvoiceShareHelper::buildShareMessage(const QString& customerName, const QString& link) {
  return wording().shareMessage(customerName, link);
}

void InvoiceShareHelper::showActionsBottomSheet() {
  runDetached(DocumentShareCore::showActionsBottomSheet(m_core), "InvoiceShareHelper.sheet");
}

InvoiceModel InvoiceShareHelper::workingInvoice() const {
  if (m_savedInvoice) {
    if (std::optional<InvoiceModel> saved = m_savedInvoice()) return *saved;
  }
  return m_pageInvoice;
}

bool InvoiceShareHelper::isSaved() const { return m_isSaved && m_isSaved(); }

ShareDocument InvoiceShareHelper::workingDocument() const {
  const InvoiceModel invoice = workingInvoice();
  const BillToDetails customer = m_customerDetails(invoice);
  ShareDocument d;
  d.id = invoice.id;
  d.number = invoice.invoiceNumber;
  d.customerName = customer.customerName;
  d.phone = customer.phone;
  d.whatsAppNumber = customer.whatsAppNumber;
  return d;
}

std::optional<ShareBusiness> InvoiceShareHelper::business() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) return std::nullopt;
  return ShareBusiness{state.business->businessName, state.business->pdfSettings.pageSize};
}

QVariantMap InvoiceShareHelper::docDetails(const InvoiceModel& inv, const BillToDetails& customer,
                                           const QDateTime& now) {
  QVariantList lines;
  for (const DocumentItemModel& line : inv.items) {
    QVariantList serials;
    for (const GrnSerialEntry& unit : line.serialNumbers) {
      serials << QVariantMap{{QStringLiteral("serials"), unit.serials}};
    }
    lines << QVariantMap{{QStringLiteral("title"), line.title},
                         {QStringLiteral("description"), textOrNone(line.description)},
                         {QStringLiteral("quantity"), line.quantity},
                         {QStringLiteral("unitPrice"), line.unitPrice},
                         {QStringLiteral("discount"), line.discount},
                         {QStringLiteral("discountType"), line.discountType},
                         {QStringLiteral("total"), line.totalPrice()},
                         {QStringLiteral("serialNumbers"), serials},
                         {QStringLiteral("warrantyDuration"), line.warrantyDuration},
                         {QStringLiteral("returnedQuantity"), line.returnedQuantity},
                         {QStringLiteral("returnedSerials"), line.returnedSerials}};
  }
  QVariantMap d;
  d.insert(QStringLiteral("invoiceNumber"), inv.invoiceNumber);
  d.insert(QStringLiteral("dueDate"), inv.dueDate ? QVariant(*inv.dueDate) : QVariant());
  d.insert(QStringLiteral("issueDate"), inv.issueDate ? *inv.issueDate : (inv.createdAt ? *inv.createdAt : now));
  d.insert(QStringLiteral("items"), lines);
  d.insert(QStringLiteral("subtotal"), inv.subtotal);
  d.insert(QStringLiteral("tax"), inv.taxAmount);
  d.insert(QStringLiteral("serviceCharge"), inv.serviceCharge);
  d.insert(QStringLiteral("discount"), inv.discount);
  d.insert(QStringLiteral("discountType"), inv.discountType);
  d.insert(QStringLiteral("discountPercentage"), inv.discountPercentage);
  d.insert(QStringLiteral("grandTotal"), inv.grandTotal);
  d.insert(QStringLiteral("notes"), textOrNone(inv.notes));
  d.insert(QStringLiteral("paymentStatus"), inv.paymentStatus);
  d.insert(QStringLiteral("paymentMethod"), textOrNone(inv.paymentMethod));
  d.insert(QStringLiteral("paidAmount"), inv.paidAmount);
  d.insert(QStringLiteral("balanceAmount"), inv.balanceAmount);
  d.insert(QStringLiteral("returnStatus"), inv.returnStatus);
  d.insert(QStringLiteral("totalRefunded"), inv.totalRefunded);
  d.insert(QStringLiteral("foreignCurrency"), textOrNone(inv.foreignCurrency));
  d.insert(QStringLiteral("exchangeRate"), numberOrNone(inv.exchangeRate));
  d.insert(QStringLiteral("foreignGrandTotal"), numberOrNone(inv.foreignGrandTotal));
  d.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), customer.customerName},
                                                     {QStringLiteral("email"), customer.email},
                                                     {QStringLiteral("phone"), customer.phone},
                                                     {QStringLiteral("address"), customer.address}});
  return d;
}

QCoro::Task<QByteArray> InvoiceShareHelper::buildPdf(QString pageSize) {
  // Everything is taken now: the task holds values and the generator of the run.
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) throw std::runtime_error("No active business profile loaded.");
  const InvoiceModel invoice = workingInvoice();
  const QVariantMap details = docDetails(invoice, m_customerDetails(invoice), TimeSyncService::instance().nowLocal());
  const BusinessModel sized = PdfKinds::invoice.withPageSize(*state.business, pageSize);
  return m_container.read(offlinePdfGeneratorProvider)
      .generate(PdfKinds::invoice, sized, DocumentPdfView::fromDetails(details, QStringLiteral("invoiceNumber")));
}

QCoro::Task<QString> InvoiceShareHelper::shareLink(QString id) {
  return m_container.read(invoiceRepositoryProvider).shareInvoice(id);
}
