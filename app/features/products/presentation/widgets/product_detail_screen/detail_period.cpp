/*
 * Turns a period key into two optional local date-times and words them for the filters, the range
 * line and the chip. Both resolvers get their ends from one helper, so the text shown and the
 * limits applied agree for the same `now`. No state is kept beyond the constant period table.
 */
#include "features/products/presentation/widgets/product_detail_screen/detail_period.h"

#include <QLocale>

namespace {

struct DetailPeriodEnds {
  std::optional<QDateTime> start;
  std::optional<QDateTime> end;
};

DetailPeriodEnds detailPeriodEnds(const QString& period, const std::optional<DateTimeRange>& range,
                                  const QDateTime& now) {
  const QDate day = now.date();
  // Copying `now` and changing its parts keeps its time spec, so the ends stay on the same clock.
  QDateTime today = now;
  today.setTime(QTime(0, 0));
  const auto endOfDay = [](const QDate& d, const QDateTime& like) {
    QDateTime t = like;
    t.setDate(d);
    t.setTime(QTime(23, 59, 59));
    return t;
  };
  if (period == QLatin1String("today")) return {today, today.addSecs(86399)};
  if (period == QLatin1String("this_week")) {
    // Qt counts Monday as 1, so a Wednesday (3) goes back two days; 604799 seconds later is Sunday
    // 23:59:59.
    const QDateTime start = today.addDays(-(day.dayOfWeek() - 1));
    return {start, start.addSecs(604799)};
  }
  if (period == QLatin1String("this_month")) {
    QDateTime start = today;
    start.setDate(QDate(day.year(), day.month(), 1));
    return {start, endOfDay(QDate(day.year(), day.month(), day.daysInMonth()), today)};
  }
  // 2592000 seconds are 30 days: on 31 March the period runs from 1 March 00:00:00 to 31 March
  // 23:59:59.
  if (period == QLatin1String("last_30")) return {today.addSecs(-2592000), today.addSecs(86399)};
  if (period == QLatin1String("last_90")) return {today.addSecs(-7776000), today.addSecs(86399)};
  if (period == QLatin1String("this_year")) {
    QDateTime start = today;
    start.setDate(QDate(day.year(), 1, 1));
    return {start, endOfDay(QDate(day.year(), 12, 31), today)};
  }
  // A picked range passes through unchanged; its times are not widened to whole days here.
  if (period == QLatin1String("custom") && range) return {range->start, range->end};
  return {};
}

QString detailPeriodIso(const std::optional<QDateTime>& t) {
  return t ? t->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) : QString();
}

QString detailPeriodDay(const QDateTime& t, const char* pattern) {
  // The fixed English locale keeps month names the same on every machine.
  return QLocale(QLocale::English).toString(t.date(), QString::fromLatin1(pattern));
}

}  // namespace

const QList<DetailPeriod>& detailPeriods() {
  static const QList<DetailPeriod> periods{
      {"all", "All Time", LineIcon::swapArrows},      {"today", "Today", LineIcon::calendar},
      {"this_week", "This Week", LineIcon::calendar}, {"this_month", "This Month", LineIcon::calendar},
      {"last_30", "Last 30 Days", LineIcon::refresh}, {"last_90", "Last 90 Days", LineIcon::hourglass},
      {"this_year", "This Year", LineIcon::calendar}, {"custom", "Custom Range", LineIcon::calendar},
  };
  return periods;
}

ResolvedDates getResolvedDates(const QString& period, const std::optional<DateTimeRange>& range, const QDateTime& now) {
  if (period == QLatin1String("all")) return {};
  const DetailPeriodEnds ends = detailPeriodEnds(period, range, now);
  return {detailPeriodIso(ends.start), detailPeriodIso(ends.end)};
}

QString getResolvedDateRangeText(const QString& period, const std::optional<DateTimeRange>& range,
                                 const QDateTime& now) {
  if (period == QLatin1String("all")) return QStringLiteral("All history included");
  const DetailPeriodEnds ends = detailPeriodEnds(period, range, now);
  if (!ends.start || !ends.end) return {};
  return detailPeriodDay(*ends.start, "MMM d, yyyy") + QStringLiteral(" - ") +
         detailPeriodDay(*ends.end, "MMM d, yyyy");
}

QString detailPeriodChipLabel(const QString& period, const std::optional<DateTimeRange>& range) {
  if (period == QLatin1String("custom")) {
    // Answered before the table lookup, which would otherwise return "Custom Range".
    if (!range) return QStringLiteral("Filtered");
    // The start leaves out its year, as in "Mar 3 - Apr 9, 2024".
    return detailPeriodDay(range->start, "MMM d") + QStringLiteral(" - ") + detailPeriodDay(range->end, "MMM d, yyyy");
  }
  for (const DetailPeriod& p : detailPeriods()) {
    if (period == QLatin1String(p.key)) return QString::fromLatin1(p.label);
  }
  return QStringLiteral("Filtered");
}
