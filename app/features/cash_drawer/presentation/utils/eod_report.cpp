#include "features/cash_drawer/presentation/utils/eod_report.h"

#include "core/utils/currency_utils.h"

#include <cmath>

namespace EodReport {

namespace {

qint64 cents(double amount) { return CurrencyUtils::toCents(amount); }

QString money(qint64 amountCents, const QString& symbol) {
  return CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(amountCents), symbol);
}

qint64 cashTotalCents(const TodayDrawerModel& day) {
  const auto it = day.byMethod.constFind(QStringLiteral("Cash"));
  return it == day.byMethod.constEnd() ? 0 : cents(it->total);
}

qint64 expectedCents(const TodayDrawerModel& day) {
  return (day.openingBalanceConfirmed ? cents(day.openingBalance) : 0) + cashTotalCents(day);
}

}  // namespace

double expectedCash(const TodayDrawerModel& day) { return CurrencyUtils::fromCents(expectedCents(day)); }

double cashSales(const TodayDrawerModel& day) {
  const auto it = day.byMethod.constFind(QStringLiteral("Cash"));
  if (it == day.byMethod.constEnd()) return 0;
  return CurrencyUtils::fromCents(cents(it->invoices) + cents(it->repairs) + cents(it->pos));
}

QStringList lines(const TodayDrawerModel& day, const QDate& date, const QString& symbol) {
  QStringList out;
  if (!day.eodRecord) return out;
  const DrawerEODRecordModel& eod = *day.eodRecord;
  const auto m = [&symbol](double amount) { return money(cents(amount), symbol); };
  out << QStringLiteral("--- DAILY CASH RECONCILIATION REPORT ---");
  out << QStringLiteral("Date: ") + date.toString(QStringLiteral("yyyy-MM-dd"));
  out << QStringLiteral("Status: ") +
             (eod.isApproved ? QStringLiteral("APPROVED & LOCKED") : QStringLiteral("PENDING APPROVAL"));
  out << QStringLiteral("Reconciled By: ") + eod.savedBy;
  if (eod.isApproved) out << QStringLiteral("Approved By: ") + eod.approvedBy.value_or(QStringLiteral("System"));
  out << QString();
  out << QStringLiteral("CASHFLOW SUMMARY:");
  out << QStringLiteral("- Opening Cash Balance: ") + m(day.openingBalance);
  out << QStringLiteral("- Today's Cash Sales: ") + m(cashSales(day));
  out << QStringLiteral("- Float Top-ups (+): ") + m(day.floatTopupTotal);
  out << QStringLiteral("- Supplier Payments (GRN) (-): ") + m(day.grnCashOut);
  out << QStringLiteral("- Cash Expenses (-): ") + m(day.expenseCashOut);
  out << QStringLiteral("- Safe Drops (-): ") + m(day.safeDropTotal);
  out << QStringLiteral("- Misc Cash-Outs (-): ") + m(day.miscCashOut);
  out << QString(36, QLatin1Char('-'));
  const qint64 expected = expectedCents(day);
  const qint64 physical = cents(eod.physicalCount.value(QStringLiteral("Cash"), 0));
  const qint64 variance = physical - expected;
  out << QStringLiteral("Expected Cash EOD: ") + money(expected, symbol);
  out << QStringLiteral("Physical Cash EOD: ") + money(physical, symbol);
  out << QStringLiteral("Cash Variance: ") +
             (variance == 0 ? QStringLiteral("Matched")
                            : (variance > 0 ? QStringLiteral("+") : QString()) + money(variance, symbol));
  out << QString();
  out << QStringLiteral("EOD COUNTS & VARIANCES:");
  for (const QString& method : kMethods) {
    const qint64 methodExpected = method == QLatin1String("Cash") ? expected : cents(day.byMethod.value(method).total);
    const qint64 saved = cents(eod.variance.value(method, 0));
    const QString varianceText =
        saved == 0 ? QStringLiteral("0.00") : (saved > 0 ? QStringLiteral("+") : QString()) + money(saved, symbol);
    out << QStringLiteral("- ") + method + QStringLiteral(": Physical ") + m(eod.physicalCount.value(method, 0)) +
               QStringLiteral(" (Expected ") + money(methodExpected, symbol) + QStringLiteral(", Var ") + varianceText +
               QStringLiteral(")");
  }
  if (!eod.cashDenominations.isEmpty()) {
    out << QString();
    out << QStringLiteral("CASH DENOMINATIONS:");
    for (const QString& note : kNotes) {
      const auto count = static_cast<qint64>(std::trunc(eod.cashDenominations.value(note, 0)));
      if (count <= 0) continue;
      out << QStringLiteral("- ") + note + QStringLiteral(": ") + QString::number(count) + QStringLiteral(" (") +
                 money(note.toLongLong() * count * 100, symbol) + QStringLiteral(")");
    }
    const double coins = eod.cashDenominations.value(QStringLiteral("Coins"), 0);
    if (coins > 0) out << QStringLiteral("- Coins: ") + m(coins);
  }
  if (!eod.notes.isEmpty()) {
    out << QString();
    out << QStringLiteral("Notes: ") + eod.notes;
  }
  return out;
}

QString build(const TodayDrawerModel& day, const QDate& date, const QString& symbol) {
  QString text;
  for (const QString& line : lines(day, date, symbol)) text += line + QLatin1Char('\n');
  return text;
}

}  // namespace EodReport
