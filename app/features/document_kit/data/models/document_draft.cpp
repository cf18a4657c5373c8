#include "features/document_kit/data/models/document_draft.h"

namespace DocumentDrafts {

DocumentTotals::Result totals(const DocumentDraft& d, bool serviceChargeModuleOn,
                              const DocumentTotals::ProductChargeRate& productRate) {
  // The handed-over discount is already the amount the form shows.
  return DocumentTotals::compute(DocumentTotals::formInput(d.items, d.discount, false, d.taxRate,
                                                           serviceChargeModuleOn && d.applyServiceCharge, productRate));
}

}  // namespace DocumentDrafts
