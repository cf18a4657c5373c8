#pragma once

// The profit-and-loss cards' rules as plain functions: the change of a series
// from its month before, the texts that show it, the trend month a tab opens on,
// the titles, the trend chart's scale labels and column labels, the key
// figures' columns, the profit band's month under the pointer, the days a
// trend column links to, and the amount and percentage texts of the cards.

#include "features/analytics/data/models/pl_overview_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PLFigures {

// The change of the last value against the one before, in percent; none below
// two values. It is taken against the size of the previous value, so a move up
// reads as a rise whatever the sign (-100 to 50 is +150, -100 to -150 is -50).
// A previous value of 0 gives 100, -100 or 0 by the last value's sign.
[[nodiscard]] std::optional<double> percentChange(const QList<double>& series);

enum class Tone { muted, good, bad };

struct ChangeText {
  QString text;
  Tone tone = Tone::muted;
  friend bool operator==(const ChangeText&, const ChangeText&) = default;
};

// A key figure's change: "— 0%" (muted) without a change or for 0; else an arrow,
// a space, the size with one decimal only when it has a fraction, and "%". Good
// is a rise, or a fall where `fallIsGood` (expenses, outstanding).
[[nodiscard]] ChangeText keyFigureChange(const std::optional<double>& change, bool fallIsGood);
// The net profit card's badge: "↑" for 0 and above, "↓" below, the size with
// exactly one decimal and "%"; good for 0 and above.
[[nodiscard]] ChangeText comparisonBadge(double change);
// What the card's change is compared with for a period key ("vs last month").
[[nodiscard]] QString comparisonLabel(const QString& periodKey);

// The trend month a tab shows: none chosen yet (-1) picks the last month with
// revenue, receipts, expenses or product cost above 0 (the last month when none
// has), a chosen one is kept inside the trend; an empty trend keeps `selected`.
[[nodiscard]] int trendMonth(int selected, const QList<PLMonthlyTrendModel>& trend);
// The trend card's title: the reported one, or for the back end's default title
// one named after the report's period value ("7d" -> "7-Day Financial Trend").
[[nodiscard]] QString trendTitle(const QString& reported, const QString& statePeriod);

// The scale's top: the largest revenue, expenses, product cost or outsourced
// cost of the trend, at least 0.
[[nodiscard]] double trendTop(const QList<PLMonthlyTrendModel>& trend);
// A scale label: "Rs. 2.5M", "Rs. 833.3K", "Rs. 999".
[[nodiscard]] QString scaleLabel(const QString& symbol, double value);
// The four labels from the top: top, two thirds, one third, then "0".
[[nodiscard]] QStringList scaleLabels(const QString& symbol, double top);
// Whether column `index` of `count` carries its label: every column up to 6,
// even ones up to 12, every third from 13.
[[nodiscard]] bool columnLabelled(int index, int count);

// The key figures' columns for the width they get: 4 above 600, else 2.
[[nodiscard]] int keyFigureColumns(double width);

// The profit band's month under a pointer at `x` in a card `cardWidth` wide
// whose right 45 % hold `count` months: none left of the band or past its end.
[[nodiscard]] std::optional<int> bandMonth(double x, double cardWidth, int count);

// A link's day from a trend entry's reported date: a bare date as it stands,
// an instant with a zone as its Sri Lanka date, else (missing, empty,
// unreadable) the fallback.
[[nodiscard]] QString linkDay(const std::optional<QString>& reported, const QString& fallback);
// The amount of a statement line or a detail row: the symbol and 0.00 for 0,
// else the symbol, a space, a minus for a negative value and the grouped size
// ("Rs. -300.00"; -0.004 reads "Rs. -0.00").
[[nodiscard]] QString fmt(const QString& symbol, double value);
// The cheque card's amount: the symbol straight before the grouped size, a
// minus before both ("Rs.12,500.00", "-Rs.12,500.00").
[[nodiscard]] QString chequeAmount(const QString& symbol, double value);
// A percentage with one decimal and "%" (12.46 -> "12.5%").
[[nodiscard]] QString percentText(double value);

}  // namespace PLFigures
