// The product form as the router shows it, against the demo back end's catalogue
// ("prd06" is a weighed item with PLU 0101 in "Groceries"; "prd12" is serialised).

#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_bottom_bar.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_mobile_drawer.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"
#include "features/products/presentation/providers/category_provider.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/widgets/product_create_screen/product_form_sections.h"

#include "catalogue_screen_fixture.h"
#include "core/routes/back_navigation.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/discount_section.h"
#include "support/animation_speed.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <atomic>

namespace {

using namespace cataloguetest;

// Drives the product form through the real router and a recording back end. Tests open a location,
// wait for formShown(), act on the widgets, and then read either the widgets or the body of the
// last matching request.
class ProductFormTest : public CatalogueScreenTest {
 protected:
  // Looks the page up anew on each call, so it follows the router when another form is pushed or
  // the test starts again. It can be null until the page is built, which is why formShown() tests
  // it before asking for its body.
  ProductCreateScreen* form() const { return page<ProductCreateScreen>(); }
  bool formShown() {
    return testui::waitUntil([&] { return form() && form()->shownBody() == QLatin1String("form"); });
  }
  // Goes through real key presses, since QLineEdit reports a user's edit differently from
  // setText(). The old text is selected and deleted first, so an empty text simply clears the
  // field. The short settle lets the form react before the next step.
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
    // The lambda captures nothing and takes its data as parameters: parameters are copied into the
    // coroutine's frame, while captures would live in the temporary lambda, which is gone before
    // the page closes. The shared result is passed by value for the same reason.
    runDetached(
        [](AppRouter* r, QString to, std::any x, std::shared_ptr<std::optional<std::any>> out) -> QCoro::Task<> {
          QCoro::Task<std::any> pageDone = r->push(std::move(to), std::move(x));
          *out = co_await std::move(pageDone);
        }(router.get(), location, std::move(extra), result),
        "test.pushWith");
    // Returns once the page is pushed, not once it is done; the result fills later, when the page
    // hands something back.
    settle();
  }
  // The screen as the window shows it, and the form's whole page, every section in it.
  void shotWithPage(const QString& name) {
    shot(name);
    auto* scroll = form()->findChild<QScrollArea*>();
    if (scroll && scroll->widget()) testui::saveScreenshot(scroll->widget(), name + QStringLiteral("_page"));
  }
  // Takes the newest request for that method and path. Without one it gives an empty object, whose
  // values read as empty or 0, so tests wait for the request before they trust a field of the
  // body.
  QJsonObject lastBody(const char* method, const std::string& path) const {
    const auto requests = backend.requestsTo(method, path);
    return requests.empty() ? QJsonObject() : requests.back().json().toObject();
  }

  // The outer optional stays empty until the pushed page finishes; the any inside holds what the
  // page handed back. It is shared because the waiting coroutine writes it while the test reads
  // it.
  std::shared_ptr<std::optional<std::any>> result = std::make_shared<std::optional<std::any>>();
};

