#pragma once

// The number texts of the stock pages: the valuation's amounts (the symbol
// glued to the digits) and percentages, the stock report's plain quantities and
// the file name part made of a location's name.

#include <QString>

namespace StockTexts {

// The symbol directly followed by the grouped 2-decimal digits: "Rs.1,250.00",
// "Rs.-75.50".
[[nodiscard]] QString valuationAmount(const QString& symbol, double value);
// The value with that many decimals, a tie rounded away from zero; a small
// negative value keeps its sign ("-0.0").
[[nodiscard]] QString percent(double value, int decimals);
// A quantity as the back end sent it: 12, 12.5 (no grouping).
[[nodiscard]] QString plainNumber(double value);
// Every character but an ASCII letter or digit, "_" and "-" made "_".
[[nodiscard]] QString fileNamePart(const QString& name);

}  // namespace StockTexts
