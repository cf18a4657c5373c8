#pragma once

// The texts the safe, bank and statement screens share: amounts in an account's
// own currency code, where a ledger entry leads, its time, and the safe's
// periods. Plain functions, no widgets.

#include "features/cash_drawer/data/models/safe_transaction_model.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace CashAccountTexts {

// The code, a space and the amount grouped with two decimals, a minus sign
// before the code: 12500, "LKR" -> "LKR 12,500.00"; -25000 -> "-LKR 25,000.00".
[[nodiscard]] QString money(double amount, const QString& currencyCode);
// The same without grouping, as the confirmations and their answers read:
// "LKR 25000.00".
[[nodiscard]] QString plainMoney(double amount, const QString& currencyCode);

// The page an entry leads to: its goods received note ("/grns/" and the first
// "GRN-" number, case-sensitive, in its journal reference and description, else
// its reference id, else its journal reference), invoice or repair job (by its
// reference id); none when it leads nowhere.
[[nodiscard]] std::optional<QString> entryRoute(const SafeTransactionModel& entry);
// A Sri Lanka wall-clock time as the ledgers show it: "Mar 08, 2026 • 01:45 AM".
[[nodiscard]] QString entryTime(const QDateTime& wallClock);

// A period of the safe's entries: its key and its first and last days
// ("yyyy-MM-dd"; none for "all").
struct Period {
  QString key;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
};
// "today", "week" (from Monday), "month" (from the 1st) or any other key ("all",
// no dates), ending on `today`.
[[nodiscard]] Period preset(const QString& key, const QDate& today);
// A custom range's chip: "01 Mar – 15 Mar".
[[nodiscard]] QString rangeLabel(const QString& dateFrom, const QString& dateTo);
// What the entry list says when the period has no entries.
[[nodiscard]] QString emptyEntriesText(const QString& key, const std::optional<QString>& dateFrom,
                                       const std::optional<QString>& dateTo);
// "1 record", "53 records".
[[nodiscard]] QString recordCount(int count);

// A typed amount: a finite number above zero, none otherwise ("0", "-5", "abc",
// "inf").
[[nodiscard]] std::optional<double> positiveAmount(const QString& text);
// Whether `amount` exceeds `limit` once both are in whole cents (an amount equal
// to the limit does not).
[[nodiscard]] bool exceeds(double amount, double limit);

}  // namespace CashAccountTexts