TEST_F(ProductFormTest, ACreateChecksItsFieldsSavesAndHandsTheItemBack) {
  start(QStringLiteral("/products"));
  // The extra is a plain string, which the form takes as the name of the new item, as when a
  // search finds nothing and its text is carried over.
  pushWith(QStringLiteral("/products/create"), std::any(QStringLiteral("Foo")));
  ASSERT_TRUE(formShown());
  EXPECT_FALSE(form()->isEdit());
  EXPECT_NE(shownText(QStringLiteral("New Catalog Item")), nullptr);
  EXPECT_EQ(form()->saveButton()->text(), "Create Item");
  EXPECT_EQ(form()->nameField()->text(), "Foo");
  EXPECT_EQ(form()->type(), "product");
  EXPECT_EQ(form()->trackingMethod(), "QUANTITY");
  EXPECT_EQ(form()->unitField()->text(), "pcs");

  // A null nameError stands for a field without an error; the comparison below turns it into an
  // empty text, just as value_or() does for the field.
  struct Case {
    const char* name;
    const char* price;
    const char* nameError;
    const char* priceError;
  };
  // The three rows take the price through its checks in turn: nothing typed, a text that is no
  // decimal number because of its comma, and a number that can be read but is below zero.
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
  // Covers all three attempts at once: a field with an error stops the save before any request
  // goes out.
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/products").empty());
  // The quick-create sheet offers the form and the detail, and the tools are pages.
  for (const char* page : {"/products/create", "/products/prd01", "/products/barcode-center", "/products/analytics"})
    EXPECT_FALSE(router->showsNoScreen(QString::fromLatin1(page))) << page;

  // A card discount of 150 % blocks the save, whichever tab is on screen.
  type(form()->nameField(), QStringLiteral("Foo"));
  type(form()->priceField(), QStringLiteral("1000"));
  DiscountSection* discounts = form()->discountSection();
  ASSERT_TRUE(discounts->isVisibleTo(form()));
  discounts->header()->click();
  // Tab 1 holds the card discount, as the cardDiscount in the final body shows. The bad value is
  // typed there, then tab 0 is brought back, so the save has to check a tab that is not on screen.
  discounts->setActiveTab(1);
  discounts->typeChip(QStringLiteral("percentage"))->click();
  type(discounts->input(), QStringLiteral("150"));
  discounts->setActiveTab(0);
  form()->saveButton()->click();
  settle();
  // The save switches to the tab with the error. That also makes input() the card field again, so
  // the message is read from it and the 10 typed below replaces the 150.
  EXPECT_EQ(discounts->activeTab(), 1);
  EXPECT_EQ(discounts->input()->errorText().value_or(QString()), "Percentage cannot exceed 100%");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/products").empty());
  type(discounts->input(), QStringLiteral("10"));

  type(form()->nameField(), QStringLiteral("Cinnamon Tea 100g"));
  type(form()->skuField(), QStringLiteral("ctea-100"));
  // The field turns the letters to upper case while they are typed, before anything is saved.
  EXPECT_EQ(form()->skuField()->text(), "CTEA-100");
  type(form()->priceField(), QStringLiteral("450"));
  shot(QStringLiteral("product_form_create_wide_light"));
  form()->saveButton()->click();
  // The result arrives when the page closes after the save, so by then the POST has been made and
  // answered.
  ASSERT_TRUE(testui::waitUntil([&] { return result->has_value(); }));
  // The pointer form of any_cast gives null for another type instead of throwing. The two stars go
  // through the shared pointer and the optional to reach the any.
  const ProductModel* created = std::any_cast<ProductModel>(&**result);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->name, "Cinnamon Tea 100g");
  EXPECT_EQ(toastText(), "Catalog item created successfully.");
  const QJsonObject body = lastBody("POST", "/api/v1/products");
  EXPECT_EQ(body.value("sku").toString(), "CTEA-100");
  EXPECT_EQ(body.value("price").toDouble(), 450);
  EXPECT_EQ(body.value("trackingMethod").toString(), "QUANTITY");
  // A product is no recipe, so its preparation time is sent as 0.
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
  // Switching the scale on changes three things at once: the tracking leaves SERIALIZED, the unit
  // becomes kilograms, and the next free PLU is requested.
  form()->onWeightedToggled(true);
  // The PLU comes with the reply, so the field is empty for a while; the checks below wait for it.
  ASSERT_TRUE(testui::waitUntil([&] { return !form()->pluField()->text().isEmpty(); }));
  EXPECT_EQ(form()->trackingMethod(), "QUANTITY");
  EXPECT_EQ(form()->unitField()->text(), "kg");
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/products/next-plu").size(), 1u);
  // While the item is weighed the serialised tile is not offered, so the user can't bring back a
  // tracking that does not go with a weight.
  EXPECT_EQ(form()->trackingSection()->tile(QStringLiteral("SERIALIZED")), nullptr);

  // Four digits only.
  type(form()->pluField(), QStringLiteral("123"));
  // validate() applies the rule without a save, so the message can be read with no request
  // involved.
  EXPECT_FALSE(form()->pluField()->validate());
  EXPECT_EQ(form()->pluField()->errorText().value_or(QString()), "PLU code must be 4 digits (e.g. 0101)");
  // The field stops taking digits after the fourth: of "123456" it keeps "1234".
  type(form()->pluField(), QStringLiteral("123456"));
  EXPECT_EQ(form()->pluField()->text(), "1234");
  shot(QStringLiteral("product_form_scale_wide_light"));
}

TEST(ProductFormRulesTest, PluCodesHaveFourDigitsUnlessAStoredFiveIsLeftAsItWas) {
  EXPECT_EQ(ProductFormRules::pluError(QString(), QString()), "PLU code is required for scale products");
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("0101"), QString()), std::nullopt);
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12345"), QString()), "PLU code must be 4 digits (e.g. 0101)");
  // The same five digits that failed a line above pass once they equal the stored code. One digit
  // off, as in "12346" against "12345", and the four-digit rule applies again.
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12345"), QStringLiteral("12345")), std::nullopt);
  EXPECT_EQ(ProductFormRules::pluError(QStringLiteral("12346"), QStringLiteral("12345")),
            "PLU code must be 4 digits (e.g. 0101)");
  // A decimal comma is no number here, while blanks around a decimal point number are ignored.
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral("1,5")), std::nullopt);
  EXPECT_EQ(ProductFormRules::decimal(QStringLiteral(" 2.50 ")), 2.5);
}

TEST_F(ProductFormTest, AnEditOpenedByIdLoadsTheItemAndSendsAClearedCategoryAsNull) {
  start(QStringLiteral("/products"));
  // No extra is passed, so the form has just the id in the path and must load the item before it
  // can show its body.
  push(QStringLiteral("/products/edit/prd06"));
  ASSERT_TRUE(formShown());
  EXPECT_EQ(form()->saveButton()->text(), "Update Item");
  EXPECT_EQ(form()->nameField()->text(), "Basmati Rice (loose)");
  // A loaded price is shown with two decimals, while the body sends a plain number.
  EXPECT_EQ(form()->priceField()->text(), "480.00");
  // The item has to start with a category; otherwise clearing it would change nothing and the null
  // below would prove little.
  ASSERT_TRUE(form()->selectedCategoryId().has_value());
  type(form()->priceField(), QStringLiteral("475"));
  form()->setCategory(std::nullopt);
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/products/prd06").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/products/prd06");
  EXPECT_EQ(body.value("price").toDouble(), 475);
  // An absent key reads as undefined in Qt, not as null. Checking for the key first tells a
  // category sent as null from one left out of the body.
  ASSERT_TRUE(body.contains("category"));
  EXPECT_TRUE(body.value("category").isNull());
  EXPECT_TRUE(body.value("isWeighted").toBool());
  EXPECT_EQ(body.value("pluCode").toString(), "0101");
  // The request is recorded before its reply has reached the form, so the toast needs a wait of
  // its own.
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == QLatin1String("Catalog item updated successfully."); }));
}

