#pragma once

// The business-wide stock valuation ("/analytics/valuation"): cost and selling
// values with and without discounts, profits, margins, unit and product counts
// and the per-category rows.

#include <QJsonObject>
#include <QList>

struct StockValuationModel {
  double totalCostValue = 0.0;
  double totalSellingValueWithoutDiscount = 0.0;
  double totalSellingValueWithDiscount = 0.0;
  double totalSellingValueCardDiscount = 0.0;
  double profitWithoutDiscount = 0.0;
  double profitWithDiscount = 0.0;
  double profitCardDiscount = 0.0;
  double marginWithoutDiscount = 0.0;
  double marginWithDiscount = 0.0;
  double totalDiscountImpact = 0.0;
  double discountImpactPercentage = 0.0;
  double totalStockUnits = 0.0;
  qint64 totalProductsCount = 0;
  qint64 inStockProductsCount = 0;
  qint64 discountedProductsCount = 0;
  QList<QJsonObject> categoryBreakdown{};

  // 0 and an empty list for missing keys; throws JsonReadError when a present
  // figure is not a number or the breakdown not a list of objects.
  [[nodiscard]] static StockValuationModel fromJson(const QJsonObject& json);
};
