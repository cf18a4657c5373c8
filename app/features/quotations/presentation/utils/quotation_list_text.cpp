/*
 * Makes the short texts by which the lists show a quotation.
 */
#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "features/document_kit/data/models/document_draft.h"

#include "core/widgets/status_pill.h"

namespace QuotationListText {

QString number(const QuotationModel& q) {
  return q.quotationNumber.isEmpty() ? QStringLiteral("DRAFT") : q.quotationNumber;
}

QString client(const QuotationModel& q) { return DocumentDrafts::clientName(q.customer); }

QString badge(const QuotationModel& q) { return StatusPill::textOf(q.shownStatus(), true); }

QString statusLabel(const QString& key) {
  if (key.isEmpty()) return key;
  // Only the first letter changes: "sent" gives "Sent", and "onHold" would give "OnHold".
  return key.left(1).toUpper() + key.mid(1);
}

}  // namespace QuotationListText