TEST_F(ProductFormTest, AnEditWithoutTheScaleKeepsTheItemsWeightAndPlu) {
  // The permission has to change before start(), so that the form is built for a user without
  // "pos_view". The user is copied, changed and put back whole.
  UserModel user = *signedIn.user;
  user.permissions = QJsonObject{{"pos_view", false}};
  signedIn.user = user;
  start(QStringLiteral("/products/edit/prd07"));
  ASSERT_TRUE(formShown());
  // The section still exists but is hidden, so its state must not decide what is sent.
  EXPECT_FALSE(form()->scaleSection()->isVisibleTo(form()));
  type(form()->nameField(), QStringLiteral("Red Dhal"));
  form()->saveButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("PUT", "/api/v1/products/prd07").empty(); }));
  const QJsonObject body = lastBody("PUT", "/api/v1/products/prd07");
  // With the scale hidden, the weight flag and the PLU come from the loaded item, although just
  // the name was edited.
  EXPECT_TRUE(body.value("isWeighted").toBool());
  EXPECT_EQ(body.value("pluCode").toString(), "0102");
  EXPECT_EQ(body.value("category").toString().isEmpty(), false);
}

TEST_F(ProductFormTest, TheUnitFieldMatchesListedUnitsInAnyCaseAndKeepsCustomOnes) {
  start(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  TrackingSelectorField* tracking = form()->trackingSection();
  // "KG" picks the listed kilogram entry, yet the unit field keeps the letters it was given.
  // Matching ignores case and does not rewrite the text.
  form()->unitField()->setText(QStringLiteral("KG"));
  settle(10);
  EXPECT_EQ(tracking->unitDropdown()->currentText(), "kg - Kilograms (Scale / Weight)");
  EXPECT_FALSE(tracking->isCustomUnit());
  EXPECT_EQ(form()->unitField()->text(), "KG");
  // A unit that matches no entry switches the dropdown to "custom" and is copied to the custom
  // field, so an unusual stored unit stays visible and can be edited.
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
  // Both blanks and case are ignored, so " no warranty " counts as none and " 1 year " as set.
  EXPECT_FALSE(WarrantySection::isSet(QStringLiteral(" no warranty ")));
  EXPECT_TRUE(WarrantySection::isSet(QStringLiteral(" 1 year ")));

  // A new form already holds defaults such as the unit "pcs"; these must not count as changes, or
  // leaving an untouched form would ask.
  EXPECT_FALSE(form()->guard()->hasUnsavedChanges());
  type(form()->nameField(), QStringLiteral("Half typed"));
  EXPECT_TRUE(form()->guard()->hasUnsavedChanges());
  // Asks the router to go back the way a back gesture would. The guard holds the page and opens a
  // question instead.
  router->maybePop();
  settle();
  QPushButton* keep = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The question is built a little later and sits in the overlay host, outside the form, so each
    // poll looks at the topmost overlay anew.
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return false;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == QLatin1String("Keep Editing")) keep = b;
    }
    return keep != nullptr;
  }));
  keep->click();
  settle();
  // The page must still be there with its text: keeping on editing closes the question and nothing
  // else.
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(form()->nameField()->text(), "Half typed");
}

}  // namespace

