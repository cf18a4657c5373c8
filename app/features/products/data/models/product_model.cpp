#include "features/products/data/models/product_model.h"

#include "features/pos/data/local/models/pos_product.h"

#include "core/utils/json_reader.h"

#include <algorithm>

RecipeIngredient RecipeIngredient::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RecipeIngredient i;
  i.ingredientId = r.text(QStringLiteral("ingredientId"));
  i.quantity = r.number(QStringLiteral("quantity"));
  i.unit = r.text(QStringLiteral("unit"));
  i.wastagePercent = r.number(QStringLiteral("wastagePercent"));
  return i;
}

OrderedJson RecipeIngredient::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("ingredientId"), ingredientId);
  o.insert(QStringLiteral("quantity"), quantity);
  o.insert(QStringLiteral("unit"), unit);
  o.insert(QStringLiteral("wastagePercent"), wastagePercent);
  return o;
}

IngredientUnit IngredientUnit::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const IngredientUnit d;
  IngredientUnit u;
  u.purchaseUnit = r.text(QStringLiteral("purchaseUnit"), d.purchaseUnit);
  u.storageUnit = r.text(QStringLiteral("storageUnit"), d.storageUnit);
  u.conversionFactor = r.number(QStringLiteral("conversionFactor"), d.conversionFactor);
  return u;
}

OrderedJson IngredientUnit::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("purchaseUnit"), purchaseUnit);
  o.insert(QStringLiteral("storageUnit"), storageUnit);
  o.insert(QStringLiteral("conversionFactor"), conversionFactor);
  return o;
}

ProductModel ProductModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const JsonReader any = r.lenientView();
  const ProductModel d;
  ProductModel p;
  p.id = r.textId();
  p.name = r.text(QStringLiteral("name"));
  p.description = r.text(QStringLiteral("description"));
  p.price = r.number(QStringLiteral("price"));
  p.type = r.text(QStringLiteral("type"), d.type);
  p.sku = r.text(QStringLiteral("sku"));
  p.barcode = r.text(QStringLiteral("barcode"));
  p.isWeighted = r.flag(QStringLiteral("isWeighted"));
  p.pluCode = r.text(QStringLiteral("pluCode"));
  p.isActive = r.flag(QStringLiteral("isActive"), d.isActive);
  p.trackingMethod = r.text(QStringLiteral("trackingMethod"), d.trackingMethod);
  p.stockLevel = r.number(QStringLiteral("stockLevel"));
  p.averageCost = r.number(QStringLiteral("averageCost"));
  p.reorderPoint = r.number(QStringLiteral("reorderPoint"));
  p.measurementUnit = r.text(QStringLiteral("measurementUnit"), d.measurementUnit);
  // A bare category id is no category.
  if (const QJsonValue c = json.value(QStringLiteral("category")); c.isObject()) {
    p.category = CategoryModel::fromJson(c.toObject());
  }
  p.warrantyDurationMonths = static_cast<int>(r.truncated(QStringLiteral("warrantyDurationMonths")));
  p.warrantyDuration = r.text(QStringLiteral("warrantyDuration"));
  p.hasServiceCharge = r.flag(QStringLiteral("hasServiceCharge"));
  p.serviceChargePercentage = r.number(QStringLiteral("serviceChargePercentage"));
  p.discount = r.number(QStringLiteral("discount"));
  p.discountType = any.optAnyText(QStringLiteral("discountType")).value_or(d.discountType);
  if (const auto unit = r.optObject(QStringLiteral("ingredientUnit")))
    p.ingredientUnit = IngredientUnit::fromJson(*unit);
  p.expiryTracked = r.flag(QStringLiteral("expiryTracked"));
  for (const QJsonObject& line : r.objectList(QStringLiteral("recipeIngredients"))) {
    p.recipeIngredients.append(RecipeIngredient::fromJson(line));
  }
  p.preparationTimeMinutes = r.integer(QStringLiteral("preparationTimeMinutes"));
  p.kitchenCategory = r.text(QStringLiteral("kitchenCategory"));
  p.modifierGroupIds = r.textList(QStringLiteral("modifierGroupIds"));
  p.createdAt = any.optInstant(QStringLiteral("createdAt"));
  p.updatedAt = any.optInstant(QStringLiteral("updatedAt"));
  if (r.has(QStringLiteral("batches"))) {
    QList<ProductBatchModel> batches;
    for (const QJsonObject& b : r.objectList(QStringLiteral("batches"))) batches.append(ProductBatchModel::fromJson(b));
    p.batches = std::move(batches);
  }
  // The cash discount falls back to the legacy one; a cash or card type only
  // counts with a discount above 0.
  p.cashDiscount = r.optNumber(QStringLiteral("cashDiscount")).value_or(p.discount);
  p.cashDiscountType = p.cashDiscount > 0 ? any.optAnyText(QStringLiteral("cashDiscountType")).value_or(p.discountType)
                                          : d.cashDiscountType;
  p.cardDiscount = r.number(QStringLiteral("cardDiscount"));
  if (p.cardDiscount > 0) {
    p.cardDiscountType = any.optAnyText(QStringLiteral("cardDiscountType")).value_or(d.cardDiscountType);
  }
  return p;
}

