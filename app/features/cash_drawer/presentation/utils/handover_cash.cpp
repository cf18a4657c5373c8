/*
 * Works out the cash side of a shift handover: what the drawer should hold, how a count divides
 * into drop and float, and how far it is off. Sums and splits are done in whole cents, so parts
 * that came from one count add up to it again.
 */
#include "features/cash_drawer/presentation/utils/handover_cash.h"

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/utils/currency_utils.h"

#include <algorithm>
#include <cmath>

namespace HandoverCash {

double expectedCash(const DrawerShiftModel& s) {
  const qint64 cents = CurrencyUtils::toCents(s.openingBalance) + CurrencyUtils::toCents(s.cashSalesTotal) +
                       CurrencyUtils::toCents(s.floatTopupTotal) + CurrencyUtils::toCents(s.cashInTotal) -
                       CurrencyUtils::toCents(s.safeDropTotal) - CurrencyUtils::toCents(s.cashExpenseTotal) -
                       CurrencyUtils::toCents(s.grnDrawerPayoutTotal);
  return CurrencyUtils::fromCents(cents);
}

std::optional<double> amountOf(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString plain(double amount) {
  return QString::number(CurrencyUtils::fromCents(CurrencyUtils::toCents(amount)), 'f', 2);
}

std::optional<Split> splitCounted(const std::optional<double>& counted) {
  if (!counted || *counted <= 0) return std::nullopt;
  const qint64 total = CurrencyUtils::toCents(*counted);
  // A count smaller than the default float stays in the drawer whole and the drop is 0. Since the
  // drop is the rest, the split always satisfies addsUp.
  const qint64 kept = std::min(total, CurrencyUtils::toCents(kDefaultFloat));
  return Split{.drop = CurrencyUtils::fromCents(total - kept), .floatLeft = CurrencyUtils::fromCents(kept)};
}

std::optional<double> remainder(double counted, double part) {
  const qint64 rest = CurrencyUtils::toCents(counted) - CurrencyUtils::toCents(part);
  // A part equal to the count leaves 0; only a larger one gives none.
  if (rest < 0) return std::nullopt;
  return CurrencyUtils::fromCents(rest);
}

bool addsUp(double counted, double drop, double floatLeft) {
  return CurrencyUtils::toCents(drop) + CurrencyUtils::toCents(floatLeft) == CurrencyUtils::toCents(counted);
}

Variance varianceOf(double counted, double expected, const QString& symbol) {
  const double difference = counted - expected;
  // A hair under a cent still reads a cent: 100.01 − 100 is 0.0099999… in doubles.
  if (std::abs(difference) < 0.01 - 1e-9) {
    return {VarianceKind::balanced, QStringLiteral("Balanced — Exact match with drawer expectation")};
  }
  if (difference > 0)
    return {VarianceKind::over, QStringLiteral("OVER by ") + symbol + QLatin1Char(' ') + plain(difference)};
  // Negated because the word already tells the direction: 95 counted against 100 reads "SHORT by",
  // the symbol and 5.00.
  return {VarianceKind::shortage, QStringLiteral("SHORT by ") + symbol + QLatin1Char(' ') + plain(-difference)};
}

}  // namespace HandoverCash