namespace {

TEST_F(ProductFormTest, EachTypeInBothFormsAndThemes) {
  {
    // The demo data is shared with the back end's handlers, hence the lock. The recipe module must
    // be on before the first start, because the recipe and ingredient tiles depend on it.
    std::scoped_lock lock(demo.mutex);
    demo.business.insert(QStringLiteral("restaurantConfig"),
                         QJsonObject{{"enabled", true}, {"modules", QJsonObject{{"recipe", true}}}});
  }
  // Widths of 1440 and 500 give the wide and the narrow layout; each is shown in both themes.
  struct Look {
    int width, height;
    bool dark;
    const char* name;
  };
  for (const Look& look : {Look{1440, 900, false, "wide_light"}, Look{1440, 900, true, "wide_dark"},
                           Look{500, 900, false, "narrow_light"}, Look{500, 900, true, "narrow_dark"}}) {
    SCOPED_TRACE(look.name);
    // Starting again for each look brings the stored product back, so the type tiles clicked in
    // one round do not carry over to the next.
    start(QStringLiteral("/products/edit/prd06"), look.width, look.height, look.dark);
    ASSERT_TRUE(formShown());
    // Every section open: the discounts and the warranty (the scale is on).
    form()->discountSection()->header()->click();
    form()->warrantySection()->setExpanded(true);
    settle();
    EXPECT_TRUE(form()->discountSection()->isExpanded());
    shotWithPage(QStringLiteral("product_form_product_") + look.name);
    ASSERT_NE(form()->typeTile(QStringLiteral("service")), nullptr);
    // A service is not stocked: its tracking becomes NONE, and the tracking and scale sections go,
    // while the price stays.
    form()->typeTile(QStringLiteral("service"))->click();
    settle();
    EXPECT_EQ(form()->trackingMethod(), "NONE");
    EXPECT_FALSE(form()->trackingSection()->isVisibleTo(form()));
    EXPECT_FALSE(form()->scaleSection()->isVisibleTo(form()));
    EXPECT_TRUE(form()->priceField()->isVisibleTo(form()));
    shotWithPage(QStringLiteral("product_form_service_") + look.name);
    // With the recipe module the second row of tiles offers the other two types.
    ASSERT_NE(form()->typeTile(QStringLiteral("recipe")), nullptr);
    form()->typeTile(QStringLiteral("recipe"))->click();
    ASSERT_TRUE(testui::waitUntil([&] { return form()->recipeSection()->isVisibleTo(form()); }));
    settle();
    shotWithPage(QStringLiteral("product_form_recipe_") + look.name);
    form()->typeTile(QStringLiteral("ingredient"))->click();
    ASSERT_TRUE(testui::waitUntil([&] { return form()->ingredientSection()->isVisibleTo(form()); }));
    // An ingredient is not sold by itself, so the price field goes; the other types keep it.
    EXPECT_FALSE(form()->priceField()->isVisibleTo(form()));
    shotWithPage(QStringLiteral("product_form_ingredient_") + look.name);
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
  // The form starts an ingredient on kilograms bought and grams stored, with 1000 of the one in
  // each of the other.
  EXPECT_EQ(units->presetBox()->currentData().toString(), "kg_to_g");
  EXPECT_EQ(units->purchaseBox()->currentData().toString(), "kg");
  EXPECT_EQ(units->storageBox()->currentData().toString(), "g");
  EXPECT_EQ(units->factorBox()->currentData().toDouble(), 1000);

  const int lToMl = units->presetBox()->findData(QStringLiteral("l_to_ml"));
  // Setting the index from code makes a QComboBox report a change of index but not activated(),
  // which is kept for the user's choice. The signal is therefore emitted by hand to act as a pick
  // from the list.
  units->presetBox()->setCurrentIndex(lToMl);
  emit units->presetBox()->activated(lToMl);
  settle();
  EXPECT_EQ(form()->ingredientUnit().purchaseUnit, "L");
  EXPECT_EQ(form()->ingredientUnit().storageUnit, "ml");
  EXPECT_EQ(form()->ingredientUnit().conversionFactor, 1000);
  // While the item is an ingredient, the unit field holds the key of the preset, not a unit. The
  // last check of this test makes sure the key is gone when the type changes.
  EXPECT_EQ(form()->unitField()->text(), "l_to_ml");
  shot(QStringLiteral("product_form_ingredient_wide_light"));

  // A saved ingredient shows the preset of its units, else "custom".
  EXPECT_EQ(IngredientConversionSection::shownPreset(QStringLiteral("ml"), {"L", "ml", 1000}), "l_to_ml");
  EXPECT_EQ(IngredientConversionSection::shownPreset(QStringLiteral("sachet"), {"box", "pcs", 7}), "custom");

  // Back on a product the field must hold a real unit again. Were "l_to_ml" left in it, it would
  // be saved as the item's unit.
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
  // Filling the shared list with services makes sure that no ingredient can come from it, so the
  // picker below works just if the form reads them by itself.
  services.type = QStringLiteral("service");
  tasktest::awaitTask(container->read(productProvider).fetchProducts(services), "loading services");
  push(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  form()->setType(QStringLiteral("recipe"));
  RecipeBomSection* recipe = form()->recipeSection();
  ASSERT_TRUE(recipe->isVisibleTo(form()));
  EXPECT_TRUE(form()->preparationField()->isVisibleTo(form()));
  // A new recipe is offered 15 minutes; a product is sent with 0.
  EXPECT_EQ(form()->preparationField()->text(), "15");
  ASSERT_TRUE(testui::waitUntil([&] {
    // The list and the form use the same path, so the requests are told apart by their parameters.
    // The form asks for ingredients of any status, not just the active ones.
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) {
      if (r.param("type") == "ingredient" && r.param("isActive") == "all") return true;
    }
    return false;
  }));
  // A recorded request does not mean that its reply has been taken in; the pause lets the
  // ingredients arrive before the picker opens.
  settle(200);
  recipe->addButton()->click();
  settle();
  QPushButton* pick = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return false;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      // Rows of the picker are found by their accessible name, which stays the bare item name
      // whatever else the row shows.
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
    // Choosing an ingredient leads to a dialog with two text fields, quantity first and wastage
    // second. Waiting for exactly two keeps the test from taking a field of the picker before it.
    if (fields.size() == 2) quantity = fields.first();
    return quantity != nullptr;
  }));
  type(quantity, QStringLiteral("150"));
  for (QPushButton* b : appOverlayHostKey.current()->topContent()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Add")) b->click();
  }
  // The line joins the form when the dialog is confirmed, so its arrival is the sign that "Add"
  // has worked.
  ASSERT_TRUE(testui::waitUntil([&] { return form()->recipeLines().size() == 1; }));
  settle();
  // The line refers to the ingredient by its id, while the row shows the amount with one decimal:
  // 150 becomes "150.0 g", and the wastage left alone becomes "0.0%".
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
  // These filters are held by the shared list, not by the form. The save must not reset them.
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
  // The type, the line and the 15 minutes come through although the form shows no recipe section
  // to edit them in.
  EXPECT_EQ(body.value("type").toString(), "recipe");
  ASSERT_EQ(body.value("recipeIngredients").toArray().size(), 1);
  EXPECT_EQ(body.value("recipeIngredients").toArray().first().toObject().value("ingredientId").toString(), "prd21");
  EXPECT_EQ(body.value("preparationTimeMinutes").toInt(), 15);
  // The list beneath reloads with the search and status it held.
  const auto searches = [&] {
    // Adds one for each list request that searched for "rice"; requests made without the search do
    // not count.
    int n = 0;
    for (const RecordedRequest& r : backend.requestsTo("GET", "/api/v1/products")) n += r.param("search") == "rice";
    return n;
  };
  // The first such request is the search made above, the second the reload after the save, hence
  // exactly two.
  ASSERT_TRUE(testui::waitUntil([&] { return searches() == 2; }));
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/products").back().param("isActive"), "all");
}

}  // namespace

