#include "features/pos/data/local/models/pos_product.h"

#include "features/products/data/models/product_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <algorithm>

namespace {

std::optional<int> optWhole(const JsonReader& r, const QString& key) {
  const auto v = r.optTruncated(key);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

QDateTime instantOrNow(const JsonReader& r, const QString& key) {
  return r.optInstant(key).value_or(QDateTime::currentDateTimeUtc());
}

template <class T>
OrderedJson orNull(const std::optional<T>& value) {
  return value ? OrderedJson(*value) : OrderedJson();
}

// A batch's or option's number under the key, any JSON number, 0 otherwise.
double numberIn(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  return v.isDouble() ? v.toDouble() : 0.0;
}

bool inStock(const QJsonObject& batch) { return numberIn(batch, QStringLiteral("stockLevel")) > 0; }

// The batch's selling options that are maps and not switched off.
QList<QJsonObject> activeOptions(const QJsonObject& batch) {
  QList<QJsonObject> out;
  const QJsonValue options = batch.value(QStringLiteral("sellingOptions"));
  if (!options.isArray()) return out;
  for (const QJsonValue& o : options.toArray()) {
    if (!o.isObject()) continue;
    const QJsonObject option = o.toObject();
    if (option.value(QStringLiteral("isActive")) == QJsonValue(false)) continue;
    out.append(option);
  }
  return out;
}

}  // namespace

PosProduct PosProduct::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  const PosProduct d;
  PosProduct p;
  p.serverId = r.text(QStringLiteral("serverId"));
  p.name = r.text(QStringLiteral("name"));
  p.categoryId = r.text(QStringLiteral("categoryId"));
  p.categoryName = r.optText(QStringLiteral("categoryName"));
  p.imageUrl = r.optText(QStringLiteral("imageUrl"));
  p.barcode = r.optAnyText(QStringLiteral("barcode"));
  p.sellingPrice = r.number(QStringLiteral("sellingPrice"));
  p.costPrice = r.optNumber(QStringLiteral("costPrice"));
  p.productType = r.text(QStringLiteral("productType"), d.productType);
  p.hasVariants = r.flag(QStringLiteral("hasVariants"));
  p.currentStock = r.number(QStringLiteral("currentStock"));
  p.allowNegativeStock = r.flag(QStringLiteral("allowNegativeStock"), d.allowNegativeStock);
  p.kitchenCategory = r.optText(QStringLiteral("kitchenCategory"));
  p.preparationTimeMinutes = optWhole(r, QStringLiteral("preparationTimeMinutes"));
  p.modifierGroupIds = r.textList(QStringLiteral("modifierGroupIds"));
  p.recipeIngredients = r.objectList(QStringLiteral("recipeIngredients"));
  p.hasServiceCharge = r.flag(QStringLiteral("hasServiceCharge"));
  p.serviceChargePercentage = r.number(QStringLiteral("serviceChargePercentage"));
  p.discount = r.number(QStringLiteral("discount"));
  p.discountType = r.text(QStringLiteral("discountType"), d.discountType);
  p.cashDiscount = r.optNumber(QStringLiteral("cashDiscount")).value_or(p.discount);
  const std::optional<QString> legacyType = r.optText(QStringLiteral("discountType"));
  p.cashDiscountType = r.optText(QStringLiteral("cashDiscountType")).value_or(legacyType.value_or(d.cashDiscountType));
  p.cardDiscount = r.number(QStringLiteral("cardDiscount"));
  p.cardDiscountType = r.optText(QStringLiteral("cardDiscountType")).value_or(legacyType.value_or(d.cardDiscountType));
  p.cachedAt = instantOrNow(r, QStringLiteral("cachedAt"));
  p.serverUpdatedAt = instantOrNow(r, QStringLiteral("serverUpdatedAt"));
  p.description = r.optText(QStringLiteral("description"));
  p.sku = r.optText(QStringLiteral("sku"));
  p.trackingMethod = r.optText(QStringLiteral("trackingMethod"));
  p.measurementUnit = r.optText(QStringLiteral("measurementUnit"));
  p.reorderPoint = r.optNumber(QStringLiteral("reorderPoint"));
  p.warrantyDurationMonths = optWhole(r, QStringLiteral("warrantyDurationMonths"));
  p.warrantyDuration = r.optText(QStringLiteral("warrantyDuration"));
  p.ingredientUnit = r.optObject(QStringLiteral("ingredientUnit"));
  p.expiryTracked = r.optFlag(QStringLiteral("expiryTracked"));
  p.isWeighted = r.flag(QStringLiteral("isWeighted"));
  p.pluCode = r.optText(QStringLiteral("pluCode"));
  p.isActive = r.flag(QStringLiteral("isActive"), d.isActive);
  p.batches = r.objectList(QStringLiteral("batches"));
  p.createdAt = r.optInstant(QStringLiteral("createdAt"));
  return p;
}

