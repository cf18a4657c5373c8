// The product form as the router shows it, against the demo back end's catalogue
// ("prd06" is a weighed item with PLU 0101 in "Groceries"; "prd12" is serialised).

#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/widgets/product_create_screen/product_form_sections.h"

#include "catalogue_screen_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/discount_section.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace cataloguetest;

class ProductFormTest : public CatalogueScreenTest {
 protected:
  ProductCreateScreen* form() const { return page<ProductCreateScreen>(); }
  bool formShown() {
    return testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); });
  }
  void type(CustomTextField* field, const QString& text) {
    QLineEdit* edit = field->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    settle(10);
  }
  // Pushes the location with an extra and keeps what the page hands back.
  void pushWith(const QString& location, std::any extra) {
    runDetached(
        [](AppRouter* r, QString to, std::any x, std::shared_ptr<std::optional<std::any>> out) -> QCoro::Task<> {
          QCoro::Task<std::any> pageDone = r->push(std::move(to), std::move(x));
          *out = co_await std::move(pageDone);
        }(router.get(), location, std::move(extra), result),
        "test.pushWith");
    settle();
  }
  QJsonObject lastBody(const char* method, const std::string& path) const {
    const auto requests = backend.requestsTo(method, path);
    return requests.empty() ? QJsonObject() : requests.back().json().toObject();
  }

  std::shared_ptr<std::optional<std::any>> result = std::make_shared<std::optional<std::any>>();
};

TEST_F(ProductFormTest, ACreateChecksItsFieldsSavesAndHandsTheItemBack) {
  start(QStringLiteral("/products"));
  pushWith(QStringLiteral("/products/create"), std::any(QStringLiteral("Foo")));
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->isEdit());
  EXPECT_NE(shownText(QStringLiteral("New Catalog Item")), nullptr);
  EXPECT_EQ(form()->saveButton()->text(), "Create Item");
  EXPECT_EQ(form()->nameField()->text(), "Foo");
  EXPECT_EQ(form()->type(), "product");
  EXPECT_EQ(form()->trackingMethod(), "QUANTITY");
  EXPECT_EQ(form()->unitField()->text(), "pcs");

  struct Case {
    const char* name;
    const char* price;
    const char* nameError;
    const char* priceError;
  };
  for (const Case& c : {Case{"", "", "Please enter a name.", "Please enter a price."},
                        Case{"Foo", "1,5", nullptr, "Please enter a valid decimal number."},
                        Case{"Foo", "-3", nullptr, "Price cannot be negative."}}) {
    SCOPED_TRACE(c.price);
    type(form()->nameField(), QString::fromUtf8(c.name));
    type(form()->priceField(), QString::fromUtf8(c.price));
    form()->saveButton()->click();
    settle();
    EXPECT_EQ(form()->nameField()->errorText().value_or(QString()), QString::fromUtf8(c.nameError ? c.nameError : ""));
    EXPECT_EQ(form()->priceField()->errorText().value_or(QString()), QString::fromUtf8(c.priceError));
  }
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/products").empty());
  // The quick-create sheet offers the form; the detail and the tools are pages to come.
  EXPECT_FALSE(router->showsNoScreen(QStringLiteral("/products/create")));
  for (const char* later : {"/products/prd01", "/products/barcode-center", "/products/analytics"})
    EXPECT_TRUE(router->showsNoScreen(QString::fromLatin1(later))) << later;

  // A card discount of 150 % blocks the save, whichever tab is on screen.
  type(form()->nameField(), QStringLiteral("Foo"));
  type(form()->priceField(), QStringLiteral("1000"));
  DiscountSection* discounts = form()->discountSection();
  ASSERT_TRUE(discounts->isVisibleTo(form()));
  discounts->header()->click();
  discounts->setActiveTab(1);
  discounts->typeChip(QStringLiteral("percentage"))->click();
  type(discounts->input(), QStringLiteral("150"));
  discounts->setActiveTab(0);
  form()->saveButton()->click();
  settle();
  EXPECT_EQ(discounts->activeTab(), 1);
  EXPECT_EQ(discounts->input()->errorText().value_or(QString()), "Percentage cannot exceed 100%");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/products").empty());
  type(discounts->input(), QStringLiteral("10"));

  type(form()->nameField(), QStringLiteral("Cinnamon Tea 100g"));
  type(form()->skuField(), QStringLiteral("ctea-100"));
  EXPECT_EQ(form()->skuField()->text(), "CTEA-100");
  type(form()->priceField(), QStringLiteral("450"));
  shot(QStringLiteral("product_form_create_wide_light"));
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  const ProductModel* created = std::any_cast<ProductModel>(&**result);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->name, "Cinnamon Tea 100g");
  EXPECT_EQ(toastText(), "Catalog item created successfully.");
  const QJsonObject body = lastBody("POST", "/api/v1/products");
  EXPECT_EQ(body.value("sku").toString(), "CTEA-100");
  EXPECT_EQ(body.value("price").toDouble(), 450);
  EXPECT_EQ(body.value("trackingMethod").toString(), "QUANTITY");
  EXPECT_EQ(body.value("preparationTimeMinutes").toInt(), 0);
  EXPECT_EQ(body.value("cardDiscount").toDouble(), 10);
  EXPECT_EQ(body.value("cardDiscountType").toString(), "percentage");
}

