/*
 * Checks the product form's number texts and builds the record that is saved. Both newProduct and
 * edit first resolve the form into one ProductFormValues, where the saved type and the shown
 * sections decide between the form's value and the stored one. They then copy it through
 * productFormFillShared and add only the fields that differ. A rule changed in productFormValues
 * therefore reaches new items and edits alike.
 */
#include "features/products/presentation/utils/product_form_record.h"

#include <QRegularExpression>

namespace ProductFormRules {

// With "12345" stored, "12345" passes but "12346" is refused; "0101" passes whatever is stored.
std::optional<QString> pluError(const QString& text, const QString& storedPlu) {
  const QString plu = text.trimmed();
  if (plu.isEmpty()) return QStringLiteral("PLU code is required for scale products");
  static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
  if (four.match(plu).hasMatch()) return std::nullopt;
  // A stored 5-digit code left as it was still saves (it can be typed at the till).
  static const QRegularExpression five(QStringLiteral("^\\d{5}$"));
  if (plu == storedPlu.trimmed() && five.match(plu).hasMatch()) return std::nullopt;
  return QStringLiteral("PLU code must be 4 digits (e.g. 0101)");
}

std::optional<double> decimal(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (!pattern.match(t).hasMatch()) return std::nullopt;
  return t.toDouble();
}

}  // namespace ProductFormRules

