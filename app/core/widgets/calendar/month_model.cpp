/*
 * Keeps the shown month as its first day, so bounds checks, page cells and month comparisons all
 * work from one date. Steps ask canStep() and then call setMonth(); keyboard moves ask it when
 * they leave the month, then end in setCursor(), which brings the month along. Views follow
 * changed(), while setBounds() emits nothing.
 */
#include "core/widgets/calendar/month_model.h"

#include "core/services/time_sync_service.h"

namespace {

const char* const kMonthModelNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

}  // namespace

MonthModel::MonthModel(QObject* parent)
    : QObject(parent), m_month(firstOf(TimeSyncService::instance().nowLocal().date())) {}

void MonthModel::setMonth(QDate anyDay) {
  if (!anyDay.isValid()) return;
  const QDate month = firstOf(anyDay);
  if (month == m_month) return;
  m_month = month;
  emit monthChanged(m_month);
  emit changed();
}

void MonthModel::setBounds(QDate first, QDate last) {
  m_first = first;
  m_last = last;
}

// Only the bound in the direction of travel is tested, so a month set outside the bounds can still
// step back towards them. With a last day of 10 March, a step to March passes and one to April
// fails.
bool MonthModel::canStep(int months) const {
  const QDate to = m_month.addMonths(months);
  if (m_first.isValid() && months < 0 && to < firstOf(m_first)) return false;
  if (m_last.isValid() && months > 0 && to > firstOf(m_last)) return false;
  return months != 0;
}

bool MonthModel::stepMonth(int months) {
  if (!canStep(months)) return false;
  setMonth(m_month.addMonths(months));
  return true;
}

void MonthModel::setFirstWeekday(Qt::DayOfWeek day) {
  if (day == m_firstWeekday) return;
  m_firstWeekday = day;
  emit changed();
}

QList<Qt::DayOfWeek> MonthModel::weekdays() const {
  QList<Qt::DayOfWeek> out;
  for (int i = 0; i < 7; ++i) out << Qt::DayOfWeek((int(m_firstWeekday) - 1 + i) % 7 + 1);
  return out;
}

int MonthModel::leadingDays() const { return leadingDays(m_month, m_firstWeekday); }

int MonthModel::leadingDays(QDate anyDay, Qt::DayOfWeek firstWeekday) {
  // Adding 7 keeps the remainder from going negative: 1 July 2025 is a Tuesday (2), so weeks from
  // Monday give 1 and weeks from Sunday 2.
  return (firstOf(anyDay).dayOfWeek() - int(firstWeekday) + 7) % 7;
}

// Adding 6 rounds up to whole weeks: 1 + 31 + 6 is 38, so 5 rows.
int MonthModel::weekCount() const { return (leadingDays() + daysInMonth() + 6) / 7; }

QDate MonthModel::dateAt(int cell) const { return m_month.addDays(cell - leadingDays()); }

int MonthModel::cellOf(QDate day) const {
  const qint64 cell = m_month.daysTo(day) + leadingDays();
  return cell >= 0 && cell < 42 ? int(cell) : -1;
}

void MonthModel::setSelection(std::optional<QDateTime> start, std::optional<QDateTime> end) {
  // Set and cleared together.
  if (!start || !end) {
    start.reset();
    end.reset();
  }
  m_start = std::move(start);
  m_end = std::move(end);
  emit changed();
}

void MonthModel::pick(QDate day) {
  if (!day.isValid()) return;
  const QDateTime d(day, QTime(0, 0));
  // Equal ends mark a range still waiting for its later end, so a second tap on the same day
  // leaves it open.
  if (m_mode == Selection::range && m_start && m_end && *m_end == *m_start && !(d < *m_start)) {
    m_end = d;
  } else {
    // The first tap of a range, an earlier day, a tap after a completed range,
    // and every tap of the single form start over at the day.
    m_start = d;
    m_end = d;
  }
  m_cursor = day;
  emit changed();
}

bool MonthModel::isBetween(QDate day) const {
  if (!m_start || !m_end) return false;
  return day > m_start->date() && day < m_end->date();
}

QDate MonthModel::cursor() const {
  // Worked out on each read, so setMonth() need not touch the stored day: it counts again once its
  // month is shown.
  if (m_cursor.isValid() && firstOf(m_cursor) == m_month) return m_cursor;
  if (m_start && firstOf(m_start->date()) == m_month) return m_start->date();
  return m_month;
}

void MonthModel::setCursor(QDate day) {
  if (!day.isValid()) return;
  // Stored before the month changes, so a slot on monthChanged() already reads the new cursor.
  m_cursor = day;
  setMonth(day);
  emit changed();
}

bool MonthModel::moveCursor(int days) {
  const QDate to = cursor().addDays(days);
  const QDate month = firstOf(to);
  // canStep(0) is false, so moves inside the month must skip it. December 2024 to January 2025
  // gives 12 + 1 - 12, one month.
  if (month != m_month) {
    const int months = (month.year() - m_month.year()) * 12 + month.month() - m_month.month();
    if (!canStep(months)) return false;
  }
  setCursor(to);
  return true;
}

bool MonthModel::moveCursorMonths(int months) {
  if (!canStep(months)) return false;
  const QDate from = cursor();
  setCursor(from.addMonths(months));  // the same day, or the month's last one
  return true;
}

void MonthModel::setMarks(QHash<QDate, DayMark> marks) {
  m_marks = std::move(marks);
  emit changed();
}

QString MonthModel::dayName(QDate day) {
  return QStringLiteral("%1 %2 %3")
      .arg(day.day())
      .arg(QString::fromLatin1(kMonthModelNames[day.month() - 1]))
      .arg(day.year());
}
