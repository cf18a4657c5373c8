/*
 * Turns a maturity key into text bounds and narrows a cheque list by typed text. Both sides of the
 * search are case-folded, the cheque's in keyOf() and the typed text in matching(), so the two
 * must keep folding alike. The overload without keys builds them for one search and hands over to
 * the other.
 */
#include "features/cheques/presentation/utils/cheque_register.h"

#include "core/services/time_sync_service.h"
#include "core/utils/currency_utils.h"

namespace ChequeRegister {

Filters filtersFor(const QString& key, const QDate& today) {
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (key == QLatin1String("TODAY")) return {QStringLiteral("PENDING"), day, day};
  if (key == QLatin1String("UPCOMING")) {
    // Asked on the 1st, this gives the 1st to the 8th; addDays carries over month ends.
    return {QStringLiteral("PENDING"), day, today.addDays(7).toString(QStringLiteral("yyyy-MM-dd"))};
  }
  if (key == QLatin1String("PENDING")) return {QStringLiteral("PENDING"), QString(), QString()};
  // "ALL" ends here, and so does an unknown key: three empty fields.
  return {};
}

QString keyOf(const ChequeModel& c) {
  // One line per field: a text never matches across two of them.
  return (c.chequeNumber + QLatin1Char('\n') + c.bankName + QLatin1Char('\n') + c.branchName + QLatin1Char('\n') +
          c.partyName)
      .toCaseFolded();
}

QList<ChequeModel> matching(const QList<ChequeModel>& cheques, const QStringList& keys, const QString& search) {
  const QString needle = search.trimmed().toCaseFolded();
  if (needle.isEmpty()) return cheques;
  QList<ChequeModel> out;
  // Cheque and key are paired by position alone, so the keys must be rebuilt whenever the cheques
  // change or are reordered; cheques beyond the shorter list are left out.
  for (qsizetype i = 0; i < cheques.size() && i < keys.size(); ++i) {
    if (keys.at(i).contains(needle)) out.append(cheques.at(i));
  }
  return out;
}

QList<ChequeModel> matching(const QList<ChequeModel>& cheques, const QString& search) {
  if (search.trimmed().isEmpty()) return cheques;
  QStringList keys;
  keys.reserve(cheques.size());
  for (const ChequeModel& c : cheques) keys << keyOf(c);
  return matching(cheques, keys, search);
}

QString timeText(const QDateTime& time, const QString& pattern) {
  if (!time.isValid()) return QString();
  return TimeSyncService::toSriLanka(time).toString(pattern);
}

QString money(double amount, const QString& currencyCode) {
  return CurrencyUtils::format(amount, currencyCode.isEmpty() ? QStringLiteral("LKR") : currencyCode);
}

}  // namespace ChequeRegister
