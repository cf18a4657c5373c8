#pragma once

// One product's stock line at one location, read from an element of the
// location stock reply's "stocks" list.

#include <QJsonObject>
#include <QString>

struct LocationStockItemModel {
  QString id{};
  QString productName = QStringLiteral("Untitled Product");
  QString sku{};
  QString barcode{};
  QString measurementUnit = QStringLiteral("pcs");
  double stockLevel = 0.0;
  double reservedStock = 0.0;
  double reorderPoint = 0.0;
  double averageCost = 0.0;

  [[nodiscard]] bool isOutOfStock() const { return stockLevel <= 0; }
  [[nodiscard]] bool isLowStock() const { return !isOutOfStock() && reorderPoint > 0 && stockLevel <= reorderPoint; }
  // stockLevel minus reservedStock, never below 0.
  [[nodiscard]] double availableStock() const;
  [[nodiscard]] double totalValuation() const { return stockLevel * averageCost; }

  // The product keys come from the populated "productId" record (defaults when it
  // is a plain id). Throws JsonReadError when a key holds a value of another kind.
  [[nodiscard]] static LocationStockItemModel fromJson(const QJsonObject& json);

  // A quantity as the stock screens write it: whole numbers without decimals
  // (12), fractions with theirs (2.5).
  [[nodiscard]] static QString quantityText(double quantity);
};
