/*
 * Holds the field tables for a location's stock valuation and for the items listed in it. Both
 * fromJson functions just pass their object to the strict reader of the matching table, so a
 * change to a key or its kind belongs in the table.
 */
#include "features/analytics/data/models/location_valuation_model.h"

#include "features/analytics/data/models/analytics_fields.h"

const RecordFields<LocationValuationItemModel>& recordFields(const LocationValuationItemModel*) {
  using I = LocationValuationItemModel;
  static const RecordFields<I> table{
      field<&I::productName>("productName"),   field<&I::sku>("sku"),
      field<&I::category>("category"),         field<&I::stockLevel>("stockLevel"),
      field<&I::reorderPoint>("reorderPoint"), field<&I::averageCost>("averageCost"),
      field<&I::totalValue>("totalValue"),
  };
  return table;
}

const RecordFields<LocationValuationModel>& recordFields(const LocationValuationModel*) {
  using V = LocationValuationModel;
  // The three counts are marked Truncated, while totalUnits is read with the default kind for its
  // member. Changing a kind here changes which numbers the reader accepts or how it converts them.
  static const RecordFields<V> table{
      field<&V::totalValuation>("totalValuation"),
      field<&V::totalUnits>("totalUnits"),
      field<&V::inStockCount, fieldkind::Truncated>("inStockCount"),
      field<&V::lowStockCount, fieldkind::Truncated>("lowStockCount"),
      field<&V::outOfStockCount, fieldkind::Truncated>("outOfStockCount"),
      field<&V::items>("items"),
  };
  return table;
}

LocationValuationItemModel LocationValuationItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<LocationValuationItemModel>().strict(json);
}

LocationValuationModel LocationValuationModel::fromJson(const QJsonObject& json) {
  return fieldsOf<LocationValuationModel>().strict(json);
}
