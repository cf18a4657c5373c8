#include "features/cheques/presentation/utils/cheque_register.h"

#include "core/services/time_sync_service.h"
#include "core/utils/currency_utils.h"

namespace ChequeRegister {

Filters filtersFor(const QString& key, const QDate& today) {
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (key == QLatin1String("TODAY")) return {QStringLiteral("PENDING"), day, day};
  if (key == QLatin1String("UPCOMING")) {
    return {QStringLiteral("PENDING"), day, today.addDays(7).toString(QStringLiteral("yyyy-MM-dd"))};
  }
  if (key == QLatin1String("PENDING")) return {QStringLiteral("PENDING"), QString(), QString()};
  return {};
}

QList<ChequeModel> matching(const QList<ChequeModel>& cheques, const QString& search) {
  const QString needle = search.trimmed();
  if (needle.isEmpty()) return cheques;
  QList<ChequeModel> out;
  for (const ChequeModel& c : cheques) {
    for (const QString* field : {&c.chequeNumber, &c.bankName, &c.branchName, &c.partyName}) {
      if (field->contains(needle, Qt::CaseInsensitive)) {
        out.append(c);
        break;
      }
    }
  }
  return out;
}

QString timeText(const QDateTime& time, const QString& pattern) {
  if (!time.isValid()) return QString();
  return TimeSyncService::toSriLanka(time).toString(pattern);
}

QString money(double amount, const QString& currencyCode) {
  return CurrencyUtils::format(amount, currencyCode.isEmpty() ? QStringLiteral("LKR") : currencyCode);
}

}  // namespace ChequeRegister
