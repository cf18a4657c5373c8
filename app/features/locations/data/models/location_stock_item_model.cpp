/*
 * Turns one element of the stock list into a flat stock line and holds the number rules of the
 * stock screens. The table reads the line's own keys directly and leaves the nested "productId"
 * record to readProduct, which spreads it over the product members; writeProduct builds that
 * record again.
 */
#include "features/locations/data/models/location_stock_item_model.h"

#include "features/locations/data/models/location_fields.h"

#include <cmath>

// With 5 in stock and 8 reserved the difference is -3, and the result is 0.
double LocationStockItemModel::availableStock() const {
  const double available = stockLevel - reservedStock;
  return available > 0 ? available : 0.0;
}

QString LocationStockItemModel::quantityText(double quantity) {
  // The finite check comes before the cast, because infinity equals its own floor and cannot be
  // converted to qint64.
  if (std::isfinite(quantity) && quantity == std::floor(quantity)) return QString::number(qint64(quantity));
  return QString::number(quantity, 'g', 15);
}

namespace {

// The populated product gives the product keys (a plain id leaves the
// defaults); its cost stands for a missing average cost. Its category,
// tracking method and price are kept out of the record, but a value of another
// kind is a wrong reply all the same.
void readProduct(LocationStockItemModel& item, const FieldInput& in) {
  const QJsonValue populated = in.value();
  if (!populated.isObject()) return;
  const JsonReader product(populated.toObject(), in.mode);
  // The category comes either as a record with a name or as plain text; both forms are read just
  // to have their kind checked.
  const QJsonValue category = product.value(QStringLiteral("category"));
  if (category.isObject()) {
    (void)JsonReader(category.toObject(), in.mode).optText(QStringLiteral("name"));
  } else {
    (void)product.optText(QStringLiteral("category"));
  }
  (void)product.optText(QStringLiteral("trackingMethod"));
  (void)product.optNumber(QStringLiteral("price"));
  // The name wins over the title, and the default stays when both are missing. The argument of
  // value_or is evaluated in any case, so the title is read, and its kind checked, even when a
  // name is there.
  item.productName = product.optText(QStringLiteral("name"))
                         .value_or(product.optText(QStringLiteral("title")).value_or(item.productName));
  item.sku = product.optText(QStringLiteral("sku")).value_or(product.text(QStringLiteral("itemCode")));
  item.barcode = product.text(QStringLiteral("barcode"));
  item.measurementUnit = product.text(QStringLiteral("measurementUnit"), item.measurementUnit);
  item.averageCost = product.optNumber(QStringLiteral("costPrice")).value_or(item.averageCost);
}

// The product's cost is not part of this record; it was merged into averageCost, which has its own
// key.
std::optional<OrderedJson> writeProduct(const LocationStockItemModel& item, unsigned) {
  OrderedJson product = OrderedJson::object();
  product.insert(QStringLiteral("name"), item.productName);
  product.insert(QStringLiteral("sku"), item.sku);
  product.insert(QStringLiteral("barcode"), item.barcode);
  product.insert(QStringLiteral("measurementUnit"), item.measurementUnit);
  return product;
}

}  // namespace

const RecordFields<LocationStockItemModel>& recordFields(const LocationStockItemModel*) {
  // "productId" stands before "averageCost" so that the product's cost is in place first and the
  // line's own average then replaces it: costPrice 80 with averageCost 75 gives 75.
  static const RecordFields<LocationStockItemModel> table{
      field<&LocationStockItemModel::id, fieldkind::AnyText>("_id", {.alternate = "id"}),
      customField<LocationStockItemModel>("productId", &readProduct, &writeProduct),
      field<&LocationStockItemModel::stockLevel>("stockLevel"),
      field<&LocationStockItemModel::reservedStock>("reservedStock"),
      field<&LocationStockItemModel::reorderPoint>("reorderPoint"),
      field<&LocationStockItemModel::averageCost>("averageCost"),
  };
  return table;
}

LocationStockItemModel LocationStockItemModel::fromJson(const QJsonObject& json) {
  return fieldsOf<LocationStockItemModel>().strict(json);
}
