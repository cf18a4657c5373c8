#include "features/products/data/models/recipe_cost_model.h"

#include "core/utils/json_reader.h"

RecipeCostItemModel RecipeCostItemModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RecipeCostItemModel i;
  i.ingredientId = r.text(QStringLiteral("ingredientId"));
  i.name = r.text(QStringLiteral("name"));
  i.quantity = r.number(QStringLiteral("quantity"));
  i.unit = r.text(QStringLiteral("unit"));
  i.wastagePercent = r.number(QStringLiteral("wastagePercent"));
  i.costPerUnit = r.number(QStringLiteral("costPerUnit"));
  i.itemCost = r.number(QStringLiteral("itemCost"));
  return i;
}

RecipeCostModel RecipeCostModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RecipeCostModel c;
  c.totalCost = r.number(QStringLiteral("totalCost"));
  c.grossMargin = r.number(QStringLiteral("grossMargin"));
  c.grossMarginPercent = r.number(QStringLiteral("grossMarginPercent"));
  for (const QJsonObject& item : r.objectList(QStringLiteral("items")))
    c.items.append(RecipeCostItemModel::fromJson(item));
  return c;
}