TEST_F(ProductFormTest, WeighingASerialisedItemCountsItInKilogramsAndAsksForTheNextPlu) {
  start(QStringLiteral("/products/edit/prd12"));
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->trackingMethod(), "SERIALIZED");
  ASSERT_NE(form()->scaleSection(), nullptr);
  ASSERT_TRUE(form()->scaleSection()->isVisibleTo(form()));
  form()->onWeightedToggled(true);
  ASSERT_TRUE(testui::waitUntil([&] { return !form()->pluField()->text().isEmpty(); }));
  EXPECT_EQ(form()->trackingMethod(), "QUANTITY");
  EXPECT_EQ(form()->unitField()->text(), "kg");
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/products/next-plu").size(), 1u);
  EXPECT_EQ(form()->trackingSection()->tile(QStringLiteral("SERIALIZED")), nullptr);

  // Four digits only.
  type(form()->pluField(), QStringLiteral("123"));
  EXPECT_FALSE(form()->pluField()->validate());
  EXPECT_EQ(form()->pluField()->errorText().value_or(QString()), "PLU code must be 4 digits (e.g. 0101)");
  type(form()->pluField(), QStringLiteral("123456"));
  EXPECT_EQ(form()->pluField()->text(), "1234");
  shot(QStringLiteral("product_form_scale_wide_light"));
}

TEST(ProductFormRulesTest, PluCodesHaveFourDigitsUnlessAStoredFiveIsLeftAsItWas) {
  EXPECT_EQ(ProductFormRules::pluError(QString(), QString()), "PLU code is required for scale products");
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("0101"), QString()), std::nullopt);
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12345"), QString()), "PLU code must be 4 digits (e.g. 0101)");
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12345"), QStringLiteral("12345")), std::nullopt);
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12346"), QStringLiteral("12345")),
            "PLU code must be 4 digits (e.g. 0101)");
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral("1,5")), std::nullopt);
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral(" 2.50 ")), 2.5);
}

TEST_F(ProductFormTest, AnEditOpenedByIdLoadsTheItemAndSendsAClearedCategoryAsNull) {
  start(QStringLiteral("/products"));
  push(QStringLiteral("/products/edit/prd06"));
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->saveButton()->text(), "Update Item");
  EXPECT_EQ(form()->nameField()->text(), "Basmati Rice (loose)");
  EXPECT_EQ(form()->priceField()->text(), "480.00");
  ASSERT_TRUE(form()->selectedCategoryId().has_value());
  type(form()->priceField(), QStringLiteral("475"));
  form()->setCategory(std::nullopt);
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/products/prd06").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/products/prd06");
  EXPECT_EQ(body.value("price").toDouble(), 475);
  ASSERT_TRUE(body.contains("category"));
  EXPECT_TRUE(body.value("category").isNull());
  EXPECT_TRUE(body.value("isWeighted").toBool());
  EXPECT_EQ(body.value("pluCode").toString(), "0101");
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == QLatin1String("Catalog item updated successfully."); }));
}

TEST_F(ProductFormTest, AnEditWithoutTheScaleKeepsTheItemsWeightAndPlu) {
  UserModel user = *signedIn.user;
  user.permissions = QJsonObject{{"pos_view", false}};
  signedIn.user = user;
  start(QStringLiteral("/products/edit/prd07"));
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->scaleSection()->isVisibleTo(form()));
  type(form()->nameField(), QStringLiteral("Red Dhal"));
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/products/prd07").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/products/prd07");
  EXPECT_TRUE(body.value("isWeighted").toBool());
  EXPECT_EQ(body.value("pluCode").toString(), "0102");
  EXPECT_EQ(body.value("category").toString().isEmpty(), false);
}

