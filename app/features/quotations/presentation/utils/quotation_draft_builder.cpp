#include "features/quotations/presentation/utils/quotation_draft_builder.h"

#include "core/services/time_sync_service.h"

namespace QuotationDraftBuilder {

QuotationModel build(const QuotationHandOver& v, const std::optional<QuotationModel>& edited,
                     bool serviceChargeModuleOn, const DocumentTotals::ProductChargeRate& productRate) {
  const DocumentTotals::Result totals = DocumentDrafts::totals(v, serviceChargeModuleOn, productRate);
  QuotationModel q;
  if (edited) {
    q.id = edited->id;
    q.quotationNumber = edited->quotationNumber;
    q.status = edited->status;
    q.repairId = edited->repairId;
  }
  q.customer = v.customer;
  if (v.customer) q.customerId = v.customer->id;
  q.issueDate = v.issueDate.value_or(TimeSyncService::instance().nowLocal());
  q.expiryDate = v.expiryDate;
  q.items = v.items;
  q.taxRate = v.taxRate;
  q.discount = v.discount;
  q.discountType = v.discountType;
  q.discountPercentage = v.discountPercentage;
  if (!v.notes.isEmpty()) q.notes = v.notes;
  if (!v.terms.isEmpty()) q.terms = v.terms;
  q.subtotal = totals.lineSum;
  q.serviceCharge = totals.serviceCharge;
  q.taxAmount = totals.taxAmount;
  q.grandTotal = totals.total;
  q.applyServiceCharge = v.applyServiceCharge;
  q.isActive = true;
  q.foreignCurrency = v.foreignCurrency;
  q.exchangeRate = v.exchangeRate;
  q.foreignGrandTotal = v.foreignGrandTotal;
  return q;
}

}  // namespace QuotationDraftBuilder
