#pragma once

// The product form's save without its widgets: what the form holds when it is
// saved (its texts and choices, the item being edited, what the user's modules
// and rights show) and the record it makes, a new item or an edit. A section
// the form does not show keeps the edited item's values (the scale without the
// scale, the service charge without its module, the discounts without their
// right, a recipe or ingredient while the recipe module is off).

#include "features/products/data/models/product_model.h"
#include "features/products/presentation/providers/product_provider.h"

#include <QList>
#include <QString>

#include <optional>

namespace ProductFormRules {
// The scale's label code has room for 4 PLU digits: "PLU code is required for
// scale products" when empty, "PLU code must be 4 digits (e.g. 0101)" otherwise
// unless the text is the stored 5-digit code left as it was.
[[nodiscard]] std::optional<QString> pluError(const QString& text, const QString& storedPlu);
// A text is a number here when it reads as a decimal with a point (no comma).
[[nodiscard]] std::optional<double> decimal(const QString& text);
}  // namespace ProductFormRules

struct ProductFormInput {
  ProductFormInput() {}

  // The item edited; none for a new one.
  std::optional<ProductModel> record;
  // The chosen type tile, and whether the user picked one.
  QString type = QStringLiteral("product");
  bool typeChosen = false;
  // What the form shows.
  bool scaleShown = false;
  bool serviceChargeShown = false;
  bool warrantyShown = false;
  bool discountsShown = false;

  QString name;
  QString sku;
  QString barcode;
  QString priceText;
  QString description;
  QString trackingMethod = QStringLiteral("QUANTITY");
  QString unitText;
  QString reorderText;
  std::optional<QString> categoryId;
  QString warrantyText;
  bool isWeighted = false;
  QString pluText;
  bool hasServiceCharge = false;
  QString serviceChargeText;
  QString cashDiscountText;
  QString cashDiscountType = QStringLiteral("fixed");
  QString cardDiscountText;
  QString cardDiscountType = QStringLiteral("fixed");
  IngredientUnit ingredientUnit;
  QList<RecipeIngredient> recipeLines;
  QString preparationText;
  bool isActive = true;
};

namespace ProductFormRecord {

// The type saved: a recipe or ingredient shown as a product (module off) keeps
// its type unless the user picked another tile.
[[nodiscard]] QString savedType(const ProductFormInput& form);
[[nodiscard]] NewProduct newProduct(const ProductFormInput& form);
// The edit of `form.record` (which must be set).
[[nodiscard]] ProductEdit edit(const ProductFormInput& form);

}  // namespace ProductFormRecord
