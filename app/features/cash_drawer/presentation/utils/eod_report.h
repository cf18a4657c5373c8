#pragma once

// The end-of-day report as plain text, for the clipboard and the printed
// report: the day's status and sign-off, the cash flow, expected against
// counted cash, the saved counts per payment method, the counted notes and the
// notes. Built only from the day record, the date and the currency symbol;
// every sum and difference is taken in whole cents.

#include "features/cash_drawer/data/models/drawer_model.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace EodReport {

// The payment methods and notes of the count, in their fixed order.
inline const QStringList kMethods{QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Cheque"),
                                  QStringLiteral("Bank Transfer"), QStringLiteral("Other")};
inline const QStringList kNotes{QStringLiteral("5000"), QStringLiteral("1000"), QStringLiteral("500"),
                                QStringLiteral("100"),  QStringLiteral("50"),   QStringLiteral("20"),
                                QStringLiteral("10")};

// The opening float (once confirmed) plus the "Cash" receipts' total.
[[nodiscard]] double expectedCash(const TodayDrawerModel& day);
// The cash taken for invoices, repair jobs and point-of-sale sales.
[[nodiscard]] double cashSales(const TodayDrawerModel& day);
// The report's lines, each ending in a line feed; empty without a saved record.
[[nodiscard]] QString build(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol);
// The same lines, one list entry each (for the printed report).
[[nodiscard]] QStringList lines(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol);

}  // namespace EodReport
