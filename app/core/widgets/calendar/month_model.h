#pragma once

// What a month view shows, apart from how it is drawn: the month, the weekday
// its weeks start on, the months it may step between, the selection (one day or
// a range) with the rules of a tap, a cursor for the keyboard, and a mark per
// day (what a day holds: bookings, due bills). MonthGrid paints it; a date
// picker or a booking page owns it.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What a day holds, for the grid's mark delegate.
struct DayMark {
  int count = 0;
  QColor color;  // none: the accent
  QString text;  // what assistive technology reads beside the date
};

class MonthModel : public QObject {
  Q_OBJECT

 public:
  enum class Selection { single, range };

  explicit MonthModel(QObject* parent = nullptr);

  // The month shown, as its first day. Set directly it is not held to the
  // bounds (a month picker may go anywhere); stepping is.
  void setMonth(QDate anyDay);
  [[nodiscard]] QDate month() const { return m_month; }
  // The months the steps may reach: those of `first` and `last` (invalid: no bound).
  void setBounds(QDate first, QDate last);
  [[nodiscard]] QDate firstDate() const { return m_first; }
  [[nodiscard]] QDate lastDate() const { return m_last; }
  [[nodiscard]] bool canStep(int months) const;
  // One or more months on, when the bounds allow; false otherwise.
  bool stepMonth(int months);

  void setFirstWeekday(Qt::DayOfWeek day);
  [[nodiscard]] Qt::DayOfWeek firstWeekday() const { return m_firstWeekday; }
  // The seven weekdays from the first one.
  [[nodiscard]] QList<Qt::DayOfWeek> weekdays() const;
  // The cells before the 1st, and the days of the month.
  [[nodiscard]] int leadingDays() const;
  // The cells before the 1st of the month of `anyDay` with weeks from `firstWeekday`.
  [[nodiscard]] static int leadingDays(QDate anyDay, Qt::DayOfWeek firstWeekday);
  [[nodiscard]] int daysInMonth() const { return m_month.daysInMonth(); }
  // The weeks the month touches (4 to 6).
  [[nodiscard]] int weekCount() const;
  // The date in cell i of the six-week page (i from 0, row by row), days of
  // the months around included; and the cell of a date, -1 off the page.
  [[nodiscard]] QDate dateAt(int cell) const;
  [[nodiscard]] int cellOf(QDate day) const;

  // The selection. `range`: a first tap starts a one-day range, a tap on that
  // day or a later one completes it, an earlier day or a tap after a completed
  // range starts over; the ends are never swapped. `single`: every tap picks
  // the day. Ends are kept as given (a time of day included) until a tap.
  void setSelectionMode(Selection mode) { m_mode = mode; }
  [[nodiscard]] Selection selectionMode() const { return m_mode; }
  void setSelection(std::optional<QDateTime> start, std::optional<QDateTime> end);
  void pick(QDate day);
  [[nodiscard]] const std::optional<QDateTime>& rangeStart() const { return m_start; }
  [[nodiscard]] const std::optional<QDateTime>& rangeEnd() const { return m_end; }
  [[nodiscard]] bool isStart(QDate day) const { return m_start && m_start->date() == day; }
  [[nodiscard]] bool isEnd(QDate day) const { return m_end && m_end->date() == day; }
  // Strictly between the two ends, compared as dates.
  [[nodiscard]] bool isBetween(QDate day) const;

  // The day the keyboard is on: kept in the month shown; moving it past the
  // month's ends steps the month (within the bounds, else it stays).
  [[nodiscard]] QDate cursor() const;
  void setCursor(QDate day);
  bool moveCursor(int days);
  bool moveCursorMonths(int months);

  void setMarks(QHash<QDate, DayMark> marks);
  [[nodiscard]] DayMark markOf(QDate day) const { return m_marks.value(day); }
  [[nodiscard]] bool hasMark(QDate day) const { return m_marks.contains(day); }
  [[nodiscard]] qsizetype markCount() const { return m_marks.size(); }

  // "1 July 2025".
  [[nodiscard]] static QString dayName(QDate day);

 signals:
  // The month, the selection, the cursor or the marks changed.
  void changed();
  void monthChanged(QDate month);

 private:
  [[nodiscard]] static QDate firstOf(QDate day) { return QDate(day.year(), day.month(), 1); }

  QDate m_month;
  QDate m_first;
  QDate m_last;
  Qt::DayOfWeek m_firstWeekday = Qt::Monday;
  Selection m_mode = Selection::single;
  std::optional<QDateTime> m_start;
  std::optional<QDateTime> m_end;
  QDate m_cursor;
  QHash<QDate, DayMark> m_marks;
};
