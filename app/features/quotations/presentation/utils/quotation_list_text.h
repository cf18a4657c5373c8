#pragma once

// What the quotation lists (the cards, the table rows) show of a quotation:
// its number, its client, its status badge and the badge's colour.

#include "features/quotations/data/models/quotation_model.h"

#include <QColor>
#include <QString>

namespace QuotationListText {
// The quotation number, or "DRAFT" when it has none.
[[nodiscard]] QString number(const QuotationModel& quotation);
// The populated customer's name, else phone, else WhatsApp number, else
// e-mail (each only when not blank), else "Unnamed Client".
[[nodiscard]] QString client(const QuotationModel& quotation);
// The status in upper case, or "VOID" for an inactive quotation.
[[nodiscard]] QString badge(const QuotationModel& quotation);
// The banner label of a status filter key: its first letter in upper case.
[[nodiscard]] QString statusLabel(const QString& key);
}  // namespace QuotationListText
