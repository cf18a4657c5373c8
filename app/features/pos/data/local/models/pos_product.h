#pragma once

// One catalogue item as the point of sale keeps it in "pos_products": everything
// the cart, the scanner, the product grid and the batch and price picker need to
// sell it offline, its stock batches included. Stored as the map of toJson(),
// keyed by serverId; read back with fromJson(), which never fails (values of
// another kind read as missing). Its field table is in pos_local_fields.h.

#include "features/products/data/models/product_batch_model.h"

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ProductModel;

struct PosProduct {
  QString serverId{};
  QString name{};
  QString categoryId{};
  std::optional<QString> categoryName{};
  std::optional<QString> imageUrl{};
  std::optional<QString> barcode{};
  double sellingPrice = 0.0;
  std::optional<double> costPrice{};
  QString productType = QStringLiteral("product");
  bool hasVariants = false;
  double currentStock = 0.0;
  bool allowNegativeStock = true;
  std::optional<QString> kitchenCategory{};
  std::optional<int> preparationTimeMinutes{};
  QStringList modifierGroupIds{};
  QList<QJsonObject> recipeIngredients{};
  bool hasServiceCharge = false;
  double serviceChargePercentage = 0.0;
  double discount = 0.0;
  QString discountType = QStringLiteral("fixed");
  double cashDiscount = 0.0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0.0;
  QString cardDiscountType = QStringLiteral("fixed");
  QDateTime cachedAt{};
  QDateTime serverUpdatedAt{};
  std::optional<QString> description{};
  std::optional<QString> sku{};
  std::optional<QString> trackingMethod{};
  std::optional<QString> measurementUnit{};
  std::optional<double> reorderPoint{};
  std::optional<int> warrantyDurationMonths{};
  std::optional<QString> warrantyDuration{};
  std::optional<QJsonObject> ingredientUnit{};
  std::optional<bool> expiryTracked{};
  bool isWeighted = false;
  std::optional<QString> pluCode{};
  bool isActive = true;
  // As ProductBatchModel::toJson() keeps them (ProductBatchModel::fromStored).
  QList<ProductBatchModel> batches{};
  std::optional<QDateTime> createdAt{};

  // A stored map. Missing "cachedAt" or "serverUpdatedAt" read as the time of
  // reading; the cash and card discount types fall back to "discountType".
  [[nodiscard]] static PosProduct fromJson(const QJsonObject& json);
  // Only the fields a sale line reads (the ones the code index keeps: the
  // prices, discounts, stock, codes, unit, tracking, warranty, flags and the
  // batches) and the description and reorder point a product list shows, read
  // as fromJson() reads them; the others stay at their defaults.
  [[nodiscard]] static PosProduct saleFieldsFromJson(const QJsonObject& json);
  // The keys of those fields.
  [[nodiscard]] static const QList<QByteArray>& saleKeys();
  // The 40 keys in field order, "createdAt" right after "serverUpdatedAt";
  // "discount"/"discountType" carry the cash discount when that is above 0.
  [[nodiscard]] OrderedJson toJson() const;
  // Cached now; the category's name, "General" without a category.
  [[nodiscard]] static PosProduct fromProductModel(const ProductModel& product);

  // The batches in stock, in stored order.
  [[nodiscard]] QList<ProductBatchModel> activeBatches() const;
  // The distinct positive prices of in-stock batches and their active options,
  // ascending; the product's own price when they give none.
  [[nodiscard]] QList<double> activePrices() const;
  // More than one price, a batch with several active options, or several option
  // codes across the in-stock batches.
  [[nodiscard]] bool hasMultiplePrices() const;

  friend bool operator==(const PosProduct&, const PosProduct&) = default;
};
