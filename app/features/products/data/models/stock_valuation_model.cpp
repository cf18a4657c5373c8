/*
 * Reads and writes the stock valuation and its category rows, each through one field table that
 * serves both directions. The valuation's table reaches the rows through "categoryBreakdown", so
 * they follow the same strict rules. Nothing is recalculated: totals, profits and margins are
 * stored as sent, independent of the rows.
 */
#include "features/products/data/models/stock_valuation_model.h"

#include "features/products/data/models/product_fields.h"

namespace {

// A count: any number cut towards zero.
struct Count {
  using type = qint64;
  // 12.9 becomes 12 and -3.7 becomes -3. A missing count reads as none, which leaves the member's
  // default of 0.
  static std::optional<qint64> read(const FieldInput& in) { return in.json.optTruncated(in.key); }
  static OrderedJson write(qint64 v) { return v; }
};

}  // namespace

const RecordFields<CategoryStockValuationModel>& recordFields(const CategoryStockValuationModel*) {
  using C = CategoryStockValuationModel;
  // The id and name take a value of another kind by its text form, while the figures must be
  // numbers. "units" is not a Count: 2.5 units stay 2.5, but a "productCount" of 2.5 becomes 2.
  static const RecordFields<C> table{
      field<&C::categoryId, fieldkind::AnyText>("categoryId"),
      field<&C::categoryName, fieldkind::AnyText>("categoryName"),
      field<&C::costValue>("costValue"),
      field<&C::valueWithoutDiscount>("valueWithoutDiscount"),
      field<&C::valueWithDiscount>("valueWithDiscount"),
      field<&C::profitWithDiscount>("profitWithDiscount"),
      field<&C::marginWithDiscount>("marginWithDiscount"),
      field<&C::units>("units"),
      field<&C::productCount, Count>("productCount"),
  };
  return table;
}

const RecordFields<StockValuationModel>& recordFields(const StockValuationModel*) {
  using M = StockValuationModel;
  // The three product counts are cut to whole numbers, while "totalStockUnits" keeps its fraction.
  // Reordering the entries changes the key order of toJson.
  static const RecordFields<M> table{
      field<&M::totalCostValue>("totalCostValue"),
      field<&M::totalSellingValueWithoutDiscount>("totalSellingValueWithoutDiscount"),
      field<&M::totalSellingValueWithDiscount>("totalSellingValueWithDiscount"),
      field<&M::totalSellingValueCardDiscount>("totalSellingValueCardDiscount"),
      field<&M::profitWithoutDiscount>("profitWithoutDiscount"),
      field<&M::profitWithDiscount>("profitWithDiscount"),
      field<&M::profitCardDiscount>("profitCardDiscount"),
      field<&M::marginWithoutDiscount>("marginWithoutDiscount"),
      field<&M::marginWithDiscount>("marginWithDiscount"),
      field<&M::totalDiscountImpact>("totalDiscountImpact"),
      field<&M::discountImpactPercentage>("discountImpactPercentage"),
      field<&M::totalStockUnits>("totalStockUnits"),
      field<&M::totalProductsCount, Count>("totalProductsCount"),
      field<&M::inStockProductsCount, Count>("inStockProductsCount"),
      field<&M::discountedProductsCount, Count>("discountedProductsCount"),
      field<&M::categoryBreakdown>("categoryBreakdown"),
  };
  return table;
}

StockValuationModel StockValuationModel::fromJson(const QJsonObject& json) {
  return fieldsOf<StockValuationModel>().strict(json);
}

// Writes the stored values, so a count that arrived as 12.9 goes out as 12.
OrderedJson StockValuationModel::toJson() const { return fieldsOf<StockValuationModel>().write(*this); }

CategoryStockValuationModel CategoryStockValuationModel::fromJson(const QJsonObject& json) {
  return fieldsOf<CategoryStockValuationModel>().strict(json);
}

OrderedJson CategoryStockValuationModel::toJson() const { return fieldsOf<CategoryStockValuationModel>().write(*this); }
