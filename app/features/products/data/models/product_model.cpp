/*
 * Turns catalogue items into records and back, and works out what a buyer pays after discounts.
 * One field table per record type drives both fromJson and toJson; keys that depend on another
 * member go through the small functions before the tables. A product can also come from the point
 * of sale's cached record or from another product through copyWith. The price methods then use the
 * discount members as those paths left them.
 */
#include "features/products/data/models/product_model.h"

#include "features/pos/data/local/models/pos_product.h"
#include "features/products/data/models/product_fields.h"

#include <algorithm>

namespace {

using fieldkind::AnyText;

// Dates and the discounts' kinds read as absent when of another kind.

// A populated category; a bare category id is no category. Written as its id.
void readCategory(ProductModel& p, const FieldInput& in) {
  // Anything but an object leaves the category unset. The product's mode is passed on, so a nested
  // category is read as strictly as the product around it.
  if (const QJsonValue c = in.value(); c.isObject()) {
    p.category = fieldkind::Record<CategoryModel>::fromObject(c.toObject(), in.mode);
  }
}

// Only the id goes out, so a product read back from its own JSON has no category: readCategory
// skips a bare id.
std::optional<OrderedJson> writeCategory(const ProductModel& p, unsigned) {
  return p.category ? OrderedJson(p.category->id) : OrderedJson();
}

// The legacy discount and its kind are written as the cash ones when there is
// a cash discount.
std::optional<OrderedJson> writeDiscount(const ProductModel& p, unsigned) {
  // A legacy discount of 5 beside a cash discount of 10 is written as 10, so the 5 is lost on a
  // round trip. writeDiscountType makes the same test, which keeps amount and kind paired.
  return OrderedJson(p.cashDiscount > 0 ? p.cashDiscount : p.discount);
}

std::optional<OrderedJson> writeDiscountType(const ProductModel& p, unsigned) {
  return OrderedJson(p.cashDiscount > 0 ? p.cashDiscountType : p.discountType);
}

// The cash discount falls back to the legacy one.
void readCashDiscount(ProductModel& p, const FieldInput& in) {
  // An explicit 0 stays 0; only when no number is read does the legacy discount step in, so
  // p.discount must be filled before this runs.
  p.cashDiscount = fieldkind::Number::read(in).value_or(p.discount);
}

// A cash or card discount's kind only counts with a discount above 0; the cash
// one falls back to the legacy kind.
void readCashDiscountType(ProductModel& p, const FieldInput& in) {
  // With "discount" 10, "discountType" "percentage" and no cash keys, the cash discount has just
  // become 10, so its kind must become "percentage" too; left at "fixed", it would take off an
  // amount of 10.
  if (p.cashDiscount > 0) p.cashDiscountType = AnyText::read(in).value_or(p.discountType);
}

void readCardDiscountType(ProductModel& p, const FieldInput& in) {
  if (p.cardDiscount <= 0) return;
  if (const auto text = AnyText::read(in)) p.cardDiscountType = *text;
}

// Leaves the member's default when nothing is read. It serves keys that are read on their own but
// written with regard to other members.
template <auto Member, class Kind>
void readInto(ProductModel& p, const FieldInput& in) {
  if (auto v = Kind::read(in)) p.*Member = *v;
}

template <auto Member>
std::optional<OrderedJson> writeMember(const ProductModel& p, unsigned) {
  return OrderedJson(p.*Member);
}

}  // namespace

const RecordFields<RecipeIngredient>& recordFields(const RecipeIngredient*) {
  using M = RecipeIngredient;
  // Static, so the table is built once and the returned reference stays valid after the call. The
  // unnamed parameter only picks the overload by record type.
  static const RecordFields<M> table{
      field<&M::ingredientId>("ingredientId"),
      field<&M::quantity>("quantity"),
      field<&M::unit>("unit"),
      field<&M::wastagePercent>("wastagePercent"),
  };
  return table;
}

RecipeIngredient RecipeIngredient::fromJson(const QJsonObject& json) {
  return fieldsOf<RecipeIngredient>().strict(json);
}
OrderedJson RecipeIngredient::toJson() const { return fieldsOf<RecipeIngredient>().write(*this); }

const RecordFields<IngredientUnit>& recordFields(const IngredientUnit*) {
  using M = IngredientUnit;
  static const RecordFields<M> table{
      field<&M::purchaseUnit>("purchaseUnit"),
      field<&M::storageUnit>("storageUnit"),
      field<&M::conversionFactor>("conversionFactor"),
  };
  return table;
}

IngredientUnit IngredientUnit::fromJson(const QJsonObject& json) { return fieldsOf<IngredientUnit>().strict(json); }
OrderedJson IngredientUnit::toJson() const { return fieldsOf<IngredientUnit>().write(*this); }

