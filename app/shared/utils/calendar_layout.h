#pragma once

// What the appointment and booking calendars work out before they draw: the
// cells of a month page (weeks from Sunday, empty cells before the 1st, none
// after the last day), the records that fall on a day, and a day's records as
// spans of minutes placed side by side where they overlap. Days and minutes are
// Sri Lanka time, whatever the machine's zone.
//
// A day's layout: each record on the day spans from its start (hour × 60 +
// minute, seconds dropped) for its minutes, both ends held to 0..1440; a span
// that does not end after it starts is left out. The spans are sorted by start,
// the longer first at equal starts; spans that overlap one another (directly
// or through others) form a group, one that starts exactly when the group ends
// opening the next; within a group each span takes the first column free at
// its start, and every span of the group shares the group's column count.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace calendar_layout {

// A month page: `leading` empty cells, then one cell per day.
struct MonthCells {
  int leading = 0;
  int days = 0;
  [[nodiscard]] int total() const { return leading + days; }
};
[[nodiscard]] MonthCells monthCells(QDate anyDay);

// The window a list is asked for: a day from 00:00:00.000 to 23:59:59.000, and
// the month holding a day from its 1st to its last day, as local times without
// a zone ("2025-03-01T00:00:00.000", "2025-03-31T23:59:59.000").
[[nodiscard]] std::pair<QString, QString> dayWindow(QDate day);
[[nodiscard]] std::pair<QString, QString> monthWindow(QDate anyDay);

// The calendar day and the minute of the day of an instant, in Sri Lanka time.
[[nodiscard]] QDate dayOf(const QDateTime& instant);
[[nodiscard]] int minuteOf(const QDateTime& instant);

// One placed span: the record it came from (its index in the given list) and
// where it stands.
struct PlacedSpan {
  int index = 0;
  int startMinute = 0;
  int endMinute = 0;
  int column = 0;
  int columnCount = 1;
};
// The spans of the starts (and their minutes) that fall on the day, placed as
// above, in their sorted order.
[[nodiscard]] QList<PlacedSpan> placeDay(QDate day, const QList<std::pair<QDateTime, int>>& starts);

// One record of a day's layout.
template <class Record>
struct LayoutItem {
  Record record;
  int startMinute = 0;
  int endMinute = 0;
  int column = 0;
  int columnCount = 1;
};

// The records whose start falls on the day, in list order.
template <class Record, class List, class Start>
QList<Record> recordsOn(const List& records, QDate day, Start startOf) {
  QList<Record> out;
  for (const Record& r : records) {
    if (dayOf(startOf(r)) == day) out.append(r);
  }
  return out;
}

// The day's layout of the records (their start and minutes from the two
// functions).
template <class Record, class List, class Start, class Minutes>
QList<LayoutItem<Record>> layoutDay(const List& records, QDate day, Start startOf, Minutes minutesOf) {
  QList<Record> onDay = recordsOn<Record>(records, day, startOf);
  QList<std::pair<QDateTime, int>> starts;
  starts.reserve(onDay.size());
  for (const Record& r : onDay) starts.append({startOf(r), minutesOf(r)});
  QList<LayoutItem<Record>> out;
  for (const PlacedSpan& s : placeDay(day, starts)) {
    out.append(LayoutItem<Record>{onDay.at(s.index), s.startMinute, s.endMinute, s.column, s.columnCount});
  }
  return out;
}

}  // namespace calendar_layout