namespace {

// Empty and unreadable texts both become 0 here; a caller that must tell them apart needs decimal
// itself.
double productFormNumber(const QString& text) { return ProductFormRules::decimal(text).value_or(0.0); }

QString productFormOrFixed(const QString& type) { return type.isEmpty() ? QStringLiteral("fixed") : type; }

// The values both records are made of.
struct ProductFormValues {
  QString type;
  bool ingredient = false;
  double price = 0;
  QString tracking;
  QString unit;
  double reorder = 0;
  QString warranty;
  bool weighted = false;
  QString plu;
  bool hasCharge = false;
  double chargePercent = 0;
  QList<RecipeIngredient> lines;
  int preparation = 0;
  double discount = 0, cashDiscount = 0, cardDiscount = 0;
  QString discountType = QStringLiteral("fixed"), cashDiscountType = QStringLiteral("fixed"),
          cardDiscountType = QStringLiteral("fixed");
};

// Each section that can be hidden follows one pattern: the form's value when shown, the record's
// when hidden, and a neutral default when there is no record. Reading a hidden section's form
// fields instead would overwrite stored data the user could not see.
ProductFormValues productFormValues(const ProductFormInput& f) {
  const std::optional<ProductModel>& rec = f.record;
  ProductFormValues v;
  // Resolved first, because the price, tracking, unit, recipe lines and preparation time below
  // depend on the saved type and not on the chosen tile.
  v.type = ProductFormRecord::savedType(f);
  v.ingredient = v.type == QLatin1String("ingredient");
  const bool recipe = v.type == QLatin1String("recipe");
  // An ingredient is saved with price 0, even when the price field still holds text from another
  // type.
  v.price = v.ingredient ? 0.0 : productFormNumber(f.priceText);
  v.tracking = v.type == QLatin1String("service") ? QStringLiteral("NONE") : f.trackingMethod;
  v.unit = v.ingredient ? f.ingredientUnit.storageUnit : f.unitText.trimmed();
  v.reorder = productFormNumber(f.reorderText);
  v.warranty = f.warrantyShown ? f.warrantyText.trimmed() : (rec ? rec->warrantyDuration : QString());
  // Hidden sections keep the record's values: the scale without the scale, the
  // service charge without its module.
  v.weighted = f.scaleShown ? f.isWeighted : (rec ? rec->isWeighted : false);
  // Three cases: a weighted item takes the typed code, an item switched to not weighted has its
  // code cleared, and a hidden scale section leaves the stored code.
  v.plu = f.scaleShown ? (v.weighted ? f.pluText.trimmed() : QString()) : (rec ? rec->pluCode : QString());
  v.hasCharge = f.serviceChargeShown ? f.hasServiceCharge : (rec ? rec->hasServiceCharge : false);
  v.chargePercent = f.serviceChargeShown ? (v.hasCharge ? productFormNumber(f.serviceChargeText) : 0.0)
                                         : (rec ? rec->serviceChargePercentage : 0.0);
  // A recipe shown as a product (module off) keeps its lines: they were never shown to change.
  v.lines = recipe ? f.recipeLines : QList<RecipeIngredient>{};
  // For a recipe, toInt gives 0 for text that is not a whole number: "15" is 15, while "" and
  // "7.5" are 0.
  v.preparation = recipe ? f.preparationText.trimmed().toInt() : (rec ? rec->preparationTimeMinutes : 0);
  // With the right to set discounts the section's values; without it the item's.
  if (f.discountsShown) {
    v.cashDiscount = productFormNumber(f.cashDiscountText);
    v.cashDiscountType = f.cashDiscountType;
    v.cardDiscount = productFormNumber(f.cardDiscountText);
    v.cardDiscountType = f.cardDiscountType;
    v.discount = v.cashDiscount > 0 ? v.cashDiscount : (rec ? rec->discount : 0.0);
    v.discountType = f.cashDiscountType;
  } else if (rec) {
    // Without the right to set discounts, the stored amounts go back unchanged. A new item has no
    // record and stays at 0 and "fixed".
    v.discount = rec->discount;
    v.discountType = productFormOrFixed(rec->discountType);
    v.cashDiscount = rec->cashDiscount;
    v.cashDiscountType = productFormOrFixed(rec->cashDiscountType);
    v.cardDiscount = rec->cardDiscount;
    v.cardDiscountType = productFormOrFixed(rec->cardDiscountType);
  }
  return v;
}

// What a new item and an edit both send, the same way.
template <class Out>
void productFormFillShared(Out& out, const ProductFormInput& f, const ProductFormValues& v) {
  // Works for both record types because they name these fields alike; a field only one of them has
  // must be set in newProduct or edit instead.
  out.name = f.name.trimmed();
  out.sku = f.sku.trimmed().toUpper();
  out.barcode = f.barcode.trimmed();
  out.price = v.price;
  out.type = v.type;
  out.description = f.description.trimmed();
  out.trackingMethod = v.tracking;
  out.measurementUnit = v.unit;
  out.reorderPoint = v.reorder;
  out.warrantyDuration = v.warranty;
  out.hasServiceCharge = v.hasCharge;
  out.serviceChargePercentage = v.chargePercent;
  out.discount = v.discount;
  out.discountType = v.discountType;
  out.cashDiscount = v.cashDiscount;
  out.cashDiscountType = v.cashDiscountType;
  out.cardDiscount = v.cardDiscount;
  out.cardDiscountType = v.cardDiscountType;
  // Set for ingredients only; for other types the record keeps its own default.
  if (v.ingredient) out.ingredientUnit = f.ingredientUnit;
  out.isWeighted = v.weighted;
  out.pluCode = v.plu;
  out.recipeIngredients = v.lines;
  out.preparationTimeMinutes = v.preparation;
}

}  // namespace

namespace ProductFormRecord {

QString savedType(const ProductFormInput& f) {
  const std::optional<ProductModel>& rec = f.record;
  // A stored recipe with the tile still on "product" and no pick by the user is saved as a recipe.
  // Once the user picks a tile, even "product", that pick wins.
  if (rec && !f.typeChosen && (rec->isRecipe() || rec->isIngredient()) && f.type == QLatin1String("product"))
    return rec->type;
  return f.type;
}

NewProduct newProduct(const ProductFormInput& f) {
  NewProduct n;
  productFormFillShared(n, f, productFormValues(f));
  n.categoryId = f.categoryId.value_or(QString());
  // Only a new item takes the form's active state; edit does not set it.
  n.isActive = f.isActive;
  return n;
}

ProductEdit edit(const ProductFormInput& f) {
  ProductEdit e;
  productFormFillShared(e, f, productFormValues(f));
  // A cleared category is sent as none, so the item leaves it.
  e.category = f.categoryId && !f.categoryId->isEmpty() ? f.categoryId : std::optional<QString>();
  return e;
}

}  // namespace ProductFormRecord