const RecordFields<ProductModel>& recordFields(const ProductModel*) {
  using M = ProductModel;
  // The order matters for reading as well as for the output: the legacy discount pair must come
  // before the cash pair, and each amount before its kind, because the later readers use members
  // the earlier ones filled. The cash pair is marked readAlways since its fallback has to run when
  // its keys are absent.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::name>("name"),
      field<&M::description>("description"),
      field<&M::price>("price"),
      field<&M::type>("type"),
      field<&M::sku>("sku"),
      field<&M::barcode>("barcode"),
      field<&M::isWeighted>("isWeighted"),
      field<&M::pluCode>("pluCode"),
      field<&M::isActive>("isActive"),
      field<&M::trackingMethod>("trackingMethod"),
      field<&M::stockLevel>("stockLevel"),
      field<&M::averageCost>("averageCost"),
      field<&M::reorderPoint>("reorderPoint"),
      field<&M::measurementUnit>("measurementUnit"),
      customField<M>("category", &readCategory, &writeCategory),
      field<&M::warrantyDurationMonths, fieldkind::Truncated>("warrantyDurationMonths"),
      field<&M::warrantyDuration>("warrantyDuration"),
      field<&M::hasServiceCharge>("hasServiceCharge"),
      field<&M::serviceChargePercentage>("serviceChargePercentage"),
      customField<M>("discount", &readInto<&M::discount, fieldkind::Number>, &writeDiscount),
      customField<M>("discountType", &readInto<&M::discountType, AnyText>, &writeDiscountType, kAny),
      customField<M>("cashDiscount", &readCashDiscount, &writeMember<&M::cashDiscount>, {}, readAlways),
      customField<M>("cashDiscountType", &readCashDiscountType, &writeMember<&M::cashDiscountType>, kAny, readAlways),
      field<&M::cardDiscount>("cardDiscount"),
      customField<M>("cardDiscountType", &readCardDiscountType, &writeMember<&M::cardDiscountType>, kAny),
      field<&M::ingredientUnit>("ingredientUnit"),
      field<&M::expiryTracked>("expiryTracked"),
      field<&M::recipeIngredients>("recipeIngredients"),
      field<&M::preparationTimeMinutes>("preparationTimeMinutes"),
      field<&M::kitchenCategory>("kitchenCategory"),
      field<&M::modifierGroupIds>("modifierGroupIds"),
      field<&M::batches>("batches"),
      field<&M::createdAt>("createdAt", kAny),
      field<&M::updatedAt>("updatedAt", kAny),
  };
  return table;
}

ProductModel ProductModel::fromJson(const QJsonObject& json) { return fieldsOf<ProductModel>().strict(json); }
OrderedJson ProductModel::toJson() const { return fieldsOf<ProductModel>().write(*this); }

// Optional values the cached record lacks become the model's defaults, such as "NONE" for
// trackingMethod and "pcs" for measurementUnit; members not assigned here keep theirs.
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
  // The unit and the recipe lines go through the strict readers, so a stored value of the wrong
  // kind throws JsonReadError out of this conversion.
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

// Members are set one by one, with no fallback between them: changing discount alone leaves a
// cashDiscount above 0 in force.
ProductModel ProductModel::copyWith(const Changes& c) const {
  ProductModel p = *this;
  // For the wrapped fields this strips only the outer optional: assigning
  // std::optional<CategoryModel>{} to the change clears the category, while assigning std::nullopt
  // empties the outer optional and so means no change.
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

// With a price of 200, "fixed" 30 gives 170, "percentage" 10 gives 200 * 0.9 = 180, and "fixed"
// 250 gives -50, which is raised to 0. An amount of 0 or less returns the price as it is.
double discounted(double price, double amount, const QString& type) {
  if (amount <= 0) return price;
  const double result = type == QLatin1String("fixed") ? price - amount : price * (1 - amount / 100);
  return std::max(result, 0.0);
}

}  // namespace

// One test picks both amount and kind, so a cash amount is never combined with the legacy kind. At
// a price of 100, no cash discount and a legacy "fixed" 15 give 85.
double ProductModel::effectiveCashPrice() const {
  const bool cash = cashDiscount > 0;
  return discounted(price, cash ? cashDiscount : discount, cash ? cashDiscountType : discountType);
}

double ProductModel::effectiveCardPrice() const { return discounted(price, cardDiscount, cardDiscountType); }

// A "fixed" 250 on a price of 200 saves 200, since the effective price stops at 0. The max matters
// for a negative price, which a discount raises to 0.
double ProductModel::cashSavings() const { return std::max(price - effectiveCashPrice(), 0.0); }

double ProductModel::cardSavings() const { return std::max(price - effectiveCardPrice(), 0.0); }