namespace {

TEST_F(ProductFormTest, AFailedNextPluKeepsTheFieldAndSaysWhy) {
  // Replaces the demo answer with a failure before the page starts, so the button meets it on its
  // first use.
  backend.on("GET", "/api/v1/products/next-plu", [](const RecordedRequest&) {
    return ScriptedResponse::message(503, QStringLiteral("PLU service unavailable"));
  });
  start(QStringLiteral("/products/edit/prd06"));
  ASSERT_TRUE(formShown());
  // A code typed by hand lets the test see whether a failed request would empty or overwrite the
  // field.
  type(form()->pluField(), QStringLiteral("0555"));
  form()->scaleSection()->nextPluButton()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return toastText().contains(QLatin1String("PLU service unavailable")); }));
  EXPECT_EQ(form()->pluField()->text(), "0555");
  // The button must come back after the failure, or the user could not try again.
  EXPECT_TRUE(form()->scaleSection()->nextPluButton()->isEnabled());
}

}  // namespace

namespace {

// Searches the topmost overlay alone, so a button of a sheet lying under a dialog is not found. It
// matches either the text or the accessible name and skips hidden buttons. Null means not there
// yet, which is why callers poll it.
QPushButton* overlayButton(const QString& text) {
  OverlayHost* host = appOverlayHostKey.current();
  if (!host || !host->topContent()) return nullptr;
  for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
    if ((b->text() == text || b->accessibleName() == text) && b->isVisible()) return b;
  }
  return nullptr;
}

// Without a host there is nothing open, so it counts 0.
int overlays() { return appOverlayHostKey.current() ? appOverlayHostKey.current()->count() : 0; }

TEST_F(ProductFormTest, AddNewCreatesACategoryFromThePickerAndChoosesIt) {
  // The first creation fails: the dialog stays with the typed name.
  auto calls = std::make_shared<std::atomic<int>>(0);
  // The handler holds its own share of the counter, which is atomic because the handler raises it
  // while the test reads it. The first call fails, later ones succeed.
  backend.on("POST", "/api/v1/categories", [calls](const RecordedRequest&) {
    if (++*calls == 1) return ScriptedResponse::message(500, QStringLiteral("Category store unavailable"));
    return ScriptedResponse::data(QJsonObject{{"_id", "cat-spice"}, {"name", "Spices"}, {"isActive", true}});
  });
  start(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  // The form takes the list on its next redraw, after the holder has it.
  ASSERT_TRUE(testui::waitUntil([&] { return !form()->categoryField()->knownCategories().isEmpty(); }));
  form()->categoryField()->box()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Add New")) != nullptr; }));
  EXPECT_NE(overlayButton(QStringLiteral("None / Clear Category")), nullptr);
  EXPECT_NE(overlayButton(QStringLiteral("Groceries")), nullptr);
  shot(QStringLiteral("product_form_category_sheet_wide_light"));
  overlayButton(QStringLiteral("Add New"))->click();
  // Two overlays: the dialog opens over the sheet, which stays beneath it until a category is
  // created.
  ASSERT_TRUE(testui::waitUntil([&] { return overlays() == 2 && overlayButton(QStringLiteral("Create")); }));
  CustomTextField* name = appOverlayHostKey.current()->topContent()->findChild<CustomTextField*>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->lineEdit()->placeholderText(), "e.g. Services, Hardware");
  // Blanks only: nothing is sent.
  type(name, QStringLiteral("   "));
  overlayButton(QStringLiteral("Create"))->click();
  // Nothing can be waited for when no request is expected, so the test gives one enough time to
  // show up before it checks the count.
  settle(200);
  EXPECT_EQ(*calls, 0);
  type(name, QStringLiteral(" Spices "));
  shot(QStringLiteral("product_form_category_dialog_wide_light"));
  overlayButton(QStringLiteral("Create"))->click();
  // The count alone rises when the request comes in, before the dialog knows the outcome. The
  // button is enabled again once the failure has been handled, so both are awaited.
  ASSERT_TRUE(testui::waitUntil([&] { return *calls == 1 && overlayButton(QStringLiteral("Create"))->isEnabled(); }));
  EXPECT_EQ(overlays(), 2);
  // The text stays as typed, blanks included; just the name in the request is trimmed, as the body
  // further down shows.
  EXPECT_EQ(name->text(), " Spices ");
  EXPECT_FALSE(form()->selectedCategoryId().has_value());

  overlayButton(QStringLiteral("Create"))->click();
  // Success closes the dialog and the sheet beneath it together.
  ASSERT_TRUE(testui::waitUntil([&] { return overlays() == 0; }));
  // The whole body is compared, so an extra key would fail the test as much as an untrimmed name.
  EXPECT_EQ(lastBody("POST", "/api/v1/categories"), (QJsonObject{{"name", "Spices"}}));
  EXPECT_EQ(form()->selectedCategoryId(), std::optional<QString>(QStringLiteral("cat-spice")));
  // The choice is set at once, but the box takes its text on the form's next redraw.
  settle();
  EXPECT_EQ(form()->categoryField()->box()->text(), "Spices");
  EXPECT_TRUE(form()->guard()->hasUnsavedChanges());
  // The sheet lists the new category the next time, marked as chosen.
  form()->categoryField()->box()->click();
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Spices")) != nullptr; }));
  // The chosen row starts with a check mark, so its text no longer equals "Spices";
  // overlayButton() finds it by its accessible name.
  EXPECT_TRUE(overlayButton(QStringLiteral("Spices"))->text().startsWith(QStringLiteral("\u2713")));
  overlayButton(QStringLiteral("None / Clear Category"))->click();
  // Choosing none both clears the category and closes the sheet, without a further confirmation.
  ASSERT_TRUE(testui::waitUntil([&] { return !form()->selectedCategoryId().has_value(); }));
  EXPECT_EQ(overlays(), 0);
}

