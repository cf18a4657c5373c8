// The product form's save as a function of what the form holds: no widget, a
// table of forms and the records they make.

#include "features/products/presentation/utils/product_form_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A stored item with a value in every section the form may hide.
ProductModel storedItem() {
  ProductModel p;
  p.id = QStringLiteral("p1");
  p.name = QStringLiteral("Chicken Kottu");
  p.type = QStringLiteral("product");
  p.warrantyDuration = QStringLiteral("6 Months");
  p.isWeighted = true;
  // Five digits on purpose: pluError turns "01234" down as a new code and passes it just when it
  // equals the stored one, so an edit with the scale hidden has to carry it through as it is.
  p.pluCode = QStringLiteral("01234");
  p.hasServiceCharge = true;
  p.serviceChargePercentage = 10;
  // The legacy and the cash discount hold the same 25, but just the cash one has a type. An edit
  // that hides the discounts must therefore fill in "fixed" for the one and keep "percentage" for
  // the other.
  p.discount = 25;
  p.discountType = QString();
  p.cashDiscount = 25;
  p.cashDiscountType = QStringLiteral("percentage");
  p.cardDiscount = 5;
  p.cardDiscountType = QString();
  p.preparationTimeMinutes = 12;
  return p;
}

// A form as typed, every section shown.
ProductFormInput typedForm() {
  ProductFormInput f;
  // A section marked as shown is read from the form. A hidden one is not: an edit then takes the
  // stored item's values, and a new item gets no discount.
  f.scaleShown = f.serviceChargeShown = f.warrantyShown = f.discountsShown = true;
  // The blanks around the texts and the lower-case SKU are there to be cleaned up. The type is
  // left at the struct's default, which the last edit case shows to be "product".
  f.name = QStringLiteral("  Red Lentils 1kg ");
  f.sku = QStringLiteral(" lnt-1 ");
  f.barcode = QStringLiteral(" 4790002000027 ");
  f.priceText = QStringLiteral("450.50");
  f.unitText = QStringLiteral(" pcs ");
  f.reorderText = QStringLiteral("5");
  f.categoryId = QStringLiteral("c1");
  f.warrantyText = QStringLiteral(" 1 Year ");
  f.cashDiscountText = QStringLiteral("10");
  f.cashDiscountType = QStringLiteral("percentage");
  f.cardDiscountText = QStringLiteral("abc");
  return f;
}

