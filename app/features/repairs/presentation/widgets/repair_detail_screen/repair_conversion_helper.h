#pragma once

// A repair job turned into an unsaved invoice or quotation: one line per
// device, one per part, and the down-payment as a negative line, all in the
// job's own currency; the draft carries the job's id so the saved document is
// tied to it. The create flows work out every total from the lines.
//
// A device's cost already counts the parts used on it, so its line is the cost
// less those parts (never below 0) and the parts keep their own lines: the
// document's total is the job's, not the parts twice.

#include "features/invoices/data/models/invoice_model.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/repairs/data/models/repair_model.h"

#include "shared/models/document_item_model.h"

#include <QDateTime>
#include <QList>

#include <optional>

class AppRouter;

namespace RepairConversionHelper {

[[nodiscard]] QList<DocumentItemModel> linesOf(const RepairModel& job);
// (grand total − paid) ÷ rate for a job billed in another currency; none otherwise.
[[nodiscard]] std::optional<double> foreignGrandTotalOf(const RepairModel& job);
[[nodiscard]] InvoiceModel invoiceDraft(const RepairModel& job, const QDateTime& now);
[[nodiscard]] QuotationModel quotationDraft(const RepairModel& job, const QDateTime& now);

// Opens "/invoices/create" or "/quotations/create" with the draft made now.
void convertToInvoice(AppRouter& router, const RepairModel& job);
void convertToQuotation(AppRouter& router, const RepairModel& job);

}  // namespace RepairConversionHelper