TEST_F(ProductFormTest, SavingCoversTheFormAndAFailureLeavesItAsTyped) {
  backend.on("POST", "/api/v1/products", [](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(409, QStringLiteral("SKU CTEA-100 is in use"));
    // The delay keeps the save under way long enough to look at the covering layer; an instant
    // answer could remove it before the first check.
    r.delayMs = 700;
    return r;
  });
  // The scripted answer and the recorded requests last through both rounds, so the second round
  // finds two POSTs in total.
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    start(QStringLiteral("/products/create"), 1440, 900, dark);
    ASSERT_TRUE(formShown());
    EXPECT_FALSE(form()->savingLayer()->isVisible());
    type(form()->nameField(), QStringLiteral("Cinnamon Tea 100g"));
    type(form()->skuField(), QStringLiteral("ctea-100"));
    type(form()->priceField(), QStringLiteral("450"));
    form()->saveButton()->click();
    ASSERT_TRUE(testui::waitUntil([&] { return form()->savingLayer()->isVisible(); }));
    EXPECT_TRUE(form()->saveButton()->isLoading());
    EXPECT_FALSE(form()->nameField()->isEnabled());
    // The layer must be as large as its parent, or part of the form could still be clicked while
    // the save runs.
    EXPECT_EQ(form()->savingLayer()->geometry().size(), form()->savingLayer()->parentWidget()->size());
    testui::saveScreenshot(root.get(), dark ? QStringLiteral("product_form_saving_wide_dark")
                                            : QStringLiteral("product_form_saving_wide_light"));
    // The limit of five seconds leaves ample room for the 700 ms of the scripted delay.
    ASSERT_TRUE(testui::waitUntil([&] { return !form()->savingLayer()->isVisible(); }, 5000));
    settle();
    EXPECT_FALSE(form()->saveButton()->isLoading());
    EXPECT_TRUE(form()->nameField()->isEnabled());
    // The failure is shown in the form itself, in a label found by its object name, with the
    // server's own message in it.
    auto* banner = form()->findChild<QLabel*>(QStringLiteral("productFormError"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->text().contains(QLatin1String("SKU CTEA-100 is in use"))) << banner->text().toStdString();
    EXPECT_EQ(form()->nameField()->text(), "Cinnamon Tea 100g");
    EXPECT_EQ(form()->priceField()->text(), "450");
    EXPECT_EQ(backend.requestsTo("POST", "/api/v1/products").size(), dark ? 2u : 1u);
  }
}

