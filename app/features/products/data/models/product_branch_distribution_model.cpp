#include "features/products/data/models/product_branch_distribution_model.h"

#include "core/utils/json_reader.h"

namespace {

// The first key that holds a value decides; a value that is not a number is 0.
double firstNumber(const JsonReader& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QString k = QLatin1String(key);
    if (r.has(k)) return r.number(k);
  }
  return 0.0;
}

// The text of the first key whose text is not empty.
QString firstText(const JsonReader& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QString text = r.optAnyText(QLatin1String(key)).value_or(QString());
    if (!text.isEmpty()) return text;
  }
  return {};
}

}  // namespace

BranchStockModel BranchStockModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  BranchStockModel b;
  b.locationId = r.optAnyText(QStringLiteral("locationId")).value_or(QString());
  b.name = firstText(r, {"name", "locationName"});
  const QString type = firstText(r, {"type", "locationType"});
  if (!type.isEmpty()) b.type = type;
  b.isDefault = json.value(QStringLiteral("isDefault")) == QJsonValue(true);
  b.stock = firstNumber(r, {"stock", "stockLevel", "availableStock"});
  b.lowStockThreshold = firstNumber(r, {"lowStockThreshold", "reorderPoint"});
  b.isLowStock = json.value(QStringLiteral("isLowStock")) == QJsonValue(true) ||
                 (b.lowStockThreshold > 0 && b.stock <= b.lowStockThreshold);
  return b;
}

ProductBranchDistributionModel ProductBranchDistributionModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  ProductBranchDistributionModel d;
  for (const QJsonObject& line : r.objectList(QStringLiteral("branches"))) {
    d.branches.append(BranchStockModel::fromJson(line));
  }
  const QString totalKey = r.has(QStringLiteral("totalAvailableStock")) ? QStringLiteral("totalAvailableStock")
                                                                        : QStringLiteral("totalLocationStock");
  if (const auto total = r.optNumber(totalKey)) {
    d.totalAvailableStock = *total;
  } else {
    for (const BranchStockModel& b : d.branches) d.totalAvailableStock += b.stock;
  }
  d.inTransitStock = r.number(QStringLiteral("inTransitStock"));
  return d;
}
