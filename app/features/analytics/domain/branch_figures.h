#pragma once

// The branch analytics screen's texts and shares as plain rules over a
// location's revenue report: how every 100 of sales splits into gross profit
// and product cost, the margin as the back end sent it, and the header's type
// line.

#include <QString>

#include <utility>

namespace BranchFigures {

// The bar's two weights for a margin in percent: round(p x 100) and
// round(c x 100) (half away from zero) of the profit share p = m / 100 and the
// cost share c = 1 - p (both kept within 0 to 1), each kept within 1 to 99 so
// both parts show.
[[nodiscard]] std::pair<int, int> marginSplit(double marginPct);
// The margin as sent, a whole number keeping one decimal ("25.0%", "33.3%").
[[nodiscard]] QString marginText(double marginPct);
// 100 minus the margin with one decimal ("-20.0%" for a margin of 120).
[[nodiscard]] QString productCostText(double marginPct);
// "RETAIL BRANCH · Financial & Inventory Performance".
[[nodiscard]] QString typeLine(const QString& locationType);
// "1 days recorded".
[[nodiscard]] QString daysRecorded(int days);

}  // namespace BranchFigures
