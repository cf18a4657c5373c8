/*
 * Matches a trimmed, lower-cased copy of the method against fixed spellings; those for paying
 * later are listed only in isPayLater(), which of() also consults.
 */
#include "core/utils/payment_method_label.h"

namespace PaymentMethodLabel {

bool isPayLater(const QString& method) {
  const QString key = method.trimmed().toLower();
  return key == QLatin1String("credit") || key == QLatin1String("pay_later") || key == QLatin1String("pay later") ||
         key == QLatin1String("later");
}

QString of(const QString& method) {
  const QString key = method.trimmed().toLower();
  if (key == QLatin1String("cash")) return QStringLiteral("Cash");
  if (key == QLatin1String("card")) return QStringLiteral("Card");
  if (key == QLatin1String("cheque")) return QStringLiteral("Cheque");
  if (key == QLatin1String("bank_transfer") || key == QLatin1String("bank transfer") || key == QLatin1String("bank"))
    return QStringLiteral("Bank Transfer");
  if (isPayLater(key)) return QStringLiteral("Pay Later");
  // Starts from the original text, not the lower-cased key, so an unlisted method keeps its
  // capitals: " Gift_Card " gives "Gift Card".
  QString other = method.trimmed();
  return other.replace(QLatin1Char('_'), QLatin1Char(' '));
}

}  // namespace PaymentMethodLabel
