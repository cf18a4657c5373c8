/*
 * Reads a recipe's cost reply through two field tables, one for the totals and one for each cost
 * line. Figures are kept as sent, so totalCost need not equal the sum of the itemCost values.
 */
#include "features/products/data/models/recipe_cost_model.h"

#include "features/products/data/models/product_fields.h"

const RecordFields<RecipeCostItemModel>& recordFields(const RecipeCostItemModel*) {
  using M = RecipeCostItemModel;
  static const RecordFields<M> table{
      field<&M::ingredientId>("ingredientId"),
      field<&M::name>("name"),
      field<&M::quantity>("quantity"),
      field<&M::unit>("unit"),
      field<&M::wastagePercent>("wastagePercent"),
      field<&M::costPerUnit>("costPerUnit"),
      field<&M::itemCost>("itemCost"),
  };
  return table;
}

RecipeCostItemModel RecipeCostItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RecipeCostItemModel>().strict(json);
}

const RecordFields<RecipeCostModel>& recordFields(const RecipeCostModel*) {
  using M = RecipeCostModel;
  // The "items" entries are read with the line table above, so a wrong kind in one line fails the
  // whole breakdown.
  static const RecordFields<M> table{
      field<&M::totalCost>("totalCost"),
      field<&M::grossMargin>("grossMargin"),
      field<&M::grossMarginPercent>("grossMarginPercent"),
      field<&M::items>("items"),
  };
  return table;
}

RecipeCostModel RecipeCostModel::fromJson(const QJsonObject& json) { return fieldsOf<RecipeCostModel>().strict(json); }