TEST(ProductFormRecordTest, ANewItemFromWhatWasTyped) {
  // Each case changes a fresh typed form through its first function and inspects the resulting
  // record through its second, so no case sees what another one changed.
  struct Case {
    const char* name;
    std::function<void(ProductFormInput&)> form;
    std::function<void(const NewProduct&)> check;
  };
  const std::vector<Case> cases = {
      {"texts trimmed, the SKU upper case, numbers read", [](ProductFormInput&) {},
       [](const NewProduct& n) {
         EXPECT_EQ(n.name, "Red Lentils 1kg");
         EXPECT_EQ(n.sku, "LNT-1");
         EXPECT_EQ(n.barcode, "4790002000027");
         EXPECT_EQ(n.price, 450.5);
         EXPECT_EQ(n.measurementUnit, "pcs");
         EXPECT_EQ(n.reorderPoint, 5);
         EXPECT_EQ(n.categoryId, "c1");
         EXPECT_EQ(n.warrantyDuration, "1 Year");
         EXPECT_EQ(n.trackingMethod, "QUANTITY");
         EXPECT_EQ(n.cashDiscount, 10);
         EXPECT_EQ(n.cashDiscountType, "percentage");
         EXPECT_EQ(n.discount, 10) << "the legacy discount follows the cash one";
         EXPECT_EQ(n.cardDiscount, 0) << "a text that is no number is 0";
         EXPECT_FALSE(n.ingredientUnit);
       }},
      {"a service tracks nothing; no category is sent as empty",
       [](ProductFormInput& f) {
         f.type = QStringLiteral("service");
         f.categoryId.reset();
       },
       [](const NewProduct& n) {
         // The item kind decides the tracking method: the same form gives "QUANTITY" in the first
         // case.
         EXPECT_EQ(n.trackingMethod, "NONE");
         EXPECT_EQ(n.categoryId, "");
       }},
      {"an ingredient has no price and is kept in its storage unit",
       [](ProductFormInput& f) {
         f.type = QStringLiteral("ingredient");
         f.ingredientUnit.storageUnit = QStringLiteral("ml");
       },
       [](const NewProduct& n) {
         // The form still holds "450.50" and " pcs ", so both the 0 and the "ml" come from the
         // type and its storage unit, not from empty fields.
         EXPECT_EQ(n.price, 0);
         EXPECT_EQ(n.measurementUnit, "ml");
         ASSERT_TRUE(n.ingredientUnit);
         EXPECT_EQ(n.ingredientUnit->storageUnit, "ml");
       }},
      {"a weighed item's PLU, and none once it is not weighed",
       [](ProductFormInput& f) {
         // The PLU text stays filled while the switch is off: the switch decides, and the leftover
         // "0101" must not reach the record.
         f.isWeighted = false;
         f.pluText = QStringLiteral("0101");
       },
       [](const NewProduct& n) {
         EXPECT_FALSE(n.isWeighted);
         EXPECT_EQ(n.pluCode, "");
       }},
      {"recipe lines and the preparation time only for a recipe",
       [](ProductFormInput& f) {
         // The type stays a product here, so the line and the 15 minutes are dropped although the
         // form holds them.
         f.recipeLines = {RecipeIngredient{QStringLiteral("i1"), 2, QStringLiteral("g")}};
         f.preparationText = QStringLiteral("15");
       },
       [](const NewProduct& n) {
         EXPECT_TRUE(n.recipeIngredients.isEmpty());
         EXPECT_EQ(n.preparationTimeMinutes, 0);
       }},
      {"without the discount right a new item has none", [](ProductFormInput& f) { f.discountsShown = false; },
       [](const NewProduct& n) {
         // The typed cash discount of 10 percent is ignored as well, and the type goes back to
         // "fixed".
         EXPECT_EQ(n.discount, 0);
         EXPECT_EQ(n.cashDiscountType, "fixed");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductFormInput f = typedForm();
    c.form(f);
    c.check(ProductFormRecord::newProduct(f));
  }
}

TEST(ProductFormRecordTest, AnEditKeepsWhatTheFormDoesNotShow) {
  struct Case {
    const char* name;
    std::function<void(ProductFormInput&)> form;
    std::function<void(const ProductEdit&)> check;
  };
  const std::vector<Case> cases = {
      {"hidden scale, service charge, warranty and discounts keep the item's",
       [](ProductFormInput& f) { f.scaleShown = f.serviceChargeShown = f.warrantyShown = f.discountsShown = false; },
       [](const ProductEdit& e) {
         EXPECT_EQ(e.isWeighted, true);
         EXPECT_EQ(e.pluCode, "01234");
         EXPECT_EQ(e.hasServiceCharge, true);
         EXPECT_EQ(e.serviceChargePercentage, 10);
         // The form still holds " 1 Year " and a cash discount of 10; since their sections are
         // hidden, the stored "6 Months" and 25 win.
         EXPECT_EQ(e.warrantyDuration, "6 Months");
         EXPECT_EQ(e.discount, 25);
         EXPECT_EQ(e.discountType, "fixed") << "an empty stored type is sent as fixed";
         EXPECT_EQ(e.cashDiscountType, "percentage");
         EXPECT_EQ(e.cardDiscount, 5);
         EXPECT_EQ(e.preparationTimeMinutes, 12);
       }},
      {"shown and switched off, the charge is 0; a zero cash discount keeps the legacy one",
       [](ProductFormInput& f) {
         // Both the typed 15 and the stored 10 give way to the switch. The legacy discount follows
         // the cash one while that is above zero, as with 10 in the new item; at 0 the stored 25
         // stays.
         f.hasServiceCharge = false;
         f.serviceChargeText = QStringLiteral("15");
         f.cashDiscountText = QStringLiteral("0");
       },
       [](const ProductEdit& e) {
         EXPECT_EQ(e.hasServiceCharge, false);
         EXPECT_EQ(e.serviceChargePercentage, 0);
         EXPECT_EQ(e.cashDiscount, 0);
         EXPECT_EQ(e.discount, 25);
       }},
      {"a cleared category is sent as removed", [](ProductFormInput& f) { f.categoryId = QString(); },
       [](const ProductEdit& e) {
         // Two layers of optional: the outer one says that the category is part of the edit, the
         // inner one is empty when it is to be removed.
         ASSERT_TRUE(e.category.has_value());
         EXPECT_FALSE(e.category->has_value());
       }},
      {"a recipe shown as a product (module off) stays a recipe with its lines",
       [](ProductFormInput& f) {
         // The form's own type is still "product" and no tile was chosen, so the record's type
         // wins and the lines go with it.
         f.record->type = QStringLiteral("recipe");
         f.recipeLines = {RecipeIngredient{QStringLiteral("i1"), 2, QStringLiteral("g")}};
         f.preparationText = QStringLiteral(" 20 ");
       },
       [](const ProductEdit& e) {
         EXPECT_EQ(e.type, "recipe");
         ASSERT_TRUE(e.recipeIngredients);
         EXPECT_EQ(e.recipeIngredients->size(), 1);
         EXPECT_EQ(e.preparationTimeMinutes, 20);
       }},
      {"unless another tile was picked",
       [](ProductFormInput& f) {
         f.record->type = QStringLiteral("recipe");
         // With a tile chosen the form's type counts, and the recipe lines are sent as an empty
         // list instead of being left out.
         f.typeChosen = true;
       },
       [](const ProductEdit& e) {
         EXPECT_EQ(e.type, "product");
         EXPECT_TRUE(e.recipeIngredients->isEmpty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProductFormInput f = typedForm();
    // The record has to be in place before the case runs, because two of the cases write through
    // it to make the stored item a recipe.
    f.record = storedItem();
    c.form(f);
    c.check(ProductFormRecord::edit(f));
  }
}

TEST(ProductFormRecordTest, PluAndNumberRules) {
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral(""), QString()),
            QStringLiteral("PLU code is required for scale products"));
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("0101"), QString()), std::nullopt);
  // The second argument is the code already stored: five digits pass when they equal it and fail
  // when nothing is stored.
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("01234"), QStringLiteral("01234")), std::nullopt);
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("01234"), QString()),
            QStringLiteral("PLU code must be 4 digits (e.g. 0101)"));
  // A comma is refused outright, so "1,000" is read neither as one nor as a thousand.
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral("1,000")), std::nullopt);
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral(" .5 ")), 0.5);
}

}  // namespace
