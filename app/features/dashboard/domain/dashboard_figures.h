#pragma once

// The figures the home screen's cards work out from the dashboard record, and
// their texts. Plain functions, so the cards only lay them out.

#include "features/dashboard/data/models/dashboard_data_model.h"

#include <QDate>
#include <QString>

#include <optional>

namespace dashboard_figures {

// The cash position card's "Cash Drawer" amount: today's cash in today mode;
// otherwise the record's drawer figure when above 0, else today's cash when
// above 0, else the metrics' cash collected today.
[[nodiscard]] double cashDrawerAmount(const DashboardCashFlowModel& flow, const DashboardMetricsModel& metrics,
                                      bool todayMode, double todayCash);
// Today mode: the drawer amount plus today's card and digital payments.
// Otherwise drawer, vault and bank added up, the vault counted once when the
// drawer figure already holds it; when that sum is 0 or less, the back end's
// "totalCashPosition".
[[nodiscard]] double totalCashPosition(const DashboardCashFlowModel& flow, const DashboardMetricsModel& metrics,
                                       bool todayMode, double todayCash, double todayCard);

// Short amounts of the profit and loss card, tested on the absolute value:
// 1,234,567 -> "1.23M", 12,345 -> "12K" (halves away from zero), 999.6 -> "1000".
[[nodiscard]] QString formatCompact(double value);
// A percent with one decimal and "%": 12.34 -> "12.3%".
[[nodiscard]] QString percentText(double percent);
// The change chip of a key figure: none for no trend or 0; "+" before a rise.
[[nodiscard]] std::optional<QString> trendText(std::optional<double> trend);
// The outstanding card's bar: full above 100 %, else the share; and its text,
// the fill clamped to 0..100 without decimals and "%".
[[nodiscard]] double outstandingProgress(double percent);
[[nodiscard]] QString progressText(double progress);
[[nodiscard]] QString outstandingSubtitle(double percent);

// "Mar 5, 2025 (Today)" and "Mar 1, 2025 - Mar 31, 2025" for the day's month.
[[nodiscard]] QString todayRangeLabel(const QDate& today);
[[nodiscard]] QString monthRangeLabel(const QDate& today);

// A recent bill's time, "Mar 5, 2:30 PM", in Sri Lanka time; empty when the
// sale has no time.
[[nodiscard]] QString billTimeText(const QDateTime& createdAt);

}  // namespace dashboard_figures
