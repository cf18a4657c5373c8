#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "features/quotations/domain/repositories/quotation_repository.h"

#include <QVariantList>

namespace {

QVariant quotationShareText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant quotationShareNumber(const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); }

DocumentShareParts quotationShareParts(ProviderContainer& container, std::function<bool()> isSaved,
                                       QuotationShareHelper::WorkingQuotation working) {
  DocumentShareParts parts;
  parts.isSaved = std::move(isSaved);
  parts.document = [working] {
    const auto [quotation, customer] = working();
    return ShareDocument{quotation.id, quotation.quotationNumber, customer.customerName, customer.phone,
                         customer.whatsAppNumber};
  };
  parts.pdfDetails = [working] {
    const auto [quotation, customer] = working();
    return QuotationShareHelper::docDetails(quotation, customer);
  };
  parts.shareLink = [&container](QString id) { return container.read(quotationRepositoryProvider).shareQuotation(id); };
  return parts;
}

}  // namespace

QuotationShareHelper::QuotationShareHelper(ProviderContainer& container, std::function<bool()> isSaved,
                                           WorkingQuotation working, LoadingDialog& loadingDialog, QWidget* page)
    : DocumentShareHelper(container, documentKindSpec(DocumentKind::quotation),
                          quotationShareParts(container, std::move(isSaved), std::move(working)), loadingDialog, page) {
}

ShareWording QuotationShareHelper::wording() {
  return DocumentShareHelper::wording(documentKindSpec(DocumentKind::quotation));
}

QString QuotationShareHelper::buildShareMessage(const QString& customerName, const QString& link) {
  return wording().shareMessage(customerName, link);
}

QVariantMap QuotationShareHelper::docDetails(const QuotationModel& q, const BillToDetails& customer) {
  QVariantList lines;
  for (const DocumentItemModel& line : q.items) {
    lines << QVariantMap{{QStringLiteral("title"), line.title},
                         {QStringLiteral("description"), quotationShareText(line.description)},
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
  d.insert(QStringLiteral("notes"), quotationShareText(q.notes));
  d.insert(QStringLiteral("foreignCurrency"), quotationShareText(q.foreignCurrency));
  d.insert(QStringLiteral("exchangeRate"), quotationShareNumber(q.exchangeRate));
  d.insert(QStringLiteral("foreignGrandTotal"), quotationShareNumber(q.foreignGrandTotal));
  d.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), customer.customerName},
                                                     {QStringLiteral("email"), customer.email},
                                                     {QStringLiteral("phone"), customer.phone},
                                                     {QStringLiteral("address"), customer.address}});
  return d;
}
