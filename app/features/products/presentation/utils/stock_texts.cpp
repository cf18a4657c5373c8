/*
 * Formats numbers and names as text, each function working from its arguments alone.
 */
#include "features/products/presentation/utils/stock_texts.h"

#include "core/utils/currency_utils.h"

#include <cmath>

namespace StockTexts {

QString valuationAmount(const QString& symbol, double value) {
  return symbol + CurrencyNumExt::toCurrencyFormat(value);
}

QString percent(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  // Scaling makes the wanted digit the last whole one: 12.25 with 1 decimal is 122.5, rounds to
  // 123 and gives 12.3.
  const double scale = std::pow(10.0, decimals);
  // std::round takes a tie away from zero (12.25 -> 12.3); QString::number
  // alone would round a tie to even.
  QString text = QString::number(std::round(value * scale) / scale, 'f', decimals);
  if (value < 0 && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('-'));
  return text;
}

QString plainNumber(double value) {
  // Whole values below 1e15 fit qint64 exactly, so the cast loses nothing; larger ones, fractions,
  // infinities and NaN take the general format.
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15) {
    return QString::number(static_cast<qint64>(value));
  }
  return QString::number(value, 'g', 15);
}

QString fileNamePart(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool kept =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
    out.append(kept ? c : QLatin1Char('_'));
  }
  return out;
}

}  // namespace StockTexts
