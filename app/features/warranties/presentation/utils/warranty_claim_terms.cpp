/*
 * Derives a claimed line's dates by calendar arithmetic, finds the line by comparing serials, and
 * builds the filters that ask the invoice list for one customer.
 */
#include "features/warranties/presentation/utils/warranty_claim_terms.h"

#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/services/time_sync_service.h"

namespace WarrantyClaimTerms {

QDate purchaseDay(const QDateTime& createdAt) { return TimeSyncService::toSriLanka(createdAt.toUTC()).date(); }

QDate expiryDate(const QDate& purchase, int months) {
  // Months count from zero here, so a carry past December falls out of the division: 30 November
  // 2025 plus 3 months gives a total of 13, hence 1 February 2026, and 29 days on from there is 2
  // March 2026.
  const int total = purchase.month() - 1 + months;
  const QDate first(purchase.year() + total / 12, total % 12 + 1, 1);
  return first.addDays(purchase.day() - 1);
}

QStringList billedSerials(const DocumentItemModel& line) {
  QStringList out;
  for (const GrnSerialEntry& unit : line.serialNumbers) out += unit.serials;
  return out;
}

int lineForSerial(const InvoiceModel& invoice, const std::optional<QString>& serial) {
  if (invoice.items.isEmpty()) return -1;
  if (!serial) return 0;
  for (int i = 0; i < invoice.items.size(); ++i) {
    if (billedSerials(invoice.items[i]).contains(*serial)) return i;
  }
  return 0;
}

}  // namespace WarrantyClaimTerms

InvoiceFilters WarrantyClaimTerms::customerInvoices(const QString& customerId) {
  InvoiceFilters f;
  f.customerId = customerId;
  f.searchQuery = QString();
  f.statusFilter = QString();
  f.paymentStatusFilter = QString();
  f.dateFrom = QString();
  f.dateTo = QString();
  f.productId = QString();
  return f;
}
