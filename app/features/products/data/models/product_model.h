#pragma once

// One catalogue item as the whole application sees it: a product, service, recipe
// or ingredient with its price, codes, stock tracking, category, warranty, service
// charge, the legacy discount and the separate cash and card discounts, the
// ingredient unit, the recipe's lines, kitchen data and (when sent) its batches.
// Immutable values: a change builds a new record (copyWith). Items are matched by id.

#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_batch_model.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PosProduct;

// One line of a recipe's bill of materials.
struct RecipeIngredient {
  QString ingredientId{};
  double quantity = 0.0;
  QString unit{};
  double wastagePercent = 0.0;

  [[nodiscard]] static RecipeIngredient fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};

// How an ingredient is bought and stored: storage units per purchase unit.
struct IngredientUnit {
  QString purchaseUnit = QStringLiteral("kg");
  QString storageUnit = QStringLiteral("g");
  double conversionFactor = 1000.0;

  [[nodiscard]] static IngredientUnit fromJson(const QJsonObject& json);
  [[nodiscard]] OrderedJson toJson() const;
};

struct ProductModel {
  QString id{};
  QString name{};
  QString description{};
  double price = 0.0;
  QString type = QStringLiteral("product");  // "product", "service", "recipe", "ingredient"
  QString sku{};
  QString barcode{};
  bool isWeighted = false;
  QString pluCode{};
  bool isActive = true;
  QString trackingMethod = QStringLiteral("NONE");  // "NONE", "QUANTITY", "SERIALIZED"
  double stockLevel = 0.0;
  double averageCost = 0.0;
  double reorderPoint = 0.0;  // 0: no low-stock threshold
  QString measurementUnit = QStringLiteral("pcs");
  std::optional<CategoryModel> category{};
  int warrantyDurationMonths = 0;
  QString warrantyDuration{};
  bool hasServiceCharge = false;
  double serviceChargePercentage = 0.0;
  double discount = 0.0;  // the legacy single discount
  QString discountType = QStringLiteral("fixed");
  std::optional<IngredientUnit> ingredientUnit{};
  bool expiryTracked = false;
  QList<RecipeIngredient> recipeIngredients{};
  int preparationTimeMinutes = 0;
  QString kitchenCategory{};
  QStringList modifierGroupIds{};
  std::optional<QDateTime> createdAt{};
  std::optional<QDateTime> updatedAt{};
  // None: the reply carried no batches (unlike an empty list).
  std::optional<QList<ProductBatchModel>> batches{};
  double cashDiscount = 0.0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0.0;
  QString cardDiscountType = QStringLiteral("fixed");

  // Throws JsonReadError when a key holds a value of the wrong JSON kind (a price
  // sent as text, a fractional "preparationTimeMinutes", a non-object
  // "ingredientUnit" or list entry, a non-text modifier group id). A "category"
  // that is not an object and a date that does not parse give none.
  [[nodiscard]] static ProductModel fromJson(const QJsonObject& json);
  // All 35 keys, "_id" first and "updatedAt" last; "category" is the category's id.
  [[nodiscard]] OrderedJson toJson() const;
  [[nodiscard]] static ProductModel fromPosProduct(const PosProduct& cached);

  // The fields to change; unset ones keep their value. The nullable fields are
  // wrapped, so they can be set to none.
  struct Changes {
    std::optional<QString> id{}, name{}, description{};
    std::optional<double> price{};
    std::optional<QString> type{}, sku{}, barcode{};
    std::optional<bool> isWeighted{};
    std::optional<QString> pluCode{};
    std::optional<bool> isActive{};
    std::optional<QString> trackingMethod{};
    std::optional<double> stockLevel{}, averageCost{}, reorderPoint{};
    std::optional<QString> measurementUnit{};
    std::optional<std::optional<CategoryModel>> category{};
    std::optional<int> warrantyDurationMonths{};
    std::optional<QString> warrantyDuration{};
    std::optional<bool> hasServiceCharge{};
    std::optional<double> serviceChargePercentage{}, discount{};
    std::optional<QString> discountType{};
    std::optional<std::optional<IngredientUnit>> ingredientUnit{};
    std::optional<bool> expiryTracked{};
    std::optional<QList<RecipeIngredient>> recipeIngredients{};
    std::optional<int> preparationTimeMinutes{};
    std::optional<QString> kitchenCategory{};
    std::optional<QStringList> modifierGroupIds{};
    std::optional<std::optional<QDateTime>> createdAt{}, updatedAt{};
    std::optional<std::optional<QList<ProductBatchModel>>> batches{};
    std::optional<double> cashDiscount{};
    std::optional<QString> cashDiscountType{};
    std::optional<double> cardDiscount{};
    std::optional<QString> cardDiscountType{};
  };
  [[nodiscard]] ProductModel copyWith(const Changes& changes) const;

  [[nodiscard]] bool isSerialized() const { return trackingMethod == QLatin1String("SERIALIZED"); }
  [[nodiscard]] bool isTracked() const { return trackingMethod != QLatin1String("NONE"); }
  [[nodiscard]] bool isRecipe() const { return type == QLatin1String("recipe"); }
  [[nodiscard]] bool isIngredient() const { return type == QLatin1String("ingredient"); }
  [[nodiscard]] bool isLowStock() const { return isTracked() && reorderPoint > 0 && stockLevel <= reorderPoint; }
  // The price a cash buyer pays: the cash discount, or the legacy one when the
  // cash discount is 0; "fixed" is an amount, any other type a percentage; never
  // below 0.
  [[nodiscard]] double effectiveCashPrice() const;
  // The same with the card discount alone.
  [[nodiscard]] double effectiveCardPrice() const;
  [[nodiscard]] double cashSavings() const;
  [[nodiscard]] double cardSavings() const;
  [[nodiscard]] bool hasBothDiscounts() const { return (cashDiscount > 0 || discount > 0) && cardDiscount > 0; }
};
