#include "features/locations/data/models/location_stock_item_model.h"

#include "core/utils/json_reader.h"

#include <cmath>

double LocationStockItemModel::availableStock() const {
  const double available = stockLevel - reservedStock;
  return available > 0 ? available : 0.0;
}

QString LocationStockItemModel::quantityText(double quantity) {
  if (std::isfinite(quantity) && quantity == std::floor(quantity)) return QString::number(qint64(quantity));
  return QString::number(quantity, 'g', 15);
}

LocationStockItemModel LocationStockItemModel::fromJson(const QJsonObject& object) {
  const JsonReader json = JsonReader::strict(object);
  const QJsonValue populated = object.value(QStringLiteral("productId"));
  const JsonReader product = JsonReader::strict(populated.isObject() ? populated.toObject() : QJsonObject{});
  // Kept out of the record, but a value of another kind is a wrong reply all the same.
  const QJsonValue category = product.value(QStringLiteral("category"));
  if (category.isObject()) {
    (void)JsonReader::strict(category.toObject()).optText(QStringLiteral("name"));
  } else {
    (void)product.optText(QStringLiteral("category"));
  }
  (void)product.optText(QStringLiteral("trackingMethod"));
  (void)product.optNumber(QStringLiteral("price"));

  const LocationStockItemModel d;
  LocationStockItemModel item;
  item.id = json.optAnyText(QStringLiteral("_id")).value_or(json.optAnyText(QStringLiteral("id")).value_or(QString()));
  item.productName = product.optText(QStringLiteral("name"))
                         .value_or(product.optText(QStringLiteral("title")).value_or(d.productName));
  item.sku = product.optText(QStringLiteral("sku")).value_or(product.text(QStringLiteral("itemCode")));
  item.barcode = product.text(QStringLiteral("barcode"));
  item.measurementUnit = product.text(QStringLiteral("measurementUnit"), d.measurementUnit);
  item.stockLevel = json.number(QStringLiteral("stockLevel"));
  item.reservedStock = json.number(QStringLiteral("reservedStock"));
  item.reorderPoint = json.number(QStringLiteral("reorderPoint"));
  const std::optional<double> costPrice = product.optNumber(QStringLiteral("costPrice"));
  item.averageCost = json.optNumber(QStringLiteral("averageCost")).value_or(costPrice.value_or(0.0));
  return item;
}
