#include "core/utils/currency_utils.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

const QHash<QString, QString>& symbols() {
  static const QHash<QString, QString> table{
      {QStringLiteral("LKR"), QStringLiteral("Rs.")},
      {QStringLiteral("USD"), QStringLiteral("$")},
      {QStringLiteral("EUR"), QStringLiteral("\u20AC")},
      {QStringLiteral("GBP"), QStringLiteral("\u00A3")},
      {QStringLiteral("INR"), QStringLiteral("\u20B9")},
      {QStringLiteral("AUD"), QStringLiteral("A$")},
      {QStringLiteral("CAD"), QStringLiteral("C$")},
      {QStringLiteral("JPY"), QStringLiteral("\u00A5")},
      {QStringLiteral("AED"), QStringLiteral("\u062F.\u0625")},
      {QStringLiteral("SGD"), QStringLiteral("S$")},
      {QStringLiteral("CHF"), QStringLiteral("CHF")},
      {QStringLiteral("CNY"), QStringLiteral("\u00A5")},
      {QStringLiteral("CNH"), QStringLiteral("\u00A5")},
      {QStringLiteral("HKD"), QStringLiteral("HK$")},
      {QStringLiteral("MYR"), QStringLiteral("RM")},
      {QStringLiteral("PKR"), QStringLiteral("\u20A8")},
      {QStringLiteral("BDT"), QStringLiteral("\u09F3")},
      {QStringLiteral("SAR"), QStringLiteral("\uFDFC")},
  };
  return table;
}

// The emoji flag of the first two letters of a code (regional indicator symbols).
QString flagOf(const QString& code) {
  QString flag;
  for (int i = 0; i < 2 && i < code.size(); ++i) {
    const char32_t indicator = 0x1F1E6 + static_cast<char32_t>(code.at(i).toUpper().unicode() - 'A');
    flag += QString::fromUcs4(&indicator, 1);
  }
  return flag;
}

}  // namespace

QString CurrencyUtils::getSymbol(const QString& code) {
  const QString upper = code.toUpper();
  auto it = symbols().constFind(upper.trimmed());
  return it != symbols().constEnd() ? it.value() : upper;
}

double CurrencyUtils::roundToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  return QString::number(amount, 'f', 2).toDouble();
}

qint64 CurrencyUtils::toCents(double amount) {
  if (!std::isfinite(amount)) return 0;
  // Lists sum thousands of amounts on every change, so the common case is kept
  // cheap. Below 2^32 cents the double product is within 2^-21 of the exact
  // one; unless it lies that close to a half cent, rounding it is exact too.
  const double scaled = amount * 100.0;
  if (std::fabs(scaled) < 4.0e9 && std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-6) return std::llround(scaled);
  if constexpr (std::numeric_limits<long double>::digits >= 64) {
    // A double's 53 bits times 100 fit the extended type's 64, so the product is
    // the amount's exact binary value in cents; rounding it half away from zero
    // gives the cents of the two-decimal text below without making the text.
    constexpr double kLimit = 9.0e16;  // |cents| stays inside qint64
    if (std::fabs(amount) < kLimit) return std::llroundl(static_cast<long double>(amount) * 100.0L);
  }
  // The two-decimal text is exact: read it as digits, not as a binary fraction.
  QString fixed = QString::number(amount, 'f', 2);
  const bool negative = fixed.startsWith(QLatin1Char('-'));
  if (negative) fixed.remove(0, 1);
  fixed.remove(QLatin1Char('.'));
  bool ok = false;
  const qint64 cents = fixed.toLongLong(&ok);
  if (!ok) return 0;
  return negative ? -cents : cents;
}

double CurrencyUtils::fromCents(qint64 cents) { return static_cast<double>(cents) / 100.0; }

