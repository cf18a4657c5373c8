#pragma once

// The display rules the drawer's audit views share: how a variance is judged
// and written, the dates, badges and chips of the daily history card and the
// weekly chart, the trend's sizes. Plain functions, tested from tables.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace auditText {

// How a cash variance stands against a threshold: balanced when its absolute
// value is below it, else over above it, else short.
enum class VarianceState { balanced, over, shortage };
// The audit views' own threshold (0.001); shifts and the daily card use 0.01.
inline constexpr double kAuditThreshold = 0.001;
inline constexpr double kShiftThreshold = 0.01;
[[nodiscard]] VarianceState varianceState(double variance, double threshold = kAuditThreshold);
// Green, a darker green and red.
[[nodiscard]] QColor varianceColor(VarianceState state);
// A seal with a check, an arrow up-right, an arrow down-right.
[[nodiscard]] LineIcon varianceIcon(VarianceState state);

// An amount in the currency of the code: "-Rs. 1,234.50".
[[nodiscard]] QString money(double amount, const QString& currencyCode);
// A record's pill: "BALANCED", "+Rs. 0.25 OVER", "-Rs. 3.00 SHORT".
[[nodiscard]] QString variancePill(double variance, const QString& currencyCode);
// The session's variance line: "0.00 (Balanced)", "+Rs. 0.25 Over", "-Rs. 3.00 Short".
[[nodiscard]] QString varianceLine(double variance, const QString& currencyCode);
// The net variance card's badge: "BALANCED", "NET SURPLUS", "NET SHORTAGE".
[[nodiscard]] QString netBadge(double variance);
// The match rate's colour: green from 90, amber from 70, red below.
[[nodiscard]] QColor matchRateColor(double rate);
// "33.3%".
[[nodiscard]] QString percent(double rate);

// The daily card's variance badge (no symbol, no grouping): "Balanced (0.00)"
// for 0 or below 0.01 either way, "Short (-1250.00)", "Surplus (+0.01)".
[[nodiscard]] QString dailyBadge(double variance);
// An amount with the symbol as handed over: "-Rs. 20.00".
[[nodiscard]] QString withSymbol(double amount, const QString& symbol);
// "2025-01-15" reads "Wed, Jan 15, 2025"; a text that is no ISO date as it is.
[[nodiscard]] QString dailyDate(const QString& drawerDate);
// "Jan 09 - Jan 15, 2025"; none when either is no ISO date.
[[nodiscard]] std::optional<QString> weekPeriod(const QString& firstDate, const QString& lastDate);
// A counted note: "5000 x 2" (a fraction dropped).
[[nodiscard]] QString denominationChip(const QString& note, double count);
// The ISO date of a text ("2025-01-15", also with a time after it), or none.
[[nodiscard]] std::optional<QDate> isoDate(const QString& text);

// The trend's group width for `points` in `available` pixels: at least 28.
[[nodiscard]] double trendGroupWidth(double available, int points);
// A bar of the trend: value ÷ scale, held between 0.04 and 1, times 100.
[[nodiscard]] double trendBarHeight(double value, double scale);
// A trend label: the date without its first five characters ("03-07").
[[nodiscard]] QString trendLabel(const QString& drawerDate);

}  // namespace auditText
