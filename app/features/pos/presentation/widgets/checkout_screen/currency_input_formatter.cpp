/*
 * Regroups the field's text after an edit and restores the caret by counting the characters that
 * are not commas, since commas come and go. formatEditUpdate strips the commas, checks what is
 * left and rebuilds it; parseAmount strips them again to read the number.
 */
#include "features/pos/presentation/widgets/checkout_screen/currency_input_formatter.h"

#include <QRegularExpression>

namespace {

// Whole-number digits grouped by three; leading zeros dropped ("007" -> "7").
QString groupDigits(const QString& digits) {
  // Stops before the last digit, so "000" leaves "0".
  qsizetype first = 0;
  while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0')) ++first;
  const QString plain = digits.mid(first);
  QString out;
  out.reserve(plain.size() + plain.size() / 3);
  for (qsizetype i = 0; i < plain.size(); ++i) {
    // "1234567" gets its commas at i = 1 and i = 4, with 6 and 3 digits left.
    if (i > 0 && (plain.size() - i) % 3 == 0) out.append(QLatin1Char(','));
    out.append(plain.at(i));
  }
  return out;
}

}  // namespace

CurrencyEditValue CurrencyInputFormatter::formatEditUpdate(const CurrencyEditValue& previous,
                                                           const CurrencyEditValue& proposed) {
  if (proposed.caret == 0) return proposed;

  QString stripped = proposed.text;
  stripped.remove(QLatin1Char(','));
  static const QRegularExpression kAllowed(QStringLiteral("^\\d*\\.?\\d*$"));
  if (!kAllowed.match(stripped).hasMatch()) return previous;

  const qsizetype point = stripped.indexOf(QLatin1Char('.'));
  const QString integerPart = point < 0 ? stripped : stripped.left(point);
  // Extra decimals are cut, not rounded: 1.239 becomes 1.23.
  const QString decimalPart = point < 0 ? QString() : stripped.mid(point + 1).left(2);

  QString text = integerPart.isEmpty() ? QString() : groupDigits(integerPart);
  if (point >= 0) text += QLatin1Char('.') + decimalPart;

  int caret = static_cast<int>(text.size());
  if (proposed.caret < proposed.text.size()) {
    // "1,2345" with the caret at 4 has three characters before it; in "12,345" the third ends at
    // 4. Without a match the caret stays at the end.
    int wanted = 0;
    for (int i = 0; i < proposed.caret; ++i) {
      if (proposed.text.at(i) != QLatin1Char(',')) ++wanted;
    }
    int seen = 0;
    for (int i = 0; i < text.size(); ++i) {
      if (text.at(i) == QLatin1Char(',')) continue;
      if (++seen == wanted) {
        caret = i + 1;
        break;
      }
    }
  }
  return {text, caret};
}

double CurrencyInputFormatter::parseAmount(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char(','));
  bool ok = false;
  const double value = plain.trimmed().toDouble(&ok);
  return ok ? value : 0.0;
}