TEST_F(ProductFormTest, TheWarrantyHeaderSumsItUpAndTheSectionTurnsAndFades) {
  // An item with a warranty opens on it.
  start(QStringLiteral("/products/edit/prd12"));
  ASSERT_TRUE(formShown());
  // This pointer belongs to the form on screen now; it is fetched again after the second start(),
  // which builds another form.
  WarrantySection* w = form()->warrantySection();
  EXPECT_TRUE(w->isExpanded());
  EXPECT_EQ(w->pill()->text(), "1 year");
  EXPECT_TRUE(w->pill()->isVisible());
  // The line is made of two labels, the lead-in and the value, so they are joined before the
  // comparison.
  EXPECT_EQ(w->summary()->text() + w->summaryValue()->text(), "Warranty: 1 year");
  // 180 degrees is the chevron of an open section, 0 that of a closed one.
  EXPECT_EQ(w->chevronAngle(), 180);
  // The stored "1 year" selects the chip "1 Year": chips are matched without regard to case.
  EXPECT_TRUE(w->templateChip(QStringLiteral("1 Year"))->isSelected());

  // "No Warranty" (in any case) is no warranty: a card that starts with it stays closed.
  {
    CustomTextFieldOptions o;
    o.initialText = QStringLiteral("no warranty");
    auto* text = new CustomTextField(std::move(o));
    // Built by itself, without a form, so that the starting text can be chosen freely; the section
    // reads it from the field to decide whether to open.
    WarrantySection noWarranty(
        text, [] {}, false);
    EXPECT_FALSE(noWarranty.isExpanded());
    text->setText(QStringLiteral("No Warranty"));
    // Tells the section that its text was replaced from outside. A real warranty would be a reason
    // to open, "No Warranty" is not.
    noWarranty.textReplaced(QString());
    EXPECT_FALSE(noWarranty.isExpanded());
    EXPECT_EQ(noWarranty.summary()->text(), "Configure warranty duration (Optional)");
  }

  start(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  w = form()->warrantySection();
  EXPECT_FALSE(w->isExpanded());
  EXPECT_FALSE(w->pill()->isVisible());
  EXPECT_EQ(w->summary()->text(), "Configure warranty duration (Optional)");
  EXPECT_FALSE(w->clearLink()->isVisible());
  {
    const testui::RealSpeedAnimations realTime;  // the turn and the fade are watched on their way
    w->header()->click();
    // The state flips at the click, while the angle and the opacity are still on their way; code
    // that asks for the state need not wait for the animation.
    EXPECT_TRUE(w->isExpanded());
    // Half a turn and the fade take 200 ms.
    settle(20);
    // After about 20 of the 200 ms neither value may have reached its end, which shows that the
    // section moves instead of jumping.
    EXPECT_LT(w->chevronAngle(), 180);
    EXPECT_LT(w->bodyOpacity(), 1.0);
    ASSERT_TRUE(testui::waitUntil([&] { return w->chevronAngle() == 180 && w->bodyOpacity() == 1.0; }, 1000));
  }

  CustomTextField* text = w->findChild<CustomTextField*>();
  ASSERT_NE(text, nullptr);
  // The pill and the value drop the blanks, and the chip still matches.
  type(text, QStringLiteral(" 1 year "));
  EXPECT_EQ(w->pill()->text(), "1 year");
  EXPECT_TRUE(w->pill()->isVisible());
  EXPECT_EQ(w->summaryValue()->text(), "1 year");
  EXPECT_TRUE(w->templateChip(QStringLiteral("1 Year"))->isSelected());
  EXPECT_TRUE(w->clearLink()->isVisible());
  shot(QStringLiteral("product_form_warranty_wide_light"));

  // "No Warranty" is no warranty: no pill, the muted line; "Clear" is offered.
  w->templateChip(QStringLiteral("No Warranty"))->click();
  EXPECT_EQ(text->text(), "No Warranty");
  EXPECT_FALSE(w->pill()->isVisible());
  EXPECT_EQ(w->summary()->text(), "Configure warranty duration (Optional)");
  // "Clear" depends on the field holding some text, not on that text being a warranty, so it is
  // offered here although the pill is gone.
  EXPECT_TRUE(w->clearLink()->isVisible());
  w->clearLink()->click();
  EXPECT_EQ(text->text(), QString());
  // Clearing empties the field but leaves the section open, so another duration can be chosen
  // right away.
  EXPECT_TRUE(w->isExpanded());
  EXPECT_FALSE(w->clearLink()->isVisible());

  // Closing keeps the text and the summary; the body fades out, then goes.
  w->templateChip(QStringLiteral("90 Days"))->click();
  w->header()->click();
  EXPECT_FALSE(w->isExpanded());
  ASSERT_TRUE(testui::waitUntil([&] { return w->chevronAngle() == 0 && w->bodyOpacity() == 0.0; }, 1000));
  // The field is hidden along with the faded body, yet it keeps its text, from which the pill is
  // still filled. The "Clear" link goes with the body.
  EXPECT_FALSE(text->isVisible());
  EXPECT_EQ(text->text(), "90 Days");
  EXPECT_EQ(w->pill()->text(), "90 Days");
  EXPECT_FALSE(w->clearLink()->isVisible());
  form()->saveButton()->click();  // the name is missing: nothing is sent, the text stays
  EXPECT_EQ(text->text(), "90 Days");
}

}  // namespace

namespace {

// The ways out of a typed form: each asks first where it would take the form
// away, and "Keep Editing" keeps every field; one that leaves the form in its
// branch (another branch, a page pushed over it) keeps it as it was.
class ProductFormWaysOutTest : public ProductFormTest {
 protected:
  // The values differ from the stored ones of prd06, and the category it has is cleared. A form
  // that was loaded again would therefore not pass everythingKept().
  void typeEverything() {
    type(form()->nameField(), QStringLiteral("Basmati Premium"));
    type(form()->skuField(), QStringLiteral("bsm-1"));
    type(form()->priceField(), QStringLiteral("499"));
    form()->setCategory(std::nullopt);
    ASSERT_TRUE(form()->guard()->hasUnsavedChanges());
  }
  // Visibility is part of the test: a form that lives on in a hidden branch does not count. The
  // SKU is compared in upper case, as the field turned "bsm-1" into "BSM-1".
  [[nodiscard]] bool everythingKept() const {
    return form() && form()->isVisible() && form()->nameField()->text() == QLatin1String("Basmati Premium") &&
           form()->skuField()->text() == QLatin1String("BSM-1") &&
           form()->priceField()->text() == QLatin1String("499") && !form()->selectedCategoryId().has_value();
  }
  // Waits for the button, clicks it, and waits until no overlay is left. It gives false when the
  // button does not appear or something stays open, so the caller can assert on it.
  bool answer(const char* button) {
    QPushButton* b = nullptr;
    if (!testui::waitUntil([&] { return (b = overlayButton(QString::fromLatin1(button))) != nullptr; })) return false;
    b->click();
    const bool closed = testui::waitUntil([&] { return overlays() == 0; });
    // The answer reaches the form's guard on the next turn of the event loop.
    settle(20);
    return closed;
  }
  // The shell on screen (a replaced one may still wait for its deletion).
  MainNavigationShell* shell() const {
    // Found by object name first, then cast to the shell's type; the visible one is the one in
    // use, since after a restart two may exist for a moment.
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
      auto* s = dynamic_cast<MainNavigationShell*>(w);
      if (s && s->isVisible()) return s;
    }
    return nullptr;
  }
  // The menu sits in the sidebar of a wide shell and in the drawer of a narrow one. A shell must
  // be on screen. The drawer has to be open for its entry to be clicked, which tapMenu() sees to.
  NavigationDrawerItem* menuEntry(const QString& label) const {
    MainNavigationShell* s = shell();
    NavigationMenuSections* menu = s->isWide() ? s->sidebar()->menu() : s->drawer()->menu();
    return menu ? menu->entry(label) : nullptr;
  }
  void tapMenu(const QString& label) {
    if (!shell()->isWide()) {
      shell()->openDrawer();
      settle();
    }
    NavigationDrawerItem* item = menuEntry(label);
    // A failed assertion leaves just this helper, not the test that called it, so the test goes on
    // to its own next check.
    ASSERT_NE(item, nullptr) << label.toStdString();
    QTest::mouseClick(item, Qt::LeftButton);
    settle();
  }
};

