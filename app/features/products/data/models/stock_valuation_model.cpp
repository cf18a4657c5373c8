#include "features/products/data/models/stock_valuation_model.h"

#include "core/utils/json_reader.h"

StockValuationModel StockValuationModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  StockValuationModel v;
  v.totalCostValue = r.number(QStringLiteral("totalCostValue"));
  v.totalSellingValueWithoutDiscount = r.number(QStringLiteral("totalSellingValueWithoutDiscount"));
  v.totalSellingValueWithDiscount = r.number(QStringLiteral("totalSellingValueWithDiscount"));
  v.totalSellingValueCardDiscount = r.number(QStringLiteral("totalSellingValueCardDiscount"));
  v.profitWithoutDiscount = r.number(QStringLiteral("profitWithoutDiscount"));
  v.profitWithDiscount = r.number(QStringLiteral("profitWithDiscount"));
  v.profitCardDiscount = r.number(QStringLiteral("profitCardDiscount"));
  v.marginWithoutDiscount = r.number(QStringLiteral("marginWithoutDiscount"));
  v.marginWithDiscount = r.number(QStringLiteral("marginWithDiscount"));
  v.totalDiscountImpact = r.number(QStringLiteral("totalDiscountImpact"));
  v.discountImpactPercentage = r.number(QStringLiteral("discountImpactPercentage"));
  v.totalStockUnits = r.number(QStringLiteral("totalStockUnits"));
  v.totalProductsCount = r.truncated(QStringLiteral("totalProductsCount"));
  v.inStockProductsCount = r.truncated(QStringLiteral("inStockProductsCount"));
  v.discountedProductsCount = r.truncated(QStringLiteral("discountedProductsCount"));
  v.categoryBreakdown = r.objectList(QStringLiteral("categoryBreakdown"));
  return v;
}
