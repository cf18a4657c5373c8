/*
 * Checks and reads prices typed as text; value() gives 0 for blank and unparsable text alike, so
 * error() is what tells them apart.
 */
#include "features/products/presentation/utils/price_input.h"

#include <QRegularExpression>

namespace PriceInput {

std::optional<QString> error(const QString& text, bool required) {
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    if (required) return QStringLiteral("Please enter a price.");
    return std::nullopt;
  }
  // Takes "12", "12." and ".5" but not "1,5" or "1e3"; a minus sign passes so that "-2" gets the
  // negative message below.
  static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  if (!decimal.match(t).hasMatch()) return QStringLiteral("Please enter a valid decimal number.");
  if (t.toDouble() < 0) return QStringLiteral("Price cannot be negative.");
  return std::nullopt;
}

double value(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? 0.0 : t.toDouble();
}

}  // namespace PriceInput
