/*
 * Turns the form's draft into a quotation, taking the totals from the shared document code and
 * adding the quotation's own status, dates and terms.
 */
#include "features/quotations/presentation/utils/quotation_draft_builder.h"

#include "core/services/time_sync_service.h"

namespace QuotationDraftBuilder {

QuotationModel build(const QuotationHandOver& v, const std::optional<QuotationModel>& edited,
                     bool serviceChargeModuleOn, const DocumentTotals::ProductChargeRate& productRate) {
  const DocumentTotals::Result totals = DocumentDrafts::totals(v, serviceChargeModuleOn, productRate);
  QuotationModel q = DocumentDrafts::recordOf<QuotationModel, &QuotationModel::quotationNumber>(v, edited, totals);
  if (edited) q.status = edited->status;
  q.issueDate = v.issueDate.value_or(TimeSyncService::instance().nowLocal());
  q.expiryDate = v.expiryDate;
  // Empty terms leave in place whatever recordOf has put there.
  if (!v.terms.isEmpty()) q.terms = v.terms;
  return q;
}

}  // namespace QuotationDraftBuilder
