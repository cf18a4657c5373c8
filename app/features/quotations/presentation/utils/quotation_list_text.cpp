#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "core/theme/document_colors.h"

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

QString badge(const QuotationModel& q) { return q.isActive ? q.status.toUpper() : QStringLiteral("VOID"); }

QColor badgeColor(const QuotationModel& q, bool isDark) {
  return DocumentColors::quotationStatus(q.status, q.isActive, isDark);
}

QString statusLabel(const QString& key) {
  if (key.isEmpty()) return key;
  return key.left(1).toUpper() + key.mid(1);
}

}  // namespace QuotationListText
