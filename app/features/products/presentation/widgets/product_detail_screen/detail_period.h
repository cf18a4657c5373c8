#pragma once

// The product page's periods: their keys in the order the period sheet lists
// them, and the plain functions that turn a key (and, for "custom", a picked
// range) into the local date-times the borrowed document lists are narrowed to,
// the line under the chip and the chip's label. `now` is the corrected local
// clock (TimeSyncService::nowLocal), passed in so the texts are reproducible.

#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/line_icon.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DetailPeriod {
  const char* key;
  const char* label;  // the sheet's row and the chip's label
  LineIcon icon;
};

// "all", "today", "this_week", "this_month", "last_30", "last_90", "this_year", "custom".
[[nodiscard]] const QList<DetailPeriod>& detailPeriods();

struct ResolvedDates {
  QString dateFrom;  // "yyyy-MM-ddTHH:mm:ss.zzz" local, or empty for no limit
  QString dateTo;
};

// The period's two ends; "all", "custom" without a range and unknown keys give none.
[[nodiscard]] ResolvedDates getResolvedDates(const QString& period, const std::optional<DateTimeRange>& range,
                                             const QDateTime& now);
// "All history included" for "all"; "MMM d, yyyy - MMM d, yyyy" when both ends
// are known; otherwise empty (no line).
[[nodiscard]] QString getResolvedDateRangeText(const QString& period, const std::optional<DateTimeRange>& range,
                                               const QDateTime& now);
// The chip's text: the period's label, the custom range, else "Filtered".
[[nodiscard]] QString detailPeriodChipLabel(const QString& period, const std::optional<DateTimeRange>& range);
