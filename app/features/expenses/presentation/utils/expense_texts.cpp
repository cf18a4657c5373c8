/*
 * Turns instants, amounts, period keys and payment data into display strings. Days are taken at
 * Sri Lanka's fixed offset rather than the device's zone, and startOfDay goes the opposite way to
 * dayOf. Amounts have two forms: plainAmount fixes two decimals for reading, while amountInput
 * keeps enough digits to give back the same number.
 */
#include "features/expenses/presentation/utils/expense_texts.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/form_validators.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

QDate ExpenseTexts::dayOf(const QDateTime& at) { return TimeSyncService::toSriLanka(at).date(); }

QString ExpenseTexts::dayText(const QDateTime& at) {
  const QDate d = dayOf(at);
  return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// Midnight is built at the fixed offset and then converted, so the UTC date is the day before: 5
// March gives 18:30 UTC on 4 March.
QDateTime ExpenseTexts::startOfDay(QDate day) {
  return QDateTime(day, QTime(0, 0), QTimeZone(int(TimeSyncService::kSriLankaOffsetSeconds))).toUTC();
}

QString ExpenseTexts::plainAmount(double amount) { return QString::number(amount, 'f', 2); }

std::optional<QString> ExpenseTexts::amountError(const QString& text) {
  static const FormValidators::Rule rule =
      FormValidators::number(QStringLiteral("Amount is required."), QStringLiteral("Enter a valid number."));
  return rule(text);
}

QString ExpenseTexts::amountInput(double amount) {
  // Seventeen significant digits identify a double exactly, so this is the fallback if no shorter
  // form matches.
  QString text = QString::number(amount, 'g', 17);
  // The shortest form that reads back as the same number.
  for (int digits = 1; digits <= 17; ++digits) {
    const QString shorter = QString::number(amount, 'g', digits);
    if (shorter.toDouble() == amount) {
      text = shorter;
      break;
    }
  }
  // The 'g' format turns to an exponent when the digits are fewer than the integer part: 1500
  // matches at two digits as "1.5e+03" and is rewritten as "1500.0". 1234 matches as "1234" and
  // gets its ".0" below.
  if (text.contains(QLatin1Char('e'))) text = QString::number(amount, 'f', 1);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

QString ExpenseTexts::periodLabel(const QString& period) {
  static const QList<QPair<QString, QString>> labels{{QStringLiteral("7d"), QStringLiteral("Last 7 Days")},
                                                     {QStringLiteral("30d"), QStringLiteral("Last 30 Days")},
                                                     {QStringLiteral("thisMonth"), QStringLiteral("This Month")},
                                                     {QStringLiteral("lastMonth"), QStringLiteral("Last Month")},
                                                     {QStringLiteral("90d"), QStringLiteral("Last 90 Days")},
                                                     {QStringLiteral("thisYear"), QStringLiteral("This Year")},
                                                     {QStringLiteral("all"), QStringLiteral("All Time")},
                                                     {QStringLiteral("custom"), QStringLiteral("Custom Date")}};
  for (const auto& [key, label] : labels) {
    if (key == period) return label;
  }
  return QStringLiteral("Selected Period");
}

ExpenseTexts::Badge ExpenseTexts::paymentBadge(const ExpenseModel& e) {
  if (e.paymentMethod == ExpenseVocabulary::kCash) {
    // A cash expense with any other source, or with none, counts as drawer money.
    if (e.cashSource == ExpenseVocabulary::kSafe) return {BadgeKind::safe, QStringLiteral("Safe")};
    return {BadgeKind::drawer, QStringLiteral("Drawer")};
  }
  const bool card = e.paymentMethod == ExpenseVocabulary::kCard;
  if (card || e.paymentMethod == ExpenseVocabulary::kBankTransfer) {
    // A missing or empty account label falls back to the method's own word.
    if (e.bankAccountLabel && !e.bankAccountLabel->isEmpty()) return {BadgeKind::bank, *e.bankAccountLabel};
    return {BadgeKind::bank, card ? QStringLiteral("Card") : QStringLiteral("Bank")};
  }
  return {};
}
