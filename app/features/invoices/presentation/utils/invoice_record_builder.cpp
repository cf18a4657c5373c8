#include "features/invoices/presentation/utils/invoice_record_builder.h"

#include "shared/models/document_pricing.h"

namespace InvoiceRecordBuilder {

DocumentTotals::Input totalsInput(const QList<DocumentItemModel>& items, double discountValue, bool percentageDiscount,
                                  double taxRate, bool serviceChargeOn, const ProductChargeRate& productRate) {
  return DocumentTotals::formInput(items, discountValue, percentageDiscount, taxRate, serviceChargeOn, productRate);
}

InvoiceModel build(const InvoiceHandOver& v, const std::optional<InvoiceModel>& edited, bool serviceChargeModuleOn,
                   const ProductChargeRate& productRate) {
  const DocumentTotals::Result totals = DocumentDrafts::totals(v, serviceChargeModuleOn, productRate);
  const double total = totals.total;
  const double before = edited ? edited->paidAmount : 0.0;
  double paid = 0;
  double balance = total;
  if (v.paymentStatus == QLatin1String("paid")) {
    paid = total;
    balance = 0;
  } else if (v.paymentStatus == QLatin1String("partial") || v.paymentStatus == QLatin1String("partially_paid")) {
    if (total <= before) {
      paid = total;
      balance = 0;
    } else {
      paid = before;
      balance = CurrencyUtils::roundToCents(total - before);
    }
  }

  InvoiceModel r;
  if (edited) {
    r.id = edited->id;
    r.invoiceNumber = edited->invoiceNumber;
    r.repairId = edited->repairId;
  }
  r.customer = v.customer;
  if (v.customer) r.customerId = v.customer->id;
  r.issueDate = v.issueDate;
  r.dueDate = v.dueDate;
  copyDocumentPricing(v, r);
  r.paymentMethod = v.paymentMethod;
  r.cashSource = v.cashSource;
  r.bankAccountId = v.bankAccountId;
  r.chequeNumber = v.chequeNumber;
  r.chequeDate = v.chequeDate;
  r.chequeStatus = v.chequeStatus;
  r.paidAt = v.paidAt;
  if (!v.notes.isEmpty()) r.notes = v.notes;
  r.serviceCharge = totals.serviceCharge;
  r.subtotal = totals.lineSum;
  r.taxAmount = totals.taxAmount;
  r.grandTotal = total;
  r.paymentStatus =
      paid >= total ? QStringLiteral("paid") : (paid > 0 ? QStringLiteral("partial") : QStringLiteral("unpaid"));
  r.paidAmount = paid;
  r.balanceAmount = balance;
  r.totalRefunded = 0;
  r.returnStatus = QStringLiteral("none");
  r.isActive = true;
  return r;
}

}  // namespace InvoiceRecordBuilder
