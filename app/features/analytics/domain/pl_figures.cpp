/*
 * Turns profit-and-loss numbers into the texts, tones, indexes and days that the cards show. The
 * functions keep no state beyond constant texts and lookup tables, so they can be called in any
 * order and give the same answer for the same input. They are made to be chained: the optional
 * from percentChange is what keyFigureChange takes, and the value from trendTop suits scaleLabels.
 * Empty, missing or unknown input ends in a fallback value, not in an error.
 */
#include "features/analytics/domain/pl_figures.h"

#include "core/services/time_sync_service.h"
#include "core/utils/currency_utils.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace PLFigures {

namespace {

const QString kUp = QStringLiteral("\u2191 ");
const QString kDown = QStringLiteral("\u2193 ");
const QString kFlat = QStringLiteral("\u2014 0%");

}  // namespace

std::optional<double> percentChange(const QList<double>& series) {
  if (series.size() < 2) return std::nullopt;
  const double last = series.last();
  const double previous = series.at(series.size() - 2);
  // Dividing by the signed value would turn the direction round for negative months: -200 to -50
  // is 150 / 200, so +75, where a signed division gives -75. The 0 case is split off below because
  // it can't be divided by.
  if (previous != 0) return (last - previous) / std::fabs(previous) * 100;
  if (last > 0) return 100.0;
  if (last < 0) return -100.0;
  return 0.0;
}

ChangeText keyFigureChange(const std::optional<double>& change, bool fallIsGood) {
  if (!change || *change == 0) return {kFlat, Tone::muted};
  const double size = std::fabs(*change);
  // A whole size drops its decimal: 12 reads "12%" and 12.5 reads "12.5%". The test runs before
  // rounding, so 12.04 counts as a fraction and reads "12.0%".
  const bool fraction = size != std::floor(size);
  const QString text = (*change > 0 ? kUp : kDown) + QString::number(size, 'f', fraction ? 1 : 0) + QStringLiteral("%");
  const bool good = fallIsGood ? *change < 0 : *change > 0;
  return {text, good ? Tone::good : Tone::bad};
}

ChangeText comparisonBadge(double change) {
  // Unlike keyFigureChange, 0 is not muted here: it reads as an up arrow with "0.0%" in the good
  // tone.
  const bool up = change >= 0;
  return {(up ? kUp : kDown) + QString::number(std::fabs(change), 'f', 1) + QStringLiteral("%"),
          up ? Tone::good : Tone::bad};
}

QString comparisonLabel(const QString& periodKey) {
  static const QList<std::pair<const char*, const char*>> labels{
      {"today", "vs yesterday"},        {"yesterday", "vs day before"}, {"this_week", "vs last 7 days"},
      {"7_days", "vs last 7 days"},     {"last_30", "vs last month"},   {"this_month", "vs last month"},
      {"last_month", "vs prior month"}, {"last_90", "vs last 90 days"}, {"this_year", "vs last year"},
  };
  // The match is exact, and these keys are not those of trendTitle ("7_days" here, "7d" there), so
  // a key passed to the wrong function mostly ends in its default text.
  for (const auto& [key, label] : labels) {
    if (periodKey == QLatin1String(key)) return QString::fromLatin1(label);
  }
  return QStringLiteral("vs last period");
}

int trendMonth(int selected, const QList<PLMonthlyTrendModel>& trend) {
  if (trend.isEmpty()) return selected;
  const int last = int(trend.size()) - 1;
  // Only -1 means that nothing is chosen. With six months, 9 becomes 5 and -2 becomes 0.
  if (selected != -1) return std::clamp(selected, 0, last);
  // Going backwards skips empty months at the end: if the last two of six hold nothing, the result
  // is index 3.
  for (int i = last; i >= 0; --i) {
    const PLMonthlyTrendModel& m = trend.at(i);
    if (m.revenue > 0 || m.receipts > 0 || m.expenses > 0 || m.productCost > 0) return i;
  }
  return last;
}

