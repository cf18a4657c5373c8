#pragma once

// What the profit-and-loss tab hands each of its cards at every build: the
// report's figures, the currency symbol, the theme, the range the back end
// reported, the range and period key the tab asked for, and the user's gates.

#include "features/analytics/data/models/pl_overview_model.h"
#include "features/analytics/domain/pl_statement.h"

#include "core/widgets/pl_date_badge.h"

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
  // The whole report: the breakdowns and the chart pair read its counts and
  // categories.
  PLOverviewModel report{};
  // Which sources the user may see.
  PLStatement::Gates gates{};
  // The window is of the mobile class (the chart pair stacks).
  bool mobile = false;

  // The range badge of a card: the reported range, the asked one and the period
  // key, in the card's sizes.
  [[nodiscard]] PLDateBadgeOptions rangeBadge(double fontSize, double iconSize,
                                              std::optional<QMargins> inset = std::nullopt) const {
    PLDateBadgeOptions badge;
    badge.startDate = startDate;
    badge.endDate = endDate;
    badge.dateFrom = dateFrom;
    badge.dateTo = dateTo;
    badge.periodKey = periodKey;
    badge.isDark = dark;
    badge.fontSize = fontSize;
    badge.iconSize = iconSize;
    badge.inset = inset;
    return badge;
  }

  friend bool operator==(const PLCardData&, const PLCardData&) = default;

  // A month index that is inside the trend, else none.
  [[nodiscard]] std::optional<int> monthIn(std::optional<int> index) const {
    if (index && *index >= 0 && *index < trend.size()) return index;
    return std::nullopt;
  }
};