TEST_F(ProductFormWaysOutTest, BackButtonEscapeMenuAndQuickCreate) {
  // Opened by its address: back replaces the location with the list's.
  start(QStringLiteral("/products/edit/prd06"));
  ASSERT_TRUE(formShown());
  typeEverything();

  struct Way {
    const char* name;
    std::function<void()> leave;
  };
  // The ways run one after another on the same form. That works because "Keep Editing" leaves it
  // as it was, and the functions look up the button, the field and the menu at the time they run.
  const std::vector<Way> asking{
      {"the app bar's back button", [&] { BackNavigation::shownBackButton(*router)->click(); }},
      {"the back key", [&] { QTest::keyClick(form()->nameField()->lineEdit(), Qt::Key_Left, Qt::AltModifier); }},
      {"the menu", [&] { tapMenu(QStringLiteral("Products & Services")); }},
  };
  for (const Way& way : asking) {
    SCOPED_TRACE(way.name);
    way.leave();
    ASSERT_TRUE(answer("Keep Editing"));
    // The location must not have moved either: a guard that kept the page but let the address
    // change would leave the two out of step.
    EXPECT_EQ(router->location(), "/products/edit/prd06");
    EXPECT_TRUE(everythingKept());
  }

  // The quick-create sheet puts the new form over this one: going back shows it as typed.
  QTest::mouseClick(shell()->sidebar()->addButton(), Qt::LeftButton);
  QAbstractButton* card = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    // The cast gives null until the topmost overlay is the quick-create sheet, so the wait goes on
    // until its cards can be searched.
    auto* sheet = dynamic_cast<QuickActionsBottomSheet*>(appOverlayHostKey.current()->topContent());
    if (!sheet) return false;
    for (QAbstractButton* c : sheet->cards()) {
      if (c->accessibleName() == QLatin1String("Add Saved Item")) card = c;
    }
    return card != nullptr;
  }));
  QTest::mouseClick(card, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/create"); }));
  // From here form() means the pushed form, not the typed one beneath it.
  ASSERT_TRUE(formShown());
  // Escape on the pushed (untouched) form goes back at once.
  QTest::keyClick(form()->nameField()->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/edit/prd06"); }));
  // Nothing was typed in the pushed form, so no question may appear, although the form beneath has
  // unsaved changes.
  EXPECT_EQ(overlays(), 0);
  EXPECT_TRUE(everythingKept());

  // Escape on a pushed form with typed text asks too.
  push(QStringLiteral("/products/create"));
  ASSERT_TRUE(formShown());
  type(form()->nameField(), QStringLiteral("Half typed"));
  QTest::keyClick(form()->nameField()->lineEdit(), Qt::Key_Escape);
  // Discarding gives up the pushed form's text alone; the edit beneath comes back with its own
  // still in it.
  ASSERT_TRUE(answer("Discard"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/edit/prd06"); }));
  EXPECT_TRUE(everythingKept());

  // "Discard" on the menu's question leaves for the list.
  tapMenu(QStringLiteral("Products & Services"));
  ASSERT_TRUE(answer("Discard"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products"); }));
  // Through all these ways out nothing may have been saved: leaving is not an implicit update.
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/products/prd06").empty());
}

TEST_F(ProductFormWaysOutTest, AFormLeftForAnotherBranchComesBackOrAsksBeforeItGoes) {
  // At 500 wide the shell is narrow, so the menu is reached through the drawer and the bottom bar
  // is present.
  start(QStringLiteral("/products/edit/prd06"), 500, 900);
  ASSERT_TRUE(formShown());
  typeEverything();
  // Home from the drawer: the form stays in its branch, nothing is asked.
  tapMenu(QStringLiteral("Home"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/"); }));
  EXPECT_EQ(overlays(), 0);
  // The bottom bar's "Settings" shows its branch as it was left.
  ASSERT_TRUE(testui::waitUntil([&] { return shell()->bottomBar()->isVisible(); }));
  // The products pages belong to the "Settings" branch, so its entry leads back to the form and
  // not to a settings page.
  QTest::mouseClick(shell()->bottomBar()->entry(QStringLiteral("Settings")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/products/edit/prd06"); }));
  EXPECT_TRUE(everythingKept());

  // From home, the menu's list would replace the form's branch: the form comes
  // back on screen and asks there.
  tapMenu(QStringLiteral("Home"));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/"); }));
  tapMenu(QStringLiteral("Products & Services"));
  // Here the question opens while the form is off screen, so the test waits for it and then checks
  // that the location has gone back to the form.
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Keep Editing")) != nullptr; }));
  EXPECT_EQ(router->location(), "/products/edit/prd06");
  shot(QStringLiteral("product_form_leave_question_narrow_light"));
  // Staying after this question must leave the form visible in its own branch, which
  // everythingKept() checks along with the fields.
  ASSERT_TRUE(answer("Keep Editing"));
  EXPECT_TRUE(everythingKept());
}

}  // namespace