OrderedJson ProductModel::toJson() const {
  const bool cash = cashDiscount > 0;
  OrderedJson recipe = OrderedJson::array();
  for (const RecipeIngredient& line : recipeIngredients) recipe.append(line.toJson());
  OrderedJson batchList;
  if (batches) {
    batchList = OrderedJson::array();
    for (const ProductBatchModel& b : *batches) batchList.append(b.toJson());
  }
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("description"), description);
  o.insert(QStringLiteral("price"), price);
  o.insert(QStringLiteral("type"), type);
  o.insert(QStringLiteral("sku"), sku);
  o.insert(QStringLiteral("barcode"), barcode);
  o.insert(QStringLiteral("isWeighted"), isWeighted);
  o.insert(QStringLiteral("pluCode"), pluCode);
  o.insert(QStringLiteral("isActive"), isActive);
  o.insert(QStringLiteral("trackingMethod"), trackingMethod);
  o.insert(QStringLiteral("stockLevel"), stockLevel);
  o.insert(QStringLiteral("averageCost"), averageCost);
  o.insert(QStringLiteral("reorderPoint"), reorderPoint);
  o.insert(QStringLiteral("measurementUnit"), measurementUnit);
  o.insert(QStringLiteral("category"), category ? OrderedJson(category->id) : OrderedJson());
  o.insert(QStringLiteral("warrantyDurationMonths"), warrantyDurationMonths);
  o.insert(QStringLiteral("warrantyDuration"), warrantyDuration);
  o.insert(QStringLiteral("hasServiceCharge"), hasServiceCharge);
  o.insert(QStringLiteral("serviceChargePercentage"), serviceChargePercentage);
  o.insert(QStringLiteral("discount"), cash ? cashDiscount : discount);
  o.insert(QStringLiteral("discountType"), cash ? cashDiscountType : discountType);
  o.insert(QStringLiteral("cashDiscount"), cashDiscount);
  o.insert(QStringLiteral("cashDiscountType"), cashDiscountType);
  o.insert(QStringLiteral("cardDiscount"), cardDiscount);
  o.insert(QStringLiteral("cardDiscountType"), cardDiscountType);
  o.insert(QStringLiteral("ingredientUnit"), ingredientUnit ? ingredientUnit->toJson() : OrderedJson());
  o.insert(QStringLiteral("expiryTracked"), expiryTracked);
  o.insert(QStringLiteral("recipeIngredients"), std::move(recipe));
  o.insert(QStringLiteral("preparationTimeMinutes"), preparationTimeMinutes);
  o.insert(QStringLiteral("kitchenCategory"), kitchenCategory);
  o.insert(QStringLiteral("modifierGroupIds"), OrderedJson::textArray(modifierGroupIds));
  o.insert(QStringLiteral("batches"), std::move(batchList));
  o.insert(QStringLiteral("createdAt"), OrderedJson::instantOrNull(createdAt));
  o.insert(QStringLiteral("updatedAt"), OrderedJson::instantOrNull(updatedAt));
  return o;
}

