#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "core/widgets/status_pill.h"

namespace QuotationListText {

QString number(const QuotationModel& q) {
  return q.quotationNumber.isEmpty() ? QStringLiteral("DRAFT") : q.quotationNumber;
}

QString client(const QuotationModel& q) {
  if (q.customer) {
    for (const QString& text :
         {q.customer->customerName, q.customer->phone, q.customer->whatsAppNumber, q.customer->email}) {
      if (!text.trimmed().isEmpty()) return text.trimmed();
    }
  }
  return QStringLiteral("Unnamed Client");
}

QString badge(const QuotationModel& q) { return StatusPill::textOf(q.shownStatus(), true); }

QString statusLabel(const QString& key) {
  if (key.isEmpty()) return key;
  return key.left(1).toUpper() + key.mid(1);
}

}  // namespace QuotationListText
