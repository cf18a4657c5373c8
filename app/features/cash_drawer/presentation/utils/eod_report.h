#pragma once

// The end-of-day report: the day's status and sign-off, the cash flow,
// expected against counted cash, the saved counts per payment method, the
// counted notes and the notes. As plain text for the clipboard, and as a list
// report (tables) for printing, headed by the business and the branch. Built
// only from the day record, the date, the currency symbol and the names; every
// sum and difference is taken in whole cents. The counted notes are left out
// when no note or coin was counted.

#include "features/cash_drawer/data/models/drawer_model.h"

#include "shared/utils/pdf/documents/list_report.h"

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
// What the drawer should hold for the method: the expected cash for "Cash",
// the method's total otherwise.
[[nodiscard]] double expectedFor(const TodayDrawerModel& day, const QString& method);
// The saved record's variance for the method, as the figures shown beside it
// give it: the counted amount minus expectedFor (0 without a record). The
// record's own variance is not shown: it may have been taken against another
// expected amount (one without the opening float) and would disagree with the
// row it stands in.
[[nodiscard]] double savedVariance(const TodayDrawerModel& day, const QString& method);
// The cash taken for invoices, repair jobs and point-of-sale sales.
[[nodiscard]] double cashSales(const TodayDrawerModel& day);
// The report's lines, each ending in a line feed; empty without a saved record.
[[nodiscard]] QString build(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol);
// The same lines, one list entry each.
[[nodiscard]] QStringList lines(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol);
// The printed report; no sections without a saved record.
[[nodiscard]] ListReport listReport(const TodayDrawerModel& day, const QDate& date, const QString& currencySymbol,
                                    const QString& businessName, const QString& branchName);
// The print job's name for the day: "EOD_2025-05-07".
[[nodiscard]] QString printJobName(const QDate& date);

}  // namespace EodReport
