/*
 * Turns the form's draft into an invoice record in three steps: totals, then the split into paid
 * and balance, then the fields only an invoice has. The status is worked out last, from the
 * amounts and not from the draft's word.
 */
#include "features/invoices/presentation/utils/invoice_record_builder.h"

namespace InvoiceRecordBuilder {

DocumentTotals::Input totalsInput(const QList<DocumentItemModel>& items, double discountValue, bool percentageDiscount,
                                  double taxRate, bool serviceChargeOn, const ProductChargeRate& productRate) {
  return DocumentTotals::formInput(items, discountValue, percentageDiscount, taxRate, serviceChargeOn, productRate);
}

InvoiceModel build(const InvoiceHandOver& v, const std::optional<InvoiceModel>& edited, bool serviceChargeModuleOn,
                   const ProductChargeRate& productRate) {
  const DocumentTotals::Result totals = DocumentDrafts::totals(v, serviceChargeModuleOn, productRate);
  const double total = totals.total;
  // What was already paid counts only for an edit; a new invoice starts from 0.
  const double before = edited ? edited->paidAmount : 0.0;
  double paid = 0;
  double balance = total;
  if (v.paymentStatus == QLatin1String("paid")) {
    paid = total;
    balance = 0;
  } else if (v.paymentStatus == QLatin1String("partial") || v.paymentStatus == QLatin1String("partially_paid")) {
    // With 30 paid before and a total of 80, paid stays 30 and the balance is 50. With 100 paid
    // before, paid is capped at 80 and the balance is 0.
    if (total <= before) {
      paid = total;
      balance = 0;
    } else {
      paid = before;
      balance = CurrencyUtils::roundToCents(total - before);
    }
  }

  InvoiceModel r = DocumentDrafts::recordOf<InvoiceModel, &InvoiceModel::invoiceNumber>(v, edited, totals);
  r.issueDate = v.issueDate;
  r.dueDate = v.dueDate;
  r.paymentMethod = v.paymentMethod;
  r.cashSource = v.cashSource;
  r.bankAccountId = v.bankAccountId;
  r.chequeNumber = v.chequeNumber;
  r.chequeDate = v.chequeDate;
  r.chequeStatus = v.chequeStatus;
  r.paidAt = v.paidAt;
  r.paymentStatus =
      paid >= total ? QStringLiteral("paid") : (paid > 0 ? QStringLiteral("partial") : QStringLiteral("unpaid"));
  r.paidAmount = paid;
  r.balanceAmount = balance;
  r.totalRefunded = 0;
  r.returnStatus = QStringLiteral("none");
  return r;
}

}  // namespace InvoiceRecordBuilder
