/*
 * Holds one table of period keys and derives the rest from it: the two chip lists copy rows found
 * by key, and the label and server-value lookups scan the same rows. Dates are worked out apart
 * from the table, in windowOf, by comparing the key's text, so a new key needs both a row and a
 * branch there. The caller passes in today's date; the clock is not read here.
 */
#include "features/analytics/domain/analytics_periods.h"

namespace AnalyticsPeriods {

const QList<PeriodKey>& keys() {
  // Row order is what the report sheet shows. Keys and server values are unique, so the first
  // match of a lookup is the only one. "custom" has a null barLabel and must stay out of the chip
  // lists.
  static const QList<PeriodKey> table{
      {"all", "all", "All Time", "All Time"},
      {"today", "today", "Today", "Today"},
      {"yesterday", "yesterday", "Yesterday", "Yesterday"},
      {"this_week", "thisWeek", "This Week", "This Week"},
      {"7_days", "7d", "Last 7 Days", "7 Days"},
      {"last_30", "30d", "Last 30 Days", "30 Days"},
      {"this_month", "thisMonth", "This Month", "This Month"},
      {"last_month", "lastMonth", "Last Month", "Last Month"},
      {"last_90", "90d", "Last 90 Days", "90 Days"},
      {"this_year", "thisYear", "This Year", "This Year"},
      {"custom", "custom", "Custom Range", nullptr},
  };
  return table;
}

const QList<PeriodKey>& barKeys() {
  static const QList<PeriodKey> bar = [] {
    QList<PeriodKey> out;
    for (const char* key : {"today", "yesterday", "this_week", "7_days", "last_30", "this_month", "last_month",
                            "last_90", "this_year", "all"}) {
      // The result of find is dereferenced unchecked, so each key listed here must have a row in
      // keys().
      out.append(*find(QString::fromLatin1(key)));
    }
    return out;
  }();
  return bar;
}

const QList<PeriodKey>& branchPresets() {
  static const QList<PeriodKey> presets = [] {
    QList<PeriodKey> out;
    for (const char* key : {"all", "today", "this_week", "this_month", "last_30", "this_year"}) {
      out.append(*find(QString::fromLatin1(key)));
    }
    return out;
  }();
  return presets;
}

void appendDatesOrPeriod(QueryParams& query, const QString& period, const QString& dateFrom, const QString& dateTo) {
  // Both dates or neither: with dateFrom "2024-03-01" and an empty dateTo, only "period" is sent.
  if (!dateFrom.isEmpty() && !dateTo.isEmpty()) {
    query.append({QStringLiteral("dateFrom"), dateFrom});
    query.append({QStringLiteral("dateTo"), dateTo});
  } else {
    query.append({QStringLiteral("period"), period});
  }
}

std::optional<std::pair<QString, QString>> branchWindow(const QString& key, const QDate& today) {
  // No custom range is passed on, so "custom" also ends in nullopt.
  const DateWindow w = windowOf(key, today);
  if (w.dateFrom.isEmpty() || w.dateTo.isEmpty()) return std::nullopt;
  return std::pair{w.dateFrom, w.dateTo};
}

const PeriodKey* find(const QString& key) {
  for (const PeriodKey& row : keys()) {
    // Points into the static table, so the pointer stays valid after the return.
    if (key == QLatin1String(row.key)) return &row;
  }
  return nullptr;
}

QString serverPeriod(const QString& key) {
  const PeriodKey* row = find(key);
  return QString::fromLatin1(row ? row->serverValue : "thisMonth");
}

std::optional<QString> keyOfServerPeriod(const QString& value) {
  for (const PeriodKey& row : keys()) {
    if (value == QLatin1String(row.serverValue)) return QString::fromLatin1(row.key);
  }
  return std::nullopt;
}

QString sheetLabel(const QString& key) {
  const PeriodKey* row = find(key);
  return row ? QString::fromLatin1(row->sheetLabel) : QString();
}

QString dayText(const QDate& day) { return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

DateWindow windowOf(const QString& key, const QDate& today, const std::optional<std::pair<QDate, QDate>>& custom) {
  const auto span = [](const QDate& from, const QDate& to) { return DateWindow{dayText(from), dayText(to)}; };
  if (key == QLatin1String("today")) return span(today, today);
  if (key == QLatin1String("yesterday")) return span(today.addDays(-1), today.addDays(-1));
  if (key == QLatin1String("this_week")) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 1 - 3 = -2 days, a
    // Sunday 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return span(monday, monday.addDays(6));
  }
  // Both ends count, so going back 6 days covers 7.
  if (key == QLatin1String("7_days")) return span(today.addDays(-6), today);
  if (key == QLatin1String("last_30")) return span(today.addDays(-30), today);
  if (key == QLatin1String("this_month")) {
    const QDate first(today.year(), today.month(), 1);
    return span(first, first.addMonths(1).addDays(-1));
  }
  if (key == QLatin1String("last_month")) {
    // Moves to the 1st before stepping back, which also crosses the year: 15 January 2025 gives 1
    // December 2024, and its last day is 1 January less one day.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    return span(first, first.addMonths(1).addDays(-1));
  }
  if (key == QLatin1String("last_90")) return span(today.addDays(-90), today);
  if (key == QLatin1String("this_year")) return span(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
  if (key == QLatin1String("custom") && custom) return span(custom->first, custom->second);
  return {};
}

}  // namespace AnalyticsPeriods