QString CurrencyUtils::formatNumber(double number) {
  // Rounded half away from zero from the exact binary value (0.125 -> 0.13,
  // 2.675 -> 2.67), as QString::number(number, 'f', 2) rounds; written in one
  // go, for lists that format an amount a row. Thirty decimals decide the
  // rounding: no double lies closer to a tie than that without being one.
  char fixed[400];
  const std::to_chars_result written =
      std::isfinite(number) && number != 0.0
          ? std::to_chars(std::begin(fixed), std::end(fixed), std::abs(number), std::chars_format::fixed, 30)
          : std::to_chars_result{nullptr, std::errc::value_too_large};
  if (written.ec != std::errc()) {
    // Zero (of either sign), not a number, or too long: the slow path.
    const QString text = QString::number(number, 'f', 2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int point = int(text.indexOf(QLatin1Char('.')));
    const QString digits = text.mid(negative ? 1 : 0, point - (negative ? 1 : 0));
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
      grouped += digits.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') + text.mid(point + 1);
  }
  // The whole digits and two decimals, rounded up when the third is 5 or more.
  const char* begin = fixed;
  const char* point = std::find(begin, static_cast<const char*>(written.ptr), '.');
  const auto whole = int(point - begin);
  char digits[400];
  std::copy(begin, point, digits);
  digits[whole] = point[1];
  digits[whole + 1] = point[2];
  int count = whole + 2;
  if (point[3] >= '5') {
    int at = count - 1;
    while (at >= 0 && digits[at] == '9') digits[at--] = '0';
    if (at >= 0) {
      ++digits[at];
    } else {
      std::copy_backward(digits, digits + count, digits + count + 1);
      digits[0] = '1';
      ++count;
    }
  }
  const int intDigits = count - 2;
  const bool negative = number < 0;
  QString out(qsizetype(negative) + intDigits + (intDigits - 1) / 3 + 3, Qt::Uninitialized);
  QChar* to = out.data();
  if (negative) *to++ = QLatin1Char('-');
  for (int i = 0; i < intDigits; ++i) {
    if (i > 0 && (intDigits - i) % 3 == 0) *to++ = QLatin1Char(',');
    *to++ = QLatin1Char(digits[i]);
  }
  *to++ = QLatin1Char('.');
  *to++ = QLatin1Char(digits[count - 2]);
  *to = QLatin1Char(digits[count - 1]);
  return out;
}

QString CurrencyUtils::format(double amount, const QString& code) {
  return CurrencyNumExt::toCurrencyDisplay(amount, getSymbol(code));
}

QString CurrencyUtils::formatCurrency(double amount, const QString& symbol) {
  return CurrencyNumExt::toCurrencyDisplay(amount, symbol.isEmpty() ? QStringLiteral("Rs.") : symbol);
}

const QList<CurrencyInfo>& CurrencyUtils::supportedCurrencies() {
  static const QList<CurrencyInfo> list = [] {
    const std::pair<const char*, const char*> entries[] = {
        {"USD", "US Dollar"},         {"EUR", "Euro"},
        {"GBP", "British Pound"},     {"LKR", "Sri Lankan Rupee"},
        {"INR", "Indian Rupee"},      {"AUD", "Australian Dollar"},
        {"CAD", "Canadian Dollar"},   {"JPY", "Japanese Yen"},
        {"SGD", "Singapore Dollar"},  {"CHF", "Swiss Franc"},
        {"CNY", "Chinese Yuan"},      {"HKD", "Hong Kong Dollar"},
        {"MYR", "Malaysian Ringgit"}, {"PKR", "Pakistani Rupee"},
        {"BDT", "Bangladeshi Taka"},  {"AED", "UAE Dirham"},
        {"SAR", "Saudi Riyal"},
    };
    QList<CurrencyInfo> out;
    for (const auto& [code, name] : entries) {
      const QString c = QString::fromLatin1(code);
      out.append(CurrencyInfo{c, symbols().value(c), QString::fromLatin1(name), flagOf(c)});
    }
    return out;
  }();
  return list;
}

QString CurrencyNumExt::toCurrencyDisplay(double number, const QString& symbol) {
  const QString sign = number < 0 ? QStringLiteral("-") : QString();
  return sign + symbol + QLatin1Char(' ') + CurrencyUtils::formatNumber(std::abs(number));
}

QString CurrencyNumExt::toCurrencyFormat(double number) { return CurrencyUtils::formatNumber(number); }

QString CurrencyNumExt::toCompactCurrencyDisplay(double number, const QString& symbol) {
  const double magnitude = std::abs(number);
  if (magnitude < 1000000.0) return toCurrencyDisplay(number, symbol);
  const double millions = std::trunc(magnitude / 1000000.0);
  const bool exact = std::fmod(magnitude, 1000000.0) == 0.0;
  return (number < 0 ? QStringLiteral("-") : QString()) + symbol + QLatin1Char(' ') +
         QString::number(static_cast<qint64>(millions)) + (exact ? QStringLiteral("M") : QStringLiteral("M+"));
}

QString NumberText::keepingPointZero(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e21) {
    return QString::number(value, 'f', 0) + QStringLiteral(".0");
  }
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
