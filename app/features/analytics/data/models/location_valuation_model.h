#pragma once

// The stock valuation of one location: totals and one row per product kept
// there. Read strictly (analytics_fields.h): missing or null values take their
// defaults, a value of another kind throws JsonReadError.

#include <QJsonObject>
#include <QList>
#include <QString>

struct LocationValuationItemModel {
  QString productName = QStringLiteral("Untitled Product");
  QString sku = QStringLiteral("N/A");
  QString category = QStringLiteral("General");
  // Held as the reply gives them: whole or fractional (weighed goods).
  double stockLevel = 0.0;
  double reorderPoint = 0.0;
  double averageCost = 0.0;
  double totalValue = 0.0;

  // Nothing left: the stock level is at most 0.
  [[nodiscard]] bool isOutOfStock() const { return stockLevel <= 0; }
  // Some left, at or under a reorder point above 0 (never both with out of stock).
  [[nodiscard]] bool isLowStock() const { return stockLevel > 0 && reorderPoint > 0 && stockLevel <= reorderPoint; }

  [[nodiscard]] static LocationValuationItemModel fromJson(const QJsonObject& json);
  friend bool operator==(const LocationValuationItemModel&, const LocationValuationItemModel&) = default;
};

struct LocationValuationModel {
  double totalValuation = 0.0;
  double totalUnits = 0.0;  // whole or fractional, as sent
  int inStockCount = 0;
  int lowStockCount = 0;
  int outOfStockCount = 0;
  QList<LocationValuationItemModel> items{};

  [[nodiscard]] static LocationValuationModel fromJson(const QJsonObject& json);
  friend bool operator==(const LocationValuationModel&, const LocationValuationModel&) = default;
};
