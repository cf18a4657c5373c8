#pragma once

// The warranty terms of a claimed invoice line, as plain functions: the day of
// purchase, the expiry date, the billed serials and the line a serial is on.

#include "features/invoices/data/models/invoice_model.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>

struct InvoiceFilters;

namespace WarrantyClaimTerms {

// The filters that narrow the shared invoice list to the customer's invoices
// alone (the filters other screens left on it would hide some of them).
[[nodiscard]] InvoiceFilters customerInvoices(const QString& customerId);

// The purchase day of an invoice created at the instant, in Sri Lanka time
// (2025-01-30T21:30:00Z is 2025-01-31).
[[nodiscard]] QDate purchaseDay(const QDateTime& createdAt);
// The day `months` after `purchase`, a day beyond the end of the resulting
// month carried into the next (31 January + 1 month: 3 March, 2 March in a
// leap year); months past December carry into the years.
[[nodiscard]] QDate expiryDate(const QDate& purchase, int months);
// Whether the period has ended on `today`: from 00:00 of the expiry date.
[[nodiscard]] inline bool isExpired(const QDate& expiry, const QDate& today) { return today >= expiry; }
// Every serial of the line's units, entry by entry.
[[nodiscard]] QStringList billedSerials(const DocumentItemModel& line);
// The line selected on opening: the first whose units carry the serial, else
// the first; -1 for an invoice without lines.
[[nodiscard]] int lineForSerial(const InvoiceModel& invoice, const std::optional<QString>& serial);

}  // namespace WarrantyClaimTerms
