#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/quotations/domain/repositories/quotation_repository.h"

#include "core/providers/detached_task.h"
#include "shared/utils/pdf/documents/document_pdf_view.h"
#include "shared/utils/pdf/documents/offline_pdf_generator.h"

#include <QVariantList>

namespace {

QVariant textOrNone(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant numberOrNone(const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); }

}  // namespace

QuotationShareHelper::QuotationShareHelper(ProviderContainer& container, QuotationModel pageQuotation,
                                           SavedTest isSaved, SavedQuotation savedQuotation,
                                           CustomerDetails customerDetails, LoadingDialog& loadingDialog, QWidget* page)
    : m_container(container),
      m_pageQuotation(std::move(pageQuotation)),
      m_isSaved(std::move(isSaved)),
      m_savedQuotation(std::move(savedQuotation)),
      m_customerDetails(std::move(customerDetails)),
      m_core(new DocumentShareCore(container, wording(), *this, loadingDialog, page)) {}

ShareWording QuotationShareHelper::wording() {
  return ShareWording(QStringLiteral("Quotation"), QStringLiteral("Quotation_"));
}

QString QuotationShareHelper::buildShareMessage(const QString& customerName, const QString& link) {
  return wording().shareMessage(customerName, link);
}

void QuotationShareHelper::showActionsBottomSheet() {
  runDetached(DocumentShareCore::showActionsBottomSheet(m_core), "QuotationShareHelper.sheet");
}

QuotationModel QuotationShareHelper::workingQuotation() const {
  if (m_savedQuotation) {
    if (std::optional<QuotationModel> saved = m_savedQuotation()) return *saved;
  }
  return m_pageQuotation;
}

bool QuotationShareHelper::isSaved() const { return m_isSaved && m_isSaved(); }

ShareDocument QuotationShareHelper::workingDocument() const {
  const QuotationModel quotation = workingQuotation();
  const BillToDetails customer = m_customerDetails(quotation);
  ShareDocument d;
  d.id = quotation.id;
  d.number = quotation.quotationNumber;
  d.customerName = customer.customerName;
  d.phone = customer.phone;
  d.whatsAppNumber = customer.whatsAppNumber;
  return d;
}

std::optional<ShareBusiness> QuotationShareHelper::business() const {
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) return std::nullopt;
  return ShareBusiness{state.business->businessName, state.business->pdfSettings.pageSize};
}

QVariantMap QuotationShareHelper::docDetails(const QuotationModel& q, const BillToDetails& customer) {
  QVariantList lines;
  for (const DocumentItemModel& line : q.items) {
    lines << QVariantMap{{QStringLiteral("title"), line.title},
                         {QStringLiteral("description"), textOrNone(line.description)},
                         {QStringLiteral("quantity"), line.quantity},
                         {QStringLiteral("unitPrice"), line.unitPrice},
                         {QStringLiteral("discount"), line.discount},
                         {QStringLiteral("discountType"), line.discountType},
                         {QStringLiteral("total"), line.totalPrice()},
                         {QStringLiteral("serialNumbers"), QVariant()},
                         {QStringLiteral("warrantyDuration"), line.warrantyDuration}};
  }
  QVariantMap d;
  d.insert(QStringLiteral("quotationNumber"), q.quotationNumber);
  d.insert(QStringLiteral("expiryDate"), q.expiryDate);
  d.insert(QStringLiteral("issueDate"), q.issueDate);
  d.insert(QStringLiteral("items"), lines);
  d.insert(QStringLiteral("subtotal"), q.subtotal);
  d.insert(QStringLiteral("tax"), q.taxAmount);
  d.insert(QStringLiteral("serviceCharge"), q.serviceCharge);
  d.insert(QStringLiteral("discount"), q.discount);
  d.insert(QStringLiteral("discountType"), q.discountType);
  d.insert(QStringLiteral("discountPercentage"), q.discountPercentage);
  d.insert(QStringLiteral("grandTotal"), q.grandTotal);
  d.insert(QStringLiteral("notes"), textOrNone(q.notes));
  d.insert(QStringLiteral("foreignCurrency"), textOrNone(q.foreignCurrency));
  d.insert(QStringLiteral("exchangeRate"), numberOrNone(q.exchangeRate));
  d.insert(QStringLiteral("foreignGrandTotal"), numberOrNone(q.foreignGrandTotal));
  d.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), customer.customerName},
                                                     {QStringLiteral("email"), customer.email},
                                                     {QStringLiteral("phone"), customer.phone},
                                                     {QStringLiteral("address"), customer.address}});
  return d;
}

QCoro::Task<QByteArray> QuotationShareHelper::buildPdf(QString pageSize) {
  // Everything is taken now: the task holds values and the generator of the run.
  const BusinessState& state = m_container.read(businessProvider).state();
  if (!state.business) throw std::runtime_error("No active business profile loaded.");
  const QuotationModel quotation = workingQuotation();
  const QVariantMap details = docDetails(quotation, m_customerDetails(quotation));
  // The chosen size goes into the quotation's own settings when the profile
  // has them, else into the general ones; the stored profile is not changed.
  const BusinessModel sized = PdfKinds::quotation.withPageSize(*state.business, pageSize);
  return m_container.read(offlinePdfGeneratorProvider)
      .generate(PdfKinds::quotation, sized, DocumentPdfView::fromDetails(details, QStringLiteral("quotationNumber")));
}

QCoro::Task<QString> QuotationShareHelper::shareLink(QString id) {
  return m_container.read(quotationRepositoryProvider).shareQuotation(id);
}
