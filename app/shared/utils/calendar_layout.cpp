/*
 * Turns instants and dates into the windows, month cells and placed spans the calendars draw. Days
 * and minutes both go through the same Sri Lanka conversion, so a record's day and its start
 * minute agree. Overlaps are left to DayTimeline::layout, whose columns are copied back onto the
 * spans.
 */
#include "shared/utils/calendar_layout.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/calendar/month_model.h"

#include <algorithm>

namespace calendar_layout {

// March 2025 begins on a Saturday, so it has 6 leading cells and 31 days, 37 in total.
MonthCells monthCells(QDate anyDay) {
  MonthCells out;
  out.leading = MonthModel::leadingDays(anyDay, Qt::Sunday);
  out.days = anyDay.daysInMonth();
  return out;
}

namespace {

QString calendarLayoutWindowText(QDate day, QTime time) {
  return day.toString(Qt::ISODate) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

}  // namespace

std::pair<QString, QString> dayWindow(QDate day) {
  return {calendarLayoutWindowText(day, QTime(0, 0)), calendarLayoutWindowText(day, QTime(23, 59, 59))};
}

std::pair<QString, QString> monthWindow(QDate anyDay) {
  const QDate first(anyDay.year(), anyDay.month(), 1);
  // The 1st is already day one, hence the minus 1: in February 2024, 28 days after the 1st is the
  // 29th.
  return {calendarLayoutWindowText(first, QTime(0, 0)),
          calendarLayoutWindowText(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59))};
}

QDate dayOf(const QDateTime& instant) { return TimeSyncService::toSriLanka(instant).date(); }

int minuteOf(const QDateTime& instant) {
  const QTime t = TimeSyncService::toSriLanka(instant).time();
  return t.hour() * 60 + t.minute();
}

QList<PlacedSpan> placeDay(QDate day, const QList<std::pair<QDateTime, int>>& starts) {
  QList<PlacedSpan> spans;
  for (qsizetype i = 0; i < starts.size(); ++i) {
    // Only the start decides the day, so a record running past midnight has no span on the next
    // day.
    if (dayOf(starts.at(i).first) != day) continue;
    const int start = minuteOf(starts.at(i).first);
    PlacedSpan s;
    s.index = int(i);
    s.startMinute = std::clamp(start, 0, 1440);
    // A start at 23:30 (1410) lasting 90 minutes would end at 1500 and is cut to 1440. A length of
    // zero leaves start equal to end, and the span is dropped below.
    s.endMinute = std::clamp(start + starts.at(i).second, 0, 1440);
    if (s.startMinute < s.endMinute) spans.append(s);
  }
  // The timeline's own placement, on the spans as blocks (an end at 1440 runs
  // to the end of the day).
  QList<TimelineBlock> blocks;
  blocks.reserve(spans.size());
  for (const PlacedSpan& s : std::as_const(spans)) {
    TimelineBlock b;
    b.start = QTime(s.startMinute / 60, s.startMinute % 60);
    // QTime has no 24:00, so an end at 1440 leaves b.end at its default.
    if (s.endMinute < 1440) b.end = QTime(s.endMinute / 60, s.endMinute % 60);
    blocks.append(b);
  }
  const QList<TimelinePlacement> placed = DayTimeline::layout(blocks);
  // p.block is a position in `blocks`, which matches `spans` only until the sort below, so the
  // columns must be copied first.
  for (const TimelinePlacement& p : placed) {
    spans[p.block].column = p.column;
    spans[p.block].columnCount = p.columns;
  }
  std::stable_sort(spans.begin(), spans.end(), [](const PlacedSpan& a, const PlacedSpan& b) {
    if (a.startMinute != b.startMinute) return a.startMinute < b.startMinute;
    return a.endMinute - a.startMinute > b.endMinute - b.startMinute;
  });
  return spans;
}

}  // namespace calendar_layout
