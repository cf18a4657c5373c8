#pragma once

// The business-wide stock valuation ("/analytics/valuation"): cost and selling
// values with and without discounts, profits, margins, unit and product counts
// and the per-category rows. Both records are read strictly: a missing or null
// value takes its default, a figure that is no number (or a breakdown that is
// no list of objects) throws JsonReadError. toJson writes the keys in the order
// they are read.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One category's share of the valuation.
struct CategoryStockValuationModel {
  QString categoryId{};
  QString categoryName = QStringLiteral("Uncategorized");
  double costValue = 0.0;
  double valueWithoutDiscount = 0.0;
  double valueWithDiscount = 0.0;
  double profitWithDiscount = 0.0;
  double marginWithDiscount = 0.0;
  double units = 0.0;
  qint64 productCount = 0;

  [[nodiscard]] static CategoryStockValuationModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const CategoryStockValuationModel&, const CategoryStockValuationModel&) = default;
};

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
  QList<CategoryStockValuationModel> categoryBreakdown{};  // the back end's order

  [[nodiscard]] static StockValuationModel fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
  friend bool operator==(const StockValuationModel&, const StockValuationModel&) = default;
};