OrderedJson PosProduct::toJson() const {
  const bool cash = cashDiscount > 0;
  OrderedJson o = OrderedJson::object();
  o.reserve(40);  // the keys below: a refill writes this for every product
  o.insert(QStringLiteral("serverId"), serverId);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("categoryId"), categoryId);
  o.insert(QStringLiteral("categoryName"), orNull(categoryName));
  o.insert(QStringLiteral("imageUrl"), orNull(imageUrl));
  o.insert(QStringLiteral("barcode"), orNull(barcode));
  o.insert(QStringLiteral("sellingPrice"), sellingPrice);
  o.insert(QStringLiteral("costPrice"), orNull(costPrice));
  o.insert(QStringLiteral("productType"), productType);
  o.insert(QStringLiteral("hasVariants"), hasVariants);
  o.insert(QStringLiteral("currentStock"), currentStock);
  o.insert(QStringLiteral("allowNegativeStock"), allowNegativeStock);
  o.insert(QStringLiteral("kitchenCategory"), orNull(kitchenCategory));
  o.insert(QStringLiteral("preparationTimeMinutes"), orNull(preparationTimeMinutes));
  o.insert(QStringLiteral("modifierGroupIds"), OrderedJson::textArray(modifierGroupIds));
  o.insert(QStringLiteral("recipeIngredients"), OrderedJson::objectArray(recipeIngredients));
  o.insert(QStringLiteral("hasServiceCharge"), hasServiceCharge);
  o.insert(QStringLiteral("serviceChargePercentage"), serviceChargePercentage);
  o.insert(QStringLiteral("discount"), cash ? cashDiscount : discount);
  o.insert(QStringLiteral("discountType"), cash ? cashDiscountType : discountType);
  o.insert(QStringLiteral("cashDiscount"), cashDiscount);
  o.insert(QStringLiteral("cashDiscountType"), cashDiscountType);
  o.insert(QStringLiteral("cardDiscount"), cardDiscount);
  o.insert(QStringLiteral("cardDiscountType"), cardDiscountType);
  o.insert(QStringLiteral("cachedAt"), OrderedJson::instant(cachedAt));
  o.insert(QStringLiteral("serverUpdatedAt"), OrderedJson::instant(serverUpdatedAt));
  o.insert(QStringLiteral("createdAt"), OrderedJson::instantOrNull(createdAt));
  o.insert(QStringLiteral("description"), orNull(description));
  o.insert(QStringLiteral("sku"), orNull(sku));
  o.insert(QStringLiteral("trackingMethod"), orNull(trackingMethod));
  o.insert(QStringLiteral("measurementUnit"), orNull(measurementUnit));
  o.insert(QStringLiteral("reorderPoint"), orNull(reorderPoint));
  o.insert(QStringLiteral("warrantyDurationMonths"), orNull(warrantyDurationMonths));
  o.insert(QStringLiteral("warrantyDuration"), orNull(warrantyDuration));
  o.insert(QStringLiteral("ingredientUnit"), ingredientUnit ? OrderedJson(*ingredientUnit) : OrderedJson());
  o.insert(QStringLiteral("expiryTracked"), orNull(expiryTracked));
  o.insert(QStringLiteral("isWeighted"), isWeighted);
  o.insert(QStringLiteral("pluCode"), orNull(pluCode));
  o.insert(QStringLiteral("isActive"), isActive);
  o.insert(QStringLiteral("batches"), OrderedJson::objectArray(batches));
  return o;
}

