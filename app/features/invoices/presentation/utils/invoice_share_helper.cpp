#include "features/invoices/presentation/utils/invoice_share_helper.h"

#include "features/invoices/domain/repositories/invoice_repository.h"

#include "core/services/time_sync_service.h"

#include <QVariantList>

namespace {

QVariant invoiceShareText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant invoiceShareNumber(const std::optional<double>& n) { return n ? QVariant(*n) : QVariant(); }

DocumentShareParts invoiceShareParts(ProviderContainer& container, std::function<bool()> isSaved,
                                     InvoiceShareHelper::WorkingInvoice working) {
  DocumentShareParts parts;
  parts.isSaved = std::move(isSaved);
  parts.document = [working] {
    const auto [invoice, customer] = working();
    return ShareDocument{invoice.id, invoice.invoiceNumber, customer.customerName, customer.phone,
                         customer.whatsAppNumber};
  };
  parts.pdfDetails = [working] {
    const auto [invoice, customer] = working();
    return InvoiceShareHelper::docDetails(invoice, customer, TimeSyncService::instance().nowLocal());
  };
  parts.shareLink = [&container](QString id) { return container.read(invoiceRepositoryProvider).shareInvoice(id); };
  return parts;
}

}  // namespace

InvoiceShareHelper::InvoiceShareHelper(ProviderContainer& container, std::function<bool()> isSaved,
                                       WorkingInvoice working, LoadingDialog& loadingDialog, QWidget* page)
    : DocumentShareHelper(container, documentKindSpec(DocumentKind::invoice),
                          invoiceShareParts(container, std::move(isSaved), std::move(working)), loadingDialog, page) {}

ShareWording InvoiceShareHelper::wording() {
  return DocumentShareHelper::wording(documentKindSpec(DocumentKind::invoice));
}

QString InvoiceShareHelper::buildShareMessage(const QString& customerName, const QString& link) {
  return wording().shareMessage(customerName, link);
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
                         {QStringLiteral("description"), invoiceShareText(line.description)},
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
  d.insert(QStringLiteral("notes"), invoiceShareText(inv.notes));
  d.insert(QStringLiteral("paymentStatus"), inv.paymentStatus.wire());
  d.insert(QStringLiteral("paymentMethod"), invoiceShareText(inv.paymentMethod));
  d.insert(QStringLiteral("paidAmount"), inv.paidAmount);
  d.insert(QStringLiteral("balanceAmount"), inv.balanceAmount);
  d.insert(QStringLiteral("returnStatus"), inv.returnStatus.wire());
  d.insert(QStringLiteral("totalRefunded"), inv.totalRefunded);
  d.insert(QStringLiteral("foreignCurrency"), invoiceShareText(inv.foreignCurrency));
  d.insert(QStringLiteral("exchangeRate"), invoiceShareNumber(inv.exchangeRate));
  d.insert(QStringLiteral("foreignGrandTotal"), invoiceShareNumber(inv.foreignGrandTotal));
  d.insert(QStringLiteral("customerId"), QVariantMap{{QStringLiteral("customerName"), customer.customerName},
                                                     {QStringLiteral("email"), customer.email},
                                                     {QStringLiteral("phone"), customer.phone},
                                                     {QStringLiteral("address"), customer.address}});
  return d;
}
