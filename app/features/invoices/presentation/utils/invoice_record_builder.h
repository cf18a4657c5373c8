#pragma once

// The invoice record the create flow hands to the preview, built from the form's
// draft. Its service charge, tax and total come from DocumentDrafts::totals
// (the inputs the form's live totals use), so the record saved is the one
// shown; its subtotal is the plain sum of the line totals. The payment split
// follows the chosen status and, for an edit, what was paid before.

#include "features/document_kit/data/models/document_draft.h"
#include "features/invoices/data/models/invoice_model.h"

#include "shared/models/document_form_totals.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the form page hands over: the document kit's draft.
using InvoiceHandOver = DocumentDraft;

namespace InvoiceRecordBuilder {

using ProductChargeRate = DocumentTotals::ProductChargeRate;

// The totals inputs of the form's lines (DocumentTotals::formInput).
[[nodiscard]] DocumentTotals::Input totalsInput(const QList<DocumentItemModel>& items, double discountValue,
                                                bool percentageDiscount, double taxRate, bool serviceChargeOn,
                                                const ProductChargeRate& productRate);

// The record for the preview; `edited` is the invoice being edited (none for a
// new one). `serviceChargeModuleOn`: the business module is on.
[[nodiscard]] InvoiceModel build(const InvoiceHandOver& values, const std::optional<InvoiceModel>& edited,
                                 bool serviceChargeModuleOn, const ProductChargeRate& productRate);

}  // namespace InvoiceRecordBuilder
