/*
 * Turns a margin percentage into bar weights and display texts; only the weights are clamped, so
 * the texts can show values outside 0 to 100.
 */
#include "features/analytics/domain/branch_figures.h"

#include "core/utils/currency_utils.h"

#include <algorithm>
#include <cmath>

namespace BranchFigures {

std::pair<int, int> marginSplit(double m) {
  const double p = std::clamp(m / 100, 0.0, 1.0);
  const double c = std::clamp(1 - p, 0.0, 1.0);
  // A margin of 120 gives 99 and 1. Each side rounds alone, so 12.5 gives 13 and 88, a sum of 101.
  const auto weight = [](double share) { return std::clamp(int(std::round(share * 100)), 1, 99); };
  return {weight(p), weight(c)};
}

QString marginText(double m) { return NumberText::keepingPointZero(m) + QStringLiteral("%"); }

QString productCostText(double m) { return QString::number(100 - m, 'f', 1) + QStringLiteral("%"); }

QString typeLine(const QString& type) {
  // Copied because replace() edits in place.
  QString t = type;
  return t.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper() +
         QStringLiteral(" \u00B7 Financial & Inventory Performance");
}

QString daysRecorded(int days) { return QString::number(days) + QStringLiteral(" days recorded"); }

}  // namespace BranchFigures