TEST_F(ProductFormTest, TheUnitFieldMatchesListedUnitsInAnyCaseAndKeepsCustomOnes) {
  start(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  TrackingSelectorField* tracking = form()->trackingSection();
  form()->unitField()->setText(QStringLiteral("KG"));
  settle(10);
  EXPECT_EQ(tracking->unitDropdown()->currentText(), "kg - Kilograms (Scale / Weight)");
  EXPECT_FALSE(tracking->isCustomUnit());
  EXPECT_EQ(form()->unitField()->text(), "KG");
  form()->unitField()->setText(QStringLiteral("sachet"));
  settle(10);
  EXPECT_TRUE(tracking->isCustomUnit());
  EXPECT_EQ(tracking->unitDropdown()->currentData().toString(), "custom");
  EXPECT_EQ(tracking->customUnitField()->text(), "sachet");
  // Typing a listed unit into the custom field leaves custom mode, keeping the case.
  type(tracking->customUnitField(), QStringLiteral("Kg"));
  EXPECT_FALSE(tracking->isCustomUnit());
  EXPECT_EQ(form()->unitField()->text(), "Kg");
}

TEST_F(ProductFormTest, NoWarrantyStartsClosedAndBackAfterTypingAsksFirst) {
  start(QStringLiteral("/products"));
  push(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->warrantySection()->isExpanded());
  EXPECT_FALSE(WarrantySection::isSet(QStringLiteral(" no warranty ")));
  EXPECT_TRUE(WarrantySection::isSet(QStringLiteral(" 1 year ")));

  EXPECT_FALSE(form()->guard()->hasUnsavedChanges());
  type(form()->nameField(), QStringLiteral("Half typed"));
  EXPECT_TRUE(form()->guard()->hasUnsavedChanges());
  router->maybePop();
  settle();
  QPushButton* keep = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return false;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == QLatin1String("Keep Editing")) keep = b;
    }
    return keep != nullptr;
  }));
  keep->click();
  settle(300);
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(form()->nameField()->text(), "Half typed");
}

}  // namespace

namespace {

TEST_F(ProductFormTest, EachTypeInBothFormsAndThemes) {
  struct Look {
    int width, height;
    bool dark;
    const char* name;
  };
  for (const Look& look : {Look{1440, 900, false, "wide_light"}, Look{1440, 900, true, "wide_dark"},
                           Look{500, 900, false, "narrow_light"}, Look{500, 900, true, "narrow_dark"}}) {
    SCOPED_TRACE(look.name);
    start(QStringLiteral("/products/edit/prd06"), look.width, look.height, look.dark);
    ASSERT_TRUE(formShown());
    shot(QStringLiteral("product_form_product_") + look.name);
    ASSERT_NE(form()->typeTile(QStringLiteral("service")), nullptr);
    form()->typeTile(QStringLiteral("service"))->click();
    settle();
    EXPECT_EQ(form()->trackingMethod(), "NONE");
    EXPECT_FALSE(form()->trackingSection()->isVisibleTo(form()));
    EXPECT_FALSE(form()->scaleSection()->isVisibleTo(form()));
    EXPECT_TRUE(form()->priceField()->isVisibleTo(form()));
    shot(QStringLiteral("product_form_service_") + look.name);
  }
}

}  // namespace