ProductModel ProductModel::fromPosProduct(const PosProduct& c) {
  ProductModel p;
  p.id = c.serverId;
  p.name = c.name;
  p.description = c.description.value_or(QString());
  p.price = c.sellingPrice;
  p.type = c.productType;
  p.sku = c.sku.value_or(QString());
  p.barcode = c.barcode.value_or(QString());
  p.isWeighted = c.isWeighted;
  p.pluCode = c.pluCode.value_or(QString());
  p.isActive = c.isActive;
  p.trackingMethod = c.trackingMethod.value_or(p.trackingMethod);
  p.stockLevel = c.currentStock;
  p.averageCost = c.costPrice.value_or(0.0);
  p.reorderPoint = c.reorderPoint.value_or(0.0);
  p.measurementUnit = c.measurementUnit.value_or(p.measurementUnit);
  if (!c.categoryId.isEmpty()) {
    p.category = CategoryModel{.id = c.categoryId, .name = c.categoryName.value_or(QString())};
  }
  p.warrantyDurationMonths = c.warrantyDurationMonths.value_or(0);
  p.warrantyDuration = c.warrantyDuration.value_or(QString());
  p.hasServiceCharge = c.hasServiceCharge;
  p.serviceChargePercentage = c.serviceChargePercentage;
  p.discount = c.discount;
  p.discountType = c.discountType;
  if (c.ingredientUnit) p.ingredientUnit = IngredientUnit::fromJson(*c.ingredientUnit);
  p.expiryTracked = c.expiryTracked.value_or(false);
  for (const QJsonObject& line : c.recipeIngredients) p.recipeIngredients.append(RecipeIngredient::fromJson(line));
  p.preparationTimeMinutes = c.preparationTimeMinutes.value_or(0);
  p.kitchenCategory = c.kitchenCategory.value_or(QString());
  p.modifierGroupIds = c.modifierGroupIds;
  p.cashDiscount = c.cashDiscount > 0 ? c.cashDiscount : c.discount;
  p.cashDiscountType = c.cashDiscountType;
  p.cardDiscount = c.cardDiscount;
  p.cardDiscountType = c.cardDiscountType;
  return p;
}

ProductModel ProductModel::copyWith(const Changes& c) const {
  ProductModel p = *this;
  const auto set = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  set(p.id, c.id);
  set(p.name, c.name);
  set(p.description, c.description);
  set(p.price, c.price);
  set(p.type, c.type);
  set(p.sku, c.sku);
  set(p.barcode, c.barcode);
  set(p.isWeighted, c.isWeighted);
  set(p.pluCode, c.pluCode);
  set(p.isActive, c.isActive);
  set(p.trackingMethod, c.trackingMethod);
  set(p.stockLevel, c.stockLevel);
  set(p.averageCost, c.averageCost);
  set(p.reorderPoint, c.reorderPoint);
  set(p.measurementUnit, c.measurementUnit);
  set(p.category, c.category);
  set(p.warrantyDurationMonths, c.warrantyDurationMonths);
  set(p.warrantyDuration, c.warrantyDuration);
  set(p.hasServiceCharge, c.hasServiceCharge);
  set(p.serviceChargePercentage, c.serviceChargePercentage);
  set(p.discount, c.discount);
  set(p.discountType, c.discountType);
  set(p.ingredientUnit, c.ingredientUnit);
  set(p.expiryTracked, c.expiryTracked);
  set(p.recipeIngredients, c.recipeIngredients);
  set(p.preparationTimeMinutes, c.preparationTimeMinutes);
  set(p.kitchenCategory, c.kitchenCategory);
  set(p.modifierGroupIds, c.modifierGroupIds);
  set(p.createdAt, c.createdAt);
  set(p.updatedAt, c.updatedAt);
  set(p.batches, c.batches);
  set(p.cashDiscount, c.cashDiscount);
  set(p.cashDiscountType, c.cashDiscountType);
  set(p.cardDiscount, c.cardDiscount);
  set(p.cardDiscountType, c.cardDiscountType);
  return p;
}

namespace {

double discounted(double price, double amount, const QString& type) {
  if (amount <= 0) return price;
  const double result = type == QLatin1String("fixed") ? price - amount : price * (1 - amount / 100);
  return std::max(result, 0.0);
}

}  // namespace

double ProductModel::effectiveCashPrice() const {
  const bool cash = cashDiscount > 0;
  return discounted(price, cash ? cashDiscount : discount, cash ? cashDiscountType : discountType);
}

double ProductModel::effectiveCardPrice() const { return discounted(price, cardDiscount, cardDiscountType); }

double ProductModel::cashSavings() const { return std::max(price - effectiveCashPrice(), 0.0); }

double ProductModel::cardSavings() const { return std::max(price - effectiveCardPrice(), 0.0); }
