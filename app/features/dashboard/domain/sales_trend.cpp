/*
 * Prepares what the sales trend chart draws: records become ChartSalesData points, the tab picks
 * lines from the series list, and the scale is measured over the lines picked. The order is
 * therefore seriesList, effectiveTab with that list's size, visibleSeries, then scaleMaximum. Date
 * texts are read as Sri Lanka wall clock and written with C-locale month names, so labels do not
 * follow the machine's language.
 */
#include "features/dashboard/domain/sales_trend.h"

#include "core/services/time_sync_service.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace sales_trend {

namespace {

const QLocale& english() {
  static const QLocale c = QLocale::c();
  return c;
}

template <class Sales>
ChartSalesData pointOf(const Sales& s, const QString& label) {
  ChartSalesData p;
  p.label = label;
  p.sales = s.sales;
  p.receipts = s.receipts;
  p.expenses = s.expenses;
  p.productCost = s.productCost;
  p.outsourceCost = s.outsourceCost;
  p.netProfit = s.netProfit;
  p.startDate = s.startDate;
  p.endDate = s.endDate;
  return p;
}

QString normalised(const QString& label) { return label.trimmed().toLower(); }

// An ISO 8601 text as Sri Lanka wall clock (a text without a zone is the
// shop's wall clock already); none when it is not one.
std::optional<QDateTime> localInstant(const QString& text) {
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
  if (!t.isValid()) return std::nullopt;
  return t.timeSpec() == Qt::LocalTime ? t : TimeSyncService::sriLankaOfInstant(t);
}

// A "month/day" label: its month and day, none when it is not one.
std::optional<std::pair<int, int>> monthDayOf(const QString& label) {
  if (!label.contains(QLatin1Char('/'))) return std::nullopt;
  const QStringList parts = label.split(QLatin1Char('/'));
  if (parts.size() != 2) return std::nullopt;
  bool monthOk = false;
  bool dayOk = false;
  const int month = parts[0].toInt(&monthOk);
  const int day = parts[1].toInt(&dayOk);
  // Only a rough check, as the label has no year: "2/30" passes, so a caller that builds a date
  // from it has to test that date.
  if (!monthOk || !dayOk || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  return std::pair{month, day};
}

QString dayMonth(const QDate& d) { return english().toString(d, QStringLiteral("dd MMM")); }

// "05 – 11 Jan 2025" within one month, else "29 Dec – 04 Jan 2025"; the year
// given.
QString rangeText(const QDate& start, const QDate& end, int year) {
  const QString dash = QStringLiteral(" \u2013 ");
  if (start.month() == end.month() && start.year() == end.year()) {
    return english().toString(start, QStringLiteral("dd")) + dash + dayMonth(end) + QLatin1Char(' ') +
           QString::number(year);
  }
  return dayMonth(start) + dash + dayMonth(end) + QLatin1Char(' ') + QString::number(year);
}

// The upper bound is applied last and wins when low is above high, which a narrow chart can cause;
// std::clamp is undefined for such bounds.
double clampBetween(double value, double low, double high) { return std::min(std::max(value, low), high); }

double sales(const ChartSalesData& p) { return p.sales; }
double receipts(const ChartSalesData& p) { return p.receipts; }
double expenses(const ChartSalesData& p) { return p.expenses; }
double outsource(const ChartSalesData& p) { return p.outsourceCost; }
// A loss (or a figure that is no number) is drawn on the zero line.
double positiveProfit(const ChartSalesData& p) { return p.netProfit > 0 ? p.netProfit : 0; }

}  // namespace

QList<ChartSalesData> pointsOf(const QList<DashboardMonthlySalesModel>& monthly) {
  QList<ChartSalesData> out;
  for (const DashboardMonthlySalesModel& m : monthly) out.append(pointOf(m, m.month));
  return out;
}

QList<ChartSalesData> pointsOf(const QList<DashboardWeeklySalesModel>& weekly) {
  QList<ChartSalesData> out;
  for (const DashboardWeeklySalesModel& w : weekly) out.append(pointOf(w, w.week));
  return out;
}

QList<ChartSalesData> dailyPoints(const QList<DashboardWeeklySalesModel>& daily, const QDateTime& now) {
  if (daily.size() >= 7) return pointsOf(daily);
  const DashboardWeeklySalesModel* todayEntry = nullptr;
  const DashboardWeeklySalesModel* yesterdayEntry = nullptr;
  // Labels match in any case and with spaces around them; of several matching records the last is
  // used. The pointers point into `daily`.
  for (const DashboardWeeklySalesModel& d : daily) {
    if (normalised(d.week) == QLatin1String("today")) todayEntry = &d;
    if (normalised(d.week) == QLatin1String("yesterday")) yesterdayEntry = &d;
  }
  const QDateTime local = TimeSyncService::sriLankaOfInstant(now);
  QList<ChartSalesData> out;
  for (int n = 6; n >= 0; --n) {
    const QDate day = local.addSecs(-qint64(n) * 24 * 3600).date();
    const QString label = dayMonth(day);
    const QString iso = day.toString(Qt::ISODate);
    const DashboardWeeklySalesModel* source = nullptr;
    if (n == 0) source = todayEntry;
    if (n == 1) source = yesterdayEntry;
    // Also tried for today and yesterday when no record bears those names. The first record wins
    // whose label is "05 Jan" or whose start text begins "2025-01-05".
    if (!source) {
      for (const DashboardWeeklySalesModel& d : daily) {
        if (d.week == label || (d.startDate && d.startDate->startsWith(iso))) {
          source = &d;
          break;
        }
      }
    }
    // A day without a record still gets a point, from a default record, so the chart keeps its
    // seven columns.
    const DashboardWeeklySalesModel zero;
    ChartSalesData p = pointOf(source ? *source : zero, label);
    // Bounds the record lacks become the whole day, written without a zone so that localInstant
    // keeps them on this date.
    if (!p.startDate) p.startDate = iso + QStringLiteral("T00:00:00.000");
    if (!p.endDate) p.endDate = iso + QStringLiteral("T23:59:59.999");
    out.append(p);
  }
  return out;
}

// The order matters, since tab k shows entry k - 1: Net Profit is tab 5 with Outsource and tab 4
// without it.
QList<TrendSeries> seriesList(bool restricted, bool showOutsource) {
  QList<TrendSeries> out{{QStringLiteral("Revenue"), 0xFF38BDF8, &sales},
                         {QStringLiteral("Collected"), 0xFF10B981, &receipts}};
  if (restricted) return out;
  out.append(TrendSeries{QStringLiteral("Expenses"), 0xFFEF4444, &expenses});
  if (showOutsource) out.append(TrendSeries{QStringLiteral("Outsource"), 0xFFA855F7, &outsource});
  out.append(TrendSeries{QStringLiteral("Net Profit"), 0xFFF59E0B, &positiveProfit});
  return out;
}

int effectiveTab(int storedTab, bool restricted, int seriesCount) {
  if (restricted) return 1;
  // Tabs count from 1, so seriesCount itself is valid: with 4 series a stored 4 stays and 5 falls
  // back to 0, all series.
  return storedTab < 0 || storedTab > seriesCount ? 0 : storedTab;
}

QList<TrendSeries> visibleSeries(const QList<TrendSeries>& all, int tab, bool restricted) {
  if (tab == 0 && !restricted) return all;
  // mid gives an empty list for an empty input, where indexing the first entry would be out of
  // range.
  if (tab < 1 || tab > all.size()) return all.mid(0, 1);
  return {all[tab - 1]};
}

double scaleMaximum(const QList<ChartSalesData>& points, const QList<TrendSeries>& visible) {
  // Starting at 1 keeps the scale above zero when the figures are all zero or negative, or there
  // are no points.
  double top = 1.0;
  for (const ChartSalesData& p : points) {
    for (const TrendSeries& s : visible) {
      const double v = s.valueOf(p);
      if (!std::isnan(v)) top = std::max(top, v);
    }
  }
  return top;
}

QString formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end, const QString& label,
                        const QDate& today) {
  if (start && end) {
    const std::optional<QDateTime> from = localInstant(*start);
    const std::optional<QDateTime> to = localInstant(*end);
    if (from && to) {
      const QDate a = from->date();
      const QDate b = to->date();
      if (a == b) return english().toString(a, QStringLiteral("dd MMM yyyy"));
      if (a.month() == b.month() && a.year() == b.year()) return rangeText(a, b, a.year());
      // Across a month or year end the end date names the year: 29 Dec 2024 to 4 Jan 2025 gives
      // "29 Dec – 04 Jan 2025".
      return rangeText(a, b, b.year());
    }
  }
  if (const auto monthDay = monthDayOf(label)) {
    // The label is the first of seven days: "1/5" in 2025 gives "05 – 11 Jan 2025". An impossible
    // date such as "2/30" goes on and ends as the plain label.
    const QDate from(today.year(), monthDay->first, monthDay->second);
    if (from.isValid()) return rangeText(from, from.addDays(6), from.year());
  }
  for (int m = 1; m <= 12; ++m) {
    if (label == english().monthName(m, QLocale::ShortFormat)) {
      return english().monthName(m, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(today.year());
    }
  }
  return label;
}

QString formatXAxisLabel(const ChartSalesData& point) {
  if (point.startDate) {
    if (const std::optional<QDateTime> start = localInstant(*point.startDate)) return dayMonth(start->date());
  }
  if (const auto monthDay = monthDayOf(point.label)) {
    return QStringLiteral("%1 ").arg(monthDay->second, 2, 10, QLatin1Char('0')) +
           english().monthName(monthDay->first, QLocale::ShortFormat);
  }
  return point.label;
}

QString fmt(const QString& symbol, double value) {
  // The unit is chosen before rounding, so 999,999 reads "1000K". Negative values match neither
  // limit and are written out in full.
  if (value >= 1000000) return symbol + QString::number(value / 1000000, 'f', 1) + QStringLiteral("M");
  if (value >= 1000) return symbol + QString::number(value / 1000, 'f', 0) + QStringLiteral("K");
  return symbol + QString::number(value, 'f', 0);
}

double xOf(int k, int n, double width) { return chartgeometry::pointX(k, n, kLeft, width - kLeft - kRight); }

double yOf(double value, double maxValue, double height) {
  return chartgeometry::valueY(value, maxValue, height - kBottom, height - kTop - kBottom);
}

double calculateTooltipLeft(int i, int n, double x, double width) {
  const double r = width - kRight - kTooltipWidth;
  // Points in the right half get the tooltip on their left, 32 pixels off. Dividing as double
  // matters: of 7 points, i = 3 is below 3.5 and goes right, i = 4 goes left.
  if (double(i) >= double(n) / 2) return clampBetween(x - kTooltipWidth - 32, 49, r);
  return clampBetween(x + 32, kLeft, r - 4);
}

std::optional<int> pointerIndex(double x, double width, int n) {
  return chartgeometry::nearestPoint(x, kLeft, width - kLeft - kRight, n);
}

}  // namespace sales_trend