QString trendTitle(const QString& reported, const QString& statePeriod) {
  // A title of the report's own wins, so the period table is read only for the default title.
  if (reported != QLatin1String(PLOverviewModel::kDefaultTrendTitle)) return reported;
  static const QList<std::pair<const char*, const char*>> titles{
      {"today", "Today Financial Trend"},
      {"yesterday", "Yesterday Financial Trend"},
      {"thisWeek", "This Week Financial Trend"},
      {"week", "This Week Financial Trend"},
      {"7d", "7-Day Financial Trend"},
      {"30d", "30-Day Financial Trend"},
      {"thisMonth", "This Month Financial Trend"},
      {"lastMonth", "Last Month Financial Trend"},
      {"90d", "90-Day Financial Trend"},
      {"thisYear", "This Year Financial Trend"},
  };
  for (const auto& [period, title] : titles) {
    if (statePeriod == QLatin1String(period)) return QString::fromLatin1(title);
  }
  return QStringLiteral("6-Month Financial Trend");
}

double trendTop(const QList<PLMonthlyTrendModel>& trend) {
  double top = 0;
  for (const PLMonthlyTrendModel& m : trend)
    top = std::max({top, m.revenue, m.expenses, m.productCost, m.outsourceCost});
  return top;
}

QString scaleLabel(const QString& symbol, double value) {
  const QString prefix = symbol + QStringLiteral(" ");
  // The larger limit is tested first, since a million would also pass the test for thousands.
  if (value >= 1000000) return prefix + QString::number(value / 1000000, 'f', 1) + QStringLiteral("M");
  if (value >= 1000) return prefix + QString::number(value / 1000, 'f', 1) + QStringLiteral("K");
  return prefix + QString::number(value, 'f', 0);
}

QStringList scaleLabels(const QString& symbol, double top) {
  // A top of 2500000 gives 2.5M, 1.7M and 833.3K behind the symbol, then a bare "0".
  return {scaleLabel(symbol, top), scaleLabel(symbol, 2 * top / 3), scaleLabel(symbol, top / 3), QStringLiteral("0")};
}

bool columnLabelled(int index, int count) {
  if (count <= 6) return true;
  // 12 columns carry 6 labels (0, 2, up to 10), and 13 carry 5 (0, 3, 6, 9, 12).
  if (count <= 12) return index % 2 == 0;
  return index % 3 == 0;
}

int keyFigureColumns(double width) { return width > 600 ? 4 : 2; }

std::optional<int> bandMonth(double x, double cardWidth, int count) {
  if (count <= 0) return std::nullopt;
  const double band = 0.45 * cardWidth;
  const double p = x - (cardWidth - band);
  // A band of no width has to leave here, or p / band would divide by zero.
  if (p < 0 || p > band || band <= 0) return std::nullopt;
  // The months sit on points from edge to edge, so there are count - 1 gaps, and adding 0.5 before
  // the floor picks the nearest point. In a card 400 wide the band is 180 and starts at 220; with
  // 6 months, x = 300 gives 80 / 180 * 5 + 0.5 = 2.72, so index 2.
  const int index = static_cast<int>(std::floor(p / band * (count - 1) + 0.5));
  return std::clamp(index, 0, count - 1);
}

QString linkDay(const std::optional<QString>& reported, const QString& fallback) {
  const QString text = reported.value_or(QString()).trimmed();
  if (text.isEmpty()) return fallback;
  const QDate bare = QDate::fromString(text, Qt::ISODate);
  // The length test leaves a text with a time part to the parsing below, where its zone is taken
  // into account.
  if (bare.isValid() && text.size() == 10) return bare.toString(QStringLiteral("yyyy-MM-dd"));
  const QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!instant.isValid()) return fallback;
  // A value with a zone names an instant: its day is the Sri Lanka one. Without
  // a zone the value's own fields are the day.
  const bool zoned = instant.timeSpec() == Qt::UTC || instant.timeSpec() == Qt::OffsetFromUTC;
  // The day can move with the zone: 20:00 UTC is already 01:30 of the next day in Sri Lanka.
  const QDate day = zoned ? TimeSyncService::toSriLanka(instant.toUTC()).date() : instant.date();
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString fmt(const QString& symbol, double value) {
  // Negative zero also equals 0, so a negated cost of 0 shows no minus.
  if (value == 0) return CurrencyNumExt::toCurrencyDisplay(0, symbol);
  return symbol + QStringLiteral(" ") + (value < 0 ? QStringLiteral("-") : QString()) +
         CurrencyUtils::formatNumber(std::fabs(value));
}

QString chequeAmount(const QString& symbol, double value) {
  return (value < 0 ? QStringLiteral("-") : QString()) + symbol + CurrencyUtils::formatNumber(std::fabs(value));
}

QString percentText(double value) { return QString::number(value, 'f', 1) + QStringLiteral("%"); }

}  // namespace PLFigures