PosProduct PosProduct::fromProductModel(const ProductModel& m) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  PosProduct p;
  p.serverId = m.id;
  p.name = m.name;
  p.categoryId = m.category ? m.category->id : QString();
  p.categoryName = m.category ? m.category->name : QStringLiteral("General");
  p.barcode = m.barcode;
  p.sellingPrice = m.price;
  p.costPrice = m.averageCost;
  p.productType = m.type;
  p.currentStock = m.stockLevel;
  p.kitchenCategory = m.kitchenCategory;
  p.preparationTimeMinutes = m.preparationTimeMinutes;
  p.modifierGroupIds = m.modifierGroupIds;
  for (const RecipeIngredient& line : m.recipeIngredients) {
    p.recipeIngredients.append(line.toJson().toQJson().toObject());
  }
  p.hasServiceCharge = m.hasServiceCharge;
  p.serviceChargePercentage = m.serviceChargePercentage;
  p.discount = m.discount;
  p.discountType = m.discountType;
  p.cashDiscount = m.cashDiscount > 0 ? m.cashDiscount : m.discount;
  p.cashDiscountType = m.cashDiscountType;
  p.cardDiscount = m.cardDiscount;
  p.cardDiscountType = m.cardDiscountType;
  p.cachedAt = now;
  p.serverUpdatedAt = m.updatedAt.value_or(now);
  p.description = m.description;
  p.sku = m.sku;
  p.trackingMethod = m.trackingMethod;
  p.measurementUnit = m.measurementUnit;
  p.reorderPoint = m.reorderPoint;
  p.warrantyDurationMonths = m.warrantyDurationMonths;
  p.warrantyDuration = m.warrantyDuration;
  if (m.ingredientUnit) p.ingredientUnit = m.ingredientUnit->toJson().toQJson().toObject();
  p.expiryTracked = m.expiryTracked;
  p.isWeighted = m.isWeighted;
  p.pluCode = m.pluCode;
  p.isActive = m.isActive;
  if (m.batches) {
    for (const ProductBatchModel& b : *m.batches) p.batches.append(b.toJson().toQJson().toObject());
  }
  p.createdAt = m.createdAt;
  return p;
}

QList<QJsonObject> PosProduct::activeBatches() const {
  QList<QJsonObject> out;
  for (const QJsonObject& b : batches) {
    if (inStock(b)) out.append(b);
  }
  return out;
}

QList<double> PosProduct::activePrices() const {
  QList<double> prices;
  const auto add = [&prices](double price) {
    if (price > 0 && !prices.contains(price)) prices.append(price);
  };
  for (const QJsonObject& b : batches) {
    if (!inStock(b)) continue;
    add(numberIn(b, QStringLiteral("sellingPrice")));
    for (const QJsonObject& option : activeOptions(b)) add(numberIn(option, QStringLiteral("price")));
  }
  if (prices.isEmpty() && sellingPrice > 0) prices.append(sellingPrice);
  std::sort(prices.begin(), prices.end());
  return prices;
}

bool PosProduct::hasMultiplePrices() const {
  if (activePrices().size() >= 2) return true;
  QStringList codes;
  for (const QJsonObject& b : batches) {
    if (!inStock(b)) continue;
    const QList<QJsonObject> options = activeOptions(b);
    if (options.size() >= 2) return true;
    for (const QJsonObject& option : options) {
      const QJsonValue code = option.value(QStringLiteral("code"));
      const QString text = code.isNull() || code.isUndefined() ? QString() : JsonReader::textOf(code);
      if (!text.isEmpty() && !codes.contains(text)) codes.append(text);
    }
  }
  return codes.size() >= 2;
}