namespace {

TEST_F(ProductFormTest, IngredientPresetsSetTheUnitsAndLeaveNoKeyBehind) {
  start(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  form()->setType(QStringLiteral("ingredient"));
  settle();
  IngredientConversionSection* units = form()->ingredientSection();
  ASSERT_TRUE(units->isVisibleTo(form()));
  EXPECT_FALSE(form()->priceField()->isVisibleTo(form()));
  EXPECT_EQ(units->presetBox()->currentData().toString(), "kg_to_g");
  EXPECT_EQ(units->purchaseBox()->currentData().toString(), "kg");
  EXPECT_EQ(units->storageBox()->currentData().toString(), "g");
  EXPECT_EQ(units->factorBox()->currentData().toDouble(), 1000);

  const int lToMl = units->presetBox()->findData(QStringLiteral("l_to_ml"));
  units->presetBox()->setCurrentIndex(lToMl);
  emit units->presetBox()->activated(lToMl);
  settle();
  EXPECT_EQ(form()->ingredientUnit().purchaseUnit, "L");
  EXPECT_EQ(form()->ingredientUnit().storageUnit, "ml");
  EXPECT_EQ(form()->ingredientUnit().conversionFactor, 1000);
  EXPECT_EQ(form()->unitField()->text(), "l_to_ml");
  shot(QStringLiteral("product_form_ingredient_wide_light"));

  // A saved ingredient shows the preset of its units, else "custom".
  EXPECT_EQ(IngredientConversionSection::shownPreset(QStringLiteral("ml"), {"L", "ml", 1000}), "l_to_ml");
  EXPECT_EQ(IngredientConversionSection::shownPreset(QStringLiteral("sachet"), {"box", "pcs", 7}), "custom");

  form()->setType(QStringLiteral("product"));
  settle();
  EXPECT_EQ(form()->unitField()->text(), "pcs");
}

}  // namespace

namespace {

TEST_F(ProductFormTest, ARecipeReadsEveryIngredientThroughTheRepositoryAndAddsLines) {
  start(QStringLiteral("/products"));
  // The shared list holds services only: the recipe reads its ingredients elsewhere.
  ProductFilters services;
  services.type = QStringLiteral("service");
  tasktest::awaitTask(container->read(productProvider).fetchProducts(services), "loading services");
  push(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  form()->setType(QStringLiteral("recipe"));
  RecipeBomSection* recipe = form()->recipeSection();
  ASSERT_TRUE(recipe->isVisibleTo(form()));
  EXPECT_TRUE(form()->preparationField()->isVisibleTo(form()));
  EXPECT_EQ(form()->preparationField()->text(), "15");
  ASSERT_TRUE(testui::waitUntil([&] {
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) {
      if (r.param("type") == "ingredient" && r.param("isActive") == "all") return true;
    }
    return false;
  }));
  settle(200);
  recipe->addButton()->click();
  settle();
  QPushButton* pick = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return false;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->accessibleName() == QLatin1String("Raw Rice (kitchen)")) pick = b;
    }
    return pick != nullptr;
  }));
  pick->click();
  CustomTextField* quantity = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return false;
    const auto fields = host->topContent()->findChildren<CustomTextField*>();
    if (fields.size() == 2) quantity = fields.first();
    return quantity != nullptr;
  }));
  type(quantity, QStringLiteral("150"));
  for (QPushButton* b : appOverlayHostKey.current()->topContent()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Add")) b->click();
  }
  ASSERT_TRUE(testui::waitUntil([&] { return form()->recipeLines().size() == 1; }));
  settle();
  EXPECT_EQ(form()->recipeLines().first().ingredientId, "prd21");
  EXPECT_EQ(recipe->rowTexts(), QStringList{QStringLiteral("Quantity: 150.0 g | Wastage: 0.0%")});
  EXPECT_EQ(RecipeBomSection::number(2.5), "2.5");
  shot(QStringLiteral("product_form_recipe_wide_light"));
}

}  // namespace

namespace {

TEST_F(ProductFormTest, ARecipeShownAsAProductKeepsItsTypeAndLinesAndTheListKeepsItsFilters) {
  start(QStringLiteral("/products"));
  ProductFilters held;
  held.search = QStringLiteral("rice");
  held.activeStatus = QStringLiteral("all");
  tasktest::awaitTask(container->read(productProvider).fetchProducts(held), "searching");
  push(QStringLiteral("/products/edit/prd20"));
  ASSERT_TRUE(formShown());
  // The recipe module is off: the recipe shows as a product.
  EXPECT_EQ(form()->type(), "product");
  type(form()->priceField(), QStringLiteral("520"));
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/products/prd20").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/products/prd20");
  EXPECT_EQ(body.value("type").toString(), "recipe");
  ASSERT_EQ(body.value("recipeIngredients").toArray().size(), 1);
  EXPECT_EQ(body.value("recipeIngredients").toArray().first().toObject().value("ingredientId").toString(), "prd21");
  EXPECT_EQ(body.value("preparationTimeMinutes").toInt(), 15);
  // The list beneath reloads with the search and status it held.
  const auto searches = [&] {
    int n = 0;
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) n += r.param("search") == "rice";
    return n;
  };
  ASSERT_TRUE(testui::waitUntil([&] { return searches() == 2; }));
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/products").back().param("isActive"), "all");
}

}  // namespace

namespace {

TEST_F(ProductFormTest, AFailedNextPluKeepsTheFieldAndSaysWhy) {
  backend.on("GET", "/api/v1/products/next-plu", [](const RecordedRequest&) {
    return ScriptedResponse::message(503, QStringLiteral("PLU service unavailable"));
  });
  start(QStringLiteral("/products/edit/prd06"));
  ASSERT_TRUE(formShown());
  type(form()->pluField(), QStringLiteral("0555"));
  form()->scaleSection()->nextPluButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return toastText().contains(QLatin1String("PLU service unavailable")); }));
  EXPECT_EQ(form()->pluField()->text(), "0555");
  EXPECT_TRUE(form()->scaleSection()->nextPluButton()->isEnabled());
}

}  // namespace
