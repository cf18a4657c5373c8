#pragma once

// What the profit-and-loss tab hands each of its cards at every build: the
// report's figures, the currency symbol, the theme, the range the back end
// reported and the range and period key the tab asked for.

#include "features/analytics/data/models/pl_overview_model.h"

#include <QList>
#include <QString>

#include <optional>

struct PLCardData {
  PLSummaryModel summary{};
  QList<PLMonthlyTrendModel> trend{};
  QString symbol = QStringLiteral("Rs.");
  bool dark = false;
  std::optional<QString> startDate{};  // reported by the back end
  std::optional<QString> endDate{};
  QString dateFrom{};  // asked for, "yyyy-MM-dd" or empty
  QString dateTo{};
  QString periodKey{};

  // A month index that is inside the trend, else none.
  [[nodiscard]] std::optional<int> monthIn(std::optional<int> index) const {
    if (index && *index >= 0 && *index < trend.size()) return index;
    return std::nullopt;
  }
};
