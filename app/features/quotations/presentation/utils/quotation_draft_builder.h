#pragma once

// The quotation the create flow hands to the preview, built from the form's
// draft. Its service charge, tax and total come from DocumentDrafts::totals, as
// an invoice's do (a line is charged only while its own switch is on), so the
// quotation saved is the one shown; its subtotal is the plain sum of the line
// totals.

#include "features/document_kit/data/models/document_draft.h"
#include "features/quotations/data/models/quotation_model.h"

#include <optional>

// What the form page hands over: the document kit's draft.
using QuotationHandOver = DocumentDraft;

namespace QuotationDraftBuilder {

// The draft for the preview; `edited` is the quotation being edited or the
// draft made elsewhere (none for a new one): its id, number, status and repair
// link stay. `serviceChargeModuleOn`: the business module is on.
[[nodiscard]] QuotationModel build(const QuotationHandOver& values, const std::optional<QuotationModel>& edited,
                                   bool serviceChargeModuleOn, const DocumentTotals::ProductChargeRate& productRate);

}  // namespace QuotationDraftBuilder
