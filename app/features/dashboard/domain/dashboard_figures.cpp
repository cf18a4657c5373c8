/*
 * Works out the home page's cash figures and the texts for amounts, percentages, date ranges and
 * bill times. totalCashPosition builds on cashDrawerAmount, so both follow the same choice of
 * drawer figure.
 */
#include "features/dashboard/domain/dashboard_figures.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dashboard_figures {

namespace {

// Rounds half away from zero to a whole number.
QString wholeText(double value) { return QString::number(std::round(value), 'f', 0); }

// The C locale keeps month names in English whatever the system's language.
QString dayText(const QDate& day) { return QLocale::c().toString(day, QStringLiteral("MMM d, yyyy")); }

}  // namespace

double cashDrawerAmount(const DashboardCashFlowModel& flow, const DashboardMetricsModel& metrics, bool todayMode,
                        double todayCash) {
  if (todayMode) return todayCash;
  // Outside today mode the first figure above 0 wins: the drawer, then today's cash, with the
  // metrics' figure as the last resort.
  if (flow.cashDrawer > 0) return flow.cashDrawer;
  if (todayCash > 0) return todayCash;
  return metrics.todayCashCollected;
}

double totalCashPosition(const DashboardCashFlowModel& flow, const DashboardMetricsModel& metrics, bool todayMode,
                         double todayCash, double todayCard) {
  // A chosen flow.cashDrawer comes back unchanged, so the exact comparison below can recognise it.
  // With a drawer of 500 that holds the vault and 200 in the bank, the total is 700.
  const double drawer = cashDrawerAmount(flow, metrics, todayMode, todayCash);
  if (todayMode) return drawer + todayCard;
  // A drawer figure made of drawer and vault already counts the vault.
  const bool vaultInDrawer = flow.cashDrawerHoldsVault && flow.cashDrawer > 0 && drawer == flow.cashDrawer;
  const double sum = drawer + (vaultInDrawer ? 0 : flow.cashVault) + flow.bankBalance;
  return sum > 0 ? sum : flow.totalCashPosition;
}

// The magnitude only picks the unit and the sign stays: -12500 gives "-13K", 1250000 gives
// "1.25M".
QString formatCompact(double value) {
  const double magnitude = std::abs(value);
  if (magnitude >= 1000000) return QString::number(value / 1000000, 'f', 2) + QStringLiteral("M");
  if (magnitude >= 1000) return wholeText(value / 1000) + QStringLiteral("K");
  return wholeText(value);
}

QString percentText(double percent) { return QString::number(percent, 'f', 1) + QStringLiteral("%"); }

std::optional<QString> trendText(std::optional<double> trend) {
  if (!trend || *trend == 0) return std::nullopt;
  // Only the plus is added by hand, as a negative number brings its own sign: 12.34 gives
  // "+12.3%", -5 gives "-5.0%".
  return (*trend > 0 ? QStringLiteral("+") : QString()) + percentText(*trend);
}

// Capped at the top only; progressText clamps both ends for its text.
double outstandingProgress(double percent) { return percent > 100 ? 1.0 : percent / 100; }

QString progressText(double progress) {
  return wholeText(std::clamp(progress * 100, 0.0, 100.0)) + QStringLiteral("%");
}

QString outstandingSubtitle(double percent) { return wholeText(percent) + QStringLiteral("% of total sales"); }

QString todayRangeLabel(const QDate& today) { return dayText(today) + QStringLiteral(" (Today)"); }

QString monthRangeLabel(const QDate& today) {
  const QDate first(today.year(), today.month(), 1);
  // Stepping back a day from the next month's first finds the month's length, leap years included.
  return dayText(first) + QStringLiteral(" - ") + dayText(first.addMonths(1).addDays(-1));
}

QString billTimeText(const QDateTime& createdAt) {
  if (!createdAt.isValid()) return {};
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(createdAt.toUTC()), QStringLiteral("MMM d, h:mm a"));
}

}  // namespace dashboard_figures
