#pragma once

// The analytics period keys as plain rules: what each key is called in the
// hub's filter bar and in the report sheet, the back end's period value for it,
// and the days it covers from a given Sri Lanka date. The hub, the report
// sheet, the profit-and-loss tab and the location page's analytics tab share
// them.

#include "core/network/api_types.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace AnalyticsPeriods {

struct PeriodKey {
  const char* key;          // "7_days"
  const char* serverValue;  // "7d"
  const char* sheetLabel;   // "Last 7 Days" (the report sheet's chips)
  const char* barLabel;     // "7 Days" (the hub's chips); none for "custom"
};

// The eleven keys in the report sheet's order: "all", "today", "yesterday",
// "this_week", "7_days", "last_30", "this_month", "last_month", "last_90",
// "this_year", "custom".
const QList<PeriodKey>& keys();
// The ten chips of the hub's filter bar, in its order ("today" ... "all").
const QList<PeriodKey>& barKeys();
// The six presets of a location's revenue ("all", "today", "this_week",
// "this_month", "last_30", "this_year"), labelled as the hub's chips.
const QList<PeriodKey>& branchPresets();

// The row of a key; none for a key outside the table.
[[nodiscard]] const PeriodKey* find(const QString& key);
// The back end's period value of a key: "this_week" -> "thisWeek"; any other key
// -> "thisMonth".
[[nodiscard]] QString serverPeriod(const QString& key);
// The key whose back-end value this is ("thisMonth" -> "this_month"), else none.
[[nodiscard]] std::optional<QString> keyOfServerPeriod(const QString& value);
// The report sheet's label of a key ("Last 7 Days"); empty outside the table.
[[nodiscard]] QString sheetLabel(const QString& key);

// The days of a period, each "yyyy-MM-dd" or empty.
struct DateWindow {
  QString dateFrom;
  QString dateTo;
  friend bool operator==(const DateWindow&, const DateWindow&) = default;
};

// "yyyy-MM-dd" of a date; empty for an invalid one.
[[nodiscard]] QString dayText(const QDate& day);

// The window of a key on the Sri Lanka date `today`: "today" and "yesterday"
// one day; "this_week" Monday to Sunday; "7_days" the last 7 days; "last_30"
// and "last_90" today minus 30 (90) days to today; "this_month", "last_month"
// and "this_year" whole calendar periods; "custom" the given range. "all", a
// custom key without a range and any other key give empty dates.
[[nodiscard]] DateWindow windowOf(const QString& key, const QDate& today,
                                  const std::optional<std::pair<QDate, QDate>>& custom = std::nullopt);
// The period of a report request: "dateFrom" and "dateTo" when both are set,
// else "period" with the back end's period value.
void appendDatesOrPeriod(QueryParams& query, const QString& period, const QString& dateFrom, const QString& dateTo);
// A location's revenue period: both days of the key's window, or none ("all", a
// key outside the table).
[[nodiscard]] std::optional<std::pair<QString, QString>> branchWindow(const QString& key, const QDate& today);

}  // namespace AnalyticsPeriods
