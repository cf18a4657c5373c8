#include "features/quotations/presentation/utils/quotation_draft_builder.h"

#include "core/services/time_sync_service.h"
#include "shared/models/document_pricing.h"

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
  copyDocumentPricing(v, q);
  if (!v.notes.isEmpty()) q.notes = v.notes;
  if (!v.terms.isEmpty()) q.terms = v.terms;
  q.subtotal = totals.lineSum;
  q.serviceCharge = totals.serviceCharge;
  q.taxAmount = totals.taxAmount;
  q.grandTotal = totals.total;
  q.isActive = true;
  return q;
}

}  // namespace QuotationDraftBuilder
