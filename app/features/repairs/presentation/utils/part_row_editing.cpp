/*
 * Turns a quantity and a price into field text and back; the two readers trim first and give
 * nullopt for text they refuse.
 */
#include "features/repairs/presentation/utils/part_row_editing.h"

#include <cmath>

namespace PartRowEditing {

QString quantityText(int quantity) { return QString::number(quantity); }

QString priceText(double unitPrice) {
  // The bound keeps the cast to qint64 in range; 2e15, though whole, takes the last line and gets
  // decimals.
  if (std::isfinite(unitPrice) && unitPrice == std::trunc(unitPrice) && std::fabs(unitPrice) < 1e15) {
    return QString::number(static_cast<qint64>(unitPrice));
  }
  return QString::number(unitPrice, 'f', 2);
}

QString restoredPriceText(double unitPrice) { return QString::number(unitPrice, 'f', 2); }

std::optional<int> readQuantity(const QString& text) {
  bool ok = false;
  const int q = text.trimmed().toInt(&ok);
  if (!ok || q <= 0) return std::nullopt;
  return q;
}

std::optional<double> readPrice(const QString& text) {
  bool ok = false;
  const double p = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(p) || p < 0) return std::nullopt;
  return p;
}

}  // namespace PartRowEditing
