/*
 * Derives the day's cash figures once, in integer cents, and lays them out twice: lines gives the
 * plain text that build joins, and listReport gives the printed tables. Both take their figures
 * from the same helpers, so a change to what counts as expected cash, a counted note or a cash
 * flow row reaches both outputs. Amounts return to doubles only when they are formatted or handed
 * out. Without a saved end-of-day record there is nothing to report: lines is empty, and
 * listReport carries only its title, names and symbol.
 */
#include "features/cash_drawer/presentation/utils/eod_report.h"

#include "core/utils/currency_utils.h"

#include <cmath>
#include <optional>
#include <utility>

namespace EodReport {

namespace {

qint64 eodCents(double amount) { return CurrencyUtils::toCents(amount); }

QString eodMoney(qint64 amountCents, const QString& symbol) {
  return CurrencyUtils::formatCurrency(CurrencyUtils::fromCents(amountCents), symbol);
}

// Looks the entry up without inserting one; a day with no "Cash" receipts counts as 0.
qint64 eodCashTotalCents(const TodayDrawerModel& day) {
  const auto it = day.byMethod.constFind(QStringLiteral("Cash"));
  return it == day.byMethod.constEnd() ? 0 : eodCents(it->total);
}

// An opening balance that is not yet confirmed adds nothing: 5,000 unconfirmed with 1,200 of cash
// receipts gives 1,200, and 6,200 once confirmed.
qint64 eodExpectedCents(const TodayDrawerModel& day) {
  return (day.openingBalanceConfirmed ? eodCents(day.openingBalance) : 0) + eodCashTotalCents(day);
}

// Only "Cash" includes the opening balance. Other methods take their receipts' total, read from a
// default-constructed entry when the day has none for that method.
qint64 eodMethodExpectedCents(const TodayDrawerModel& day, const QString& method) {
  return method == QLatin1String("Cash") ? eodExpectedCents(day) : eodCents(day.byMethod.value(method).total);
}

// A method the record does not mention counts as 0, just like one counted as zero, so its whole
// expected amount then shows as a shortage.
qint64 eodCountedCents(const TodayDrawerModel& day, const QString& method) {
  return day.eodRecord ? eodCents(day.eodRecord->physicalCount.value(method, 0)) : 0;
}

// Worked out afresh from the count and the expected amount, so it agrees with the figures printed
// next to it. The 0 without a record means nothing was counted, not that the drawer matched.
qint64 eodVarianceCents(const TodayDrawerModel& day, const QString& method) {
  if (!day.eodRecord) return 0;
  return eodCountedCents(day, method) - eodMethodExpectedCents(day, method);
}

// One counted note or the coins: its name, its count (none for coins) and its amount.
struct EodCountedCash {
  QString name;
  // Empty for coins, which are entered as an amount; both reports use this to decide whether to
  // show a number of pieces.
  std::optional<qint64> count;
  qint64 amountCents = 0;
};

// The notes counted at least once, in their order, then the coins when counted.
QList<EodCountedCash> eodCountedCash(const DrawerEODRecordModel& eod) {
  QList<EodCountedCash> out;
  for (const QString& note : kNotes) {
    // Counts are stored as doubles, so the fraction is dropped first: 2.7 counts as 2, and 0.9
    // becomes 0 and leaves the note out.
    const auto count = static_cast<qint64>(std::trunc(eod.cashDenominations.value(note, 0)));
    // The note's name is also its face value, so entries of kNotes must stay plain whole numbers.
    // Three "5000" notes give 5000 × 3 × 100 = 1,500,000 cents.
    if (count > 0) out.append({note, count, note.toLongLong() * count * 100});
  }
  const double coins = eod.cashDenominations.value(QStringLiteral("Coins"), 0);
  if (coins > 0) out.append({QStringLiteral("Coins"), std::nullopt, eodCents(coins)});
  return out;
}

// The cash flow of the day, in its order: label and amount.
QList<std::pair<QString, double>> eodCashflow(const TodayDrawerModel& day) {
  // Amounts are passed on as recorded; the direction stands only in the label's (+) or (-). The
  // opening balance is listed whether confirmed or not, whereas the expected cash counts it only
  // once confirmed.
  return {{QStringLiteral("Opening Cash Balance"), day.openingBalance},
          {QStringLiteral("Today's Cash Sales"), cashSales(day)},
          {QStringLiteral("Float Top-ups (+)"), day.floatTopupTotal},
          {QStringLiteral("Supplier Payments (GRN) (-)"), day.grnCashOut},
          {QStringLiteral("Cash Expenses (-)"), day.expenseCashOut},
          {QStringLiteral("Safe Drops (-)"), day.safeDropTotal},
          {QStringLiteral("Misc Cash-Outs (-)"), day.miscCashOut}};
}

QString eodStatusText(const DrawerEODRecordModel& eod) {
  return eod.isApproved ? QStringLiteral("APPROVED & LOCKED") : QStringLiteral("PENDING APPROVAL");
}

}  // namespace

double expectedCash(const TodayDrawerModel& day) { return CurrencyUtils::fromCents(eodExpectedCents(day)); }

double expectedFor(const TodayDrawerModel& day, const QString& method) {
  return CurrencyUtils::fromCents(eodMethodExpectedCents(day, method));
}

double savedVariance(const TodayDrawerModel& day, const QString& method) {
  return CurrencyUtils::fromCents(eodVarianceCents(day, method));
}

// Adds the three sources in cents rather than using the entry's total, which is what the expected
// cash is built on.
double cashSales(const TodayDrawerModel& day) {
  const auto it = day.byMethod.constFind(QStringLiteral("Cash"));
  if (it == day.byMethod.constEnd()) return 0;
  return CurrencyUtils::fromCents(eodCents(it->invoices) + eodCents(it->repairs) + eodCents(it->pos));
}

QStringList lines(const TodayDrawerModel& day, const QDate& date, const QString& symbol) {
  QStringList out;
  // The helpers called further down read the same record, so past this point their zero for a
  // missing record cannot occur.
  if (!day.eodRecord) return out;
  const DrawerEODRecordModel& eod = *day.eodRecord;
  const auto m = [&symbol](double amount) { return eodMoney(eodCents(amount), symbol); };
  out << QStringLiteral("--- DAILY CASH RECONCILIATION REPORT ---");
  out << QStringLiteral("Date: ") + date.toString(QStringLiteral("yyyy-MM-dd"));
  out << QStringLiteral("Status: ") + eodStatusText(eod);
  out << QStringLiteral("Reconciled By: ") + eod.savedBy;
  // "System" stands in only when no approver is stored; a stored empty name is printed as it is.
  if (eod.isApproved) out << QStringLiteral("Approved By: ") + eod.approvedBy.value_or(QStringLiteral("System"));
  out << QString();
  out << QStringLiteral("CASHFLOW SUMMARY:");
  for (const auto& [label, amount] : eodCashflow(day))
    out << QStringLiteral("- ") + label + QStringLiteral(": ") + m(amount);
  out << QString(36, QLatin1Char('-'));
  const qint64 expected = eodExpectedCents(day);
  const qint64 physical = eodCents(eod.physicalCount.value(QStringLiteral("Cash"), 0));
  // Both sides are whole cents, so "Matched" below needs an exact zero and no tolerance. Expected
  // 100.00 against 99.50 counted gives 9,950 − 10,000 = −50 cents.
  const qint64 variance = physical - expected;
  out << QStringLiteral("Expected Cash EOD: ") + eodMoney(expected, symbol);
  out << QStringLiteral("Physical Cash EOD: ") + eodMoney(physical, symbol);
  // Only a surplus gets its sign here; for a shortage the sign is left to the currency formatting.
  out << QStringLiteral("Cash Variance: ") +
             (variance == 0 ? QStringLiteral("Matched")
                            : (variance > 0 ? QStringLiteral("+") : QString()) + eodMoney(variance, symbol));
  out << QString();
  out << QStringLiteral("EOD COUNTS & VARIANCES:");
  // Rows follow kMethods, not the record, so a method missing from the count still gets a line and
  // one outside the list gets none.
  for (const QString& method : kMethods) {
    const qint64 methodExpected = eodMethodExpectedCents(day, method);
    const qint64 saved = eodVarianceCents(day, method);
    const QString varianceText =
        saved == 0 ? QStringLiteral("0.00") : (saved > 0 ? QStringLiteral("+") : QString()) + eodMoney(saved, symbol);
    out << QStringLiteral("- ") + method + QStringLiteral(": Physical ") + m(eod.physicalCount.value(method, 0)) +
               QStringLiteral(" (Expected ") + eodMoney(methodExpected, symbol) + QStringLiteral(", Var ") +
               varianceText + QStringLiteral(")");
  }
  // The heading only over counted notes or coins.
  if (const QList<EodCountedCash> counted = eodCountedCash(eod); !counted.isEmpty()) {
    out << QString();
    out << QStringLiteral("CASH DENOMINATIONS:");
    for (const EodCountedCash& c : counted) {
      out << QStringLiteral("- ") + c.name + QStringLiteral(": ") +
                 (c.count ? QString::number(*c.count) + QStringLiteral(" (") + eodMoney(c.amountCents, symbol) +
                                QStringLiteral(")")
                          : eodMoney(c.amountCents, symbol));
    }
  }
  if (!eod.notes.isEmpty()) {
    out << QString();
    out << QStringLiteral("Notes: ") + eod.notes;
  }
  return out;
}

// The last line gets its line feed too, and an empty list gives an empty text.
QString build(const TodayDrawerModel& day, const QDate& date, const QString& symbol) {
  QString text;
  for (const QString& line : lines(day, date, symbol)) text += line + QLatin1Char('\n');
  return text;
}

ListReport listReport(const TodayDrawerModel& day, const QDate& date, const QString& symbol,
                      const QString& businessName, const QString& branchName) {
  ListReport report;
  report.title = QStringLiteral("Daily Cash Reconciliation Report");
  report.businessName = businessName;
  report.branchName = branchName;
  report.currencySymbol = symbol;
  // Returning here leaves the heading fields filled but no sections, filters or notes.
  if (!day.eodRecord) return report;
  const DrawerEODRecordModel& eod = *day.eodRecord;
  // Converts at the very edge, so rows and totals are summed as integers and a column adds up to
  // its printed total.
  const auto amount = [](qint64 c) { return ListValue(CurrencyUtils::fromCents(c)); };
  report.filters = {{QStringLiteral("Date"), date.toString(QStringLiteral("yyyy-MM-dd"))},
                    {QStringLiteral("Status"), eodStatusText(eod)},
                    {QStringLiteral("Reconciled By"), eod.savedBy}};
  if (eod.isApproved)
    report.filters.append({QStringLiteral("Approved By"), eod.approvedBy.value_or(QStringLiteral("System"))});

  ListSection flow;
  flow.heading = QStringLiteral("Cashflow Summary");
  flow.columns = {ListColumn(QStringLiteral("Item"), ListColumnKind::text, 3),
                  ListColumn(QStringLiteral("Amount"), ListColumnKind::money, 1)};
  for (const auto& [label, value] : eodCashflow(day)) flow.rows.append({label, amount(eodCents(value))});
  report.sections.append(flow);

  const qint64 expected = eodExpectedCents(day);
  const qint64 physical = eodCents(eod.physicalCount.value(QStringLiteral("Cash"), 0));
  const qint64 variance = physical - expected;
  ListSection position;
  position.heading = QStringLiteral("Cash Position");
  position.columns = {ListColumn(QStringLiteral("Expected Cash EOD"), ListColumnKind::money),
                      ListColumn(QStringLiteral("Physical Cash EOD"), ListColumnKind::money),
                      ListColumn(QStringLiteral("Cash Variance"), ListColumnKind::money)};
  position.columns[2].signedAmount = true;
  // An exact match is shown as a word in place of 0.00; any other variance goes in as a number,
  // and the column is marked as signed.
  position.rows = {
      {amount(expected), amount(physical), variance == 0 ? ListValue(QStringLiteral("Matched")) : amount(variance)}};
  report.sections.append(position);

  ListSection counts;
  counts.heading = QStringLiteral("EOD Counts & Variances");
  counts.columns = {ListColumn(QStringLiteral("Method"), ListColumnKind::text, 2),
                    ListColumn(QStringLiteral("Physical"), ListColumnKind::money, 1),
                    ListColumn(QStringLiteral("Expected"), ListColumnKind::money, 1),
                    ListColumn(QStringLiteral("Variance"), ListColumnKind::money, 1)};
  counts.columns[3].signedAmount = true;
  qint64 countedTotal = 0;
  qint64 expectedTotal = 0;
  for (const QString& method : kMethods) {
    const qint64 methodExpected = eodMethodExpectedCents(day, method);
    const qint64 counted = eodCountedCents(day, method);
    // The same difference eodVarianceCents gives, since the record is known to exist here.
    counts.rows.append({method, amount(counted), amount(methodExpected), amount(counted - methodExpected)});
    countedTotal += counted;
    expectedTotal += methodExpected;
  }
  // The total variance is the net of the rows, so opposite errors cancel: +10 on one method and
  // −10 on another total 0 although neither matched.
  counts.totals = {QStringLiteral("Total"), amount(countedTotal), amount(expectedTotal),
                   amount(countedTotal - expectedTotal)};
  report.sections.append(counts);

  if (const QList<EodCountedCash> counted = eodCountedCash(eod); !counted.isEmpty()) {
    ListSection notes;
    notes.heading = QStringLiteral("Cash Denominations");
    notes.columns = {ListColumn(QStringLiteral("Note"), ListColumnKind::text, 2),
                     ListColumn(QStringLiteral("Count"), ListColumnKind::number, 1),
                     ListColumn(QStringLiteral("Amount"), ListColumnKind::money, 1)};
    qint64 pieces = 0;
    qint64 total = 0;
    for (const EodCountedCash& c : counted) {
      // Coins leave the count cell blank and add nothing to the pieces, only to the amount. Two
      // 5000 notes and 35.00 in coins total 2 pieces and 10,035.00.
      notes.rows.append({c.name, c.count ? ListValue(double(*c.count)) : ListValue(), amount(c.amountCents)});
      pieces += c.count.value_or(0);
      total += c.amountCents;
    }
    notes.totals = {QStringLiteral("Total"), double(pieces), amount(total)};
    report.sections.append(notes);
  }
  // Handed over even when empty, while the text version leaves its notes line out.
  report.notes = eod.notes;
  return report;
}

QString printJobName(const QDate& date) { return QStringLiteral("EOD_") + date.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace EodReport
