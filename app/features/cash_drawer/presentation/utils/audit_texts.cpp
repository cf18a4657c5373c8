/*
 * Turns audit figures and dates into the texts, colours, icons and chart sizes that the screens
 * show, without keeping any state. The pill, the line and the net badge all classify through
 * varianceState(), so they agree on one variance, while dailyBadge() tests against kShiftThreshold
 * itself. The date helpers share isoDate() and differ in what they give back for unreadable text.
 */
#include "features/cash_drawer/presentation/utils/audit_texts.h"

#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

#include <algorithm>
#include <cmath>

namespace auditText {

// The threshold is a tolerance around zero: with 1, a variance of 0.4 or -0.4 is balanced, 3 is
// over and -3 is a shortage.
VarianceState varianceState(double variance, double threshold) {
  if (std::abs(variance) < threshold) return VarianceState::balanced;
  return variance > threshold ? VarianceState::over : VarianceState::shortage;
}

QColor varianceColor(VarianceState state) {
  switch (state) {
    case VarianceState::balanced:
      return ThemeColors::Palette::kGreen600;
    case VarianceState::over:
      return ThemeColors::Palette::kEmerald700;
    case VarianceState::shortage:
      return ThemeColors::Palette::kRed600;
  }
  return ThemeColors::Palette::kGreen600;
}

LineIcon varianceIcon(VarianceState state) {
  switch (state) {
    case VarianceState::balanced:
      return LineIcon::sealCheck;
    case VarianceState::over:
      return LineIcon::arrowUpRight;
    case VarianceState::shortage:
      return LineIcon::arrowDownRight;
  }
  return LineIcon::sealCheck;
}

QString money(double amount, const QString& currencyCode) { return CurrencyUtils::format(amount, currencyCode); }

// The sign is written by hand, so a shortage formats its absolute value: -250 becomes "-", the
// money text for 250, then " SHORT". Passing the raw value would risk a second minus.
QString variancePill(double variance, const QString& currencyCode) {
  switch (varianceState(variance)) {
    case VarianceState::balanced:
      return QStringLiteral("BALANCED");
    case VarianceState::over:
      return QStringLiteral("+") + money(variance, currencyCode) + QStringLiteral(" OVER");
    case VarianceState::shortage:
      return QStringLiteral("-") + money(std::abs(variance), currencyCode) + QStringLiteral(" SHORT");
  }
  return {};
}

QString varianceLine(double variance, const QString& currencyCode) {
  switch (varianceState(variance)) {
    case VarianceState::balanced:
      // A remainder inside the tolerance is shown as a plain 0.00.
      return QStringLiteral("0.00 (Balanced)");
    case VarianceState::over:
      return QStringLiteral("+") + money(variance, currencyCode) + QStringLiteral(" Over");
    case VarianceState::shortage:
      return QStringLiteral("-") + money(std::abs(variance), currencyCode) + QStringLiteral(" Short");
  }
  return {};
}

QString netBadge(double variance) {
  switch (varianceState(variance)) {
    case VarianceState::balanced:
      return QStringLiteral("BALANCED");
    case VarianceState::over:
      return QStringLiteral("NET SURPLUS");
    case VarianceState::shortage:
      return QStringLiteral("NET SHORTAGE");
  }
  return {};
}

// The lower bounds are inclusive: 90 is green, 89.9 and 70 are amber, 69.9 is red.
QColor matchRateColor(double rate) {
  if (rate >= 90) return ThemeColors::Palette::kGreen600;
  if (rate >= 70) return ThemeColors::Palette::kAmber600;
  return ThemeColors::Palette::kRed600;
}

// Expects a rate on the 0 to 100 scale: 92.5 gives "92.5%", whereas 0.5 would give "0.5%" and not
// 50.
QString percent(double rate) { return QString::number(rate, 'f', 1) + QLatin1Char('%'); }

// A negative number brings its own minus, so only the surplus adds a sign: beyond the threshold,
// -12.5 reads "Short (-12.50)" and 12.5 reads "Surplus (+12.50)".
QString dailyBadge(double variance) {
  if (variance != 0 && std::abs(variance) >= kShiftThreshold) {
    if (variance < 0) return QStringLiteral("Short (") + QString::number(variance, 'f', 2) + QLatin1Char(')');
    return QStringLiteral("Surplus (+") + QString::number(variance, 'f', 2) + QLatin1Char(')');
  }
  return QStringLiteral("Balanced (0.00)");
}

QString withSymbol(double amount, const QString& symbol) { return CurrencyNumExt::toCurrencyDisplay(amount, symbol); }

std::optional<QDate> isoDate(const QString& text) {
  // Ten characters cover the date of an ISO timestamp, so "2025-03-05T08:30:00" parses as 5 March
  // 2025.
  const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
  if (!day.isValid()) return std::nullopt;
  return day;
}

QString dailyDate(const QString& drawerDate) {
  const std::optional<QDate> day = isoDate(drawerDate);
  // Unreadable text is returned unchanged, so the row still shows something.
  if (!day) return drawerDate;
  return AppDateUtils::formatWith(QDateTime(*day, QTime(0, 0)), QStringLiteral("ddd, MMM dd, yyyy"));
}

std::optional<QString> weekPeriod(const QString& firstDate, const QString& lastDate) {
  const std::optional<QDate> first = isoDate(firstDate);
  const std::optional<QDate> last = isoDate(lastDate);
  if (!first || !last) return std::nullopt;
  return AppDateUtils::formatWith(QDateTime(*first, QTime(0, 0)), QStringLiteral("MMM dd")) + QStringLiteral(" - ") +
         AppDateUtils::formatWith(QDateTime(*last, QTime(0, 0)), QStringLiteral("MMM dd, yyyy"));
}

// Counts arrive as doubles; the fraction is cut, not rounded, so 3.7 of "500" reads "500 x 3".
QString denominationChip(const QString& note, double count) {
  return note + QStringLiteral(" x ") + QString::number(static_cast<qint64>(std::trunc(count)));
}

// The early return avoids dividing by zero. For 448 pixels, 7 points give 448 / 11.2 = 40 each,
// but 20 points give 14, raised to 28; the groups then need 560 and exceed the space.
double trendGroupWidth(double available, int points) {
  if (points <= 0) return 28;
  return std::max(28.0, available / (points * 1.6));
}

// Gives a height from 4 to 100. With a scale of 200, 50 gives 25, 300 is capped at 100, and zero
// or negative values keep a stub of 4, as does a scale of zero.
double trendBarHeight(double value, double scale) {
  const double share = scale > 0 ? value / scale : 0;
  return std::clamp(share, 0.04, 1.0) * 100;
}

// Drops the year and its dash: "2025-03-05" becomes "03-05".
QString trendLabel(const QString& drawerDate) { return drawerDate.size() >= 5 ? drawerDate.mid(5) : drawerDate; }

}  // namespace auditText
