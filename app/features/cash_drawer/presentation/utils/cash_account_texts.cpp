/*
 * Turns ledger entries, amounts, periods and typed text into what the cash account screens show,
 * keeping no state between calls. The functions mostly stand alone, but emptyEntriesText builds
 * its custom-range sentence from the label rangeLabel makes, so both must keep the same separator.
 * Where something cannot be derived, the result is an empty optional rather than a placeholder
 * text.
 */
#include "features/cash_drawer/presentation/utils/cash_account_texts.h"

#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/form_validators.h"

#include <QRegularExpression>

namespace CashAccountTexts {

QString money(double amount, const QString& currencyCode) {
  return CurrencyNumExt::toCurrencyDisplay(amount, currencyCode);
}

QString plainMoney(double amount, const QString& currencyCode) {
  return currencyCode + QLatin1Char(' ') + QString::number(amount, 'f', 2);
}

// The goods received test comes first and wins over the other two. An entry that passes it but
// yields no number, reference id or journal reference falls through and still ends with none,
// because the invoice and repair routes both need the reference id that was empty.
std::optional<QString> entryRoute(const SafeTransactionModel& entry) {
  const QString& type = entry.referenceType;
  const QString& journal = entry.journalRef;
  const bool grn = type == QLatin1String("GRN_PAYOUT") || type == QLatin1String("GRN") ||
                   type == QLatin1String("VENDOR_PAYMENT") || journal.startsWith(QLatin1String("GRN-")) ||
                   journal.startsWith(QLatin1String("VP-")) ||
                   entry.description.toUpper().contains(QLatin1String("GRN"));
  if (grn) {
    static const QRegularExpression number(QStringLiteral("GRN-\\d+"));
    // The journal reference is searched first, so its number wins over one in the description. The
    // space keeps the two apart: "GRN-12" followed directly by "3 boxes" would otherwise read as
    // GRN-123.
    const QRegularExpressionMatch match = number.match(journal + QLatin1Char(' ') + entry.description);
    if (match.hasMatch()) return QStringLiteral("/grns/") + match.captured(0);
    if (!entry.referenceId.isEmpty()) return QStringLiteral("/grns/") + entry.referenceId;
    if (!journal.isEmpty()) return QStringLiteral("/grns/") + journal;
  }
  const bool invoice = type == QLatin1String("INVOICE") || type == QLatin1String("INVOICE_PAYMENT") ||
                       journal.startsWith(QLatin1String("INV-"));
  if (invoice && !entry.referenceId.isEmpty()) return QStringLiteral("/invoices/") + entry.referenceId;
  const bool repair = type == QLatin1String("REPAIR") || type == QLatin1String("REPAIR_PAYMENT") ||
                      journal.startsWith(QLatin1String("REP-"));
  if (repair && !entry.referenceId.isEmpty()) return QStringLiteral("/repairs/") + entry.referenceId;
  return std::nullopt;
}

QString entryTime(const QDateTime& wallClock) {
  return AppDateUtils::formatWith(wallClock, QStringLiteral("MMM dd, yyyy • hh:mm a"));
}

Period preset(const QString& key, const QDate& today) {
  const QString end = today.toString(Qt::ISODate);
  if (key == QLatin1String("today")) return {key, end, end};
  // Qt numbers Monday 1 to Sunday 7, so a Wednesday (3) steps back two days and a Monday stays
  // where it is.
  if (key == QLatin1String("week")) return {key, today.addDays(1 - today.dayOfWeek()).toString(Qt::ISODate), end};
  if (key == QLatin1String("month")) return {key, QDate(today.year(), today.month(), 1).toString(Qt::ISODate), end};
  return {key, std::nullopt, std::nullopt};
}

QString rangeLabel(const QString& dateFrom, const QString& dateTo) {
  const QString pattern = QString::fromLatin1(AppDateUtils::kShortDatePattern);
  return AppDateUtils::formatWith(QDateTime(QDate::fromString(dateFrom, Qt::ISODate), QTime(0, 0)), pattern) +
         QStringLiteral(" – ") +
         AppDateUtils::formatWith(QDateTime(QDate::fromString(dateTo, Qt::ISODate), QTime(0, 0)), pattern);
}

QString emptyEntriesText(const QString& key, const std::optional<QString>& dateFrom,
                         const std::optional<QString>& dateTo) {
  if (key == QLatin1String("today")) return QStringLiteral("No safe transactions recorded today");
  if (key == QLatin1String("week")) return QStringLiteral("No safe transactions recorded this week");
  if (key == QLatin1String("month")) return QStringLiteral("No safe transactions recorded this month");
  if (key == QLatin1String("custom")) {
    if (!dateFrom || !dateTo) return QStringLiteral("No safe transactions in selected date range");
    const QString range = rangeLabel(*dateFrom, *dateTo);
    // Cuts the finished label at the separator rangeLabel puts in; value() gives an empty text
    // instead of failing if a part is absent.
    const QStringList ends = range.split(QStringLiteral(" – "));
    return QStringLiteral("No safe transactions between ") + ends.value(0) + QStringLiteral(" and ") + ends.value(1);
  }
  return QStringLiteral("No safe transactions recorded yet");
}

QString recordCount(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

std::optional<double> positiveAmount(const QString& text) {
  // Unreadable text and a number of zero or below give the same empty result, so callers cannot
  // tell them apart.
  const std::optional<double> value = FormValidators::readNumber(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// Comparing cents keeps binary fractions from deciding: 0.1 + 0.2 is slightly more than 0.3 as a
// double, yet both are 30 cents.
bool exceeds(double amount, double limit) { return CurrencyUtils::toCents(amount) > CurrencyUtils::toCents(limit); }

}  // namespace CashAccountTexts
