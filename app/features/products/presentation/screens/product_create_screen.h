/*
 * Declares the form widget that creates or edits one catalogue item, with read access to its
 * fields and state. What the user has chosen lives in plain members beside the input widgets, and
 * formInput() gathers both into the value that save() writes. Loading, saving, the PLU lookup and
 * the ingredient read are static coroutines, so they hold the screen through a QPointer instead of
 * a bare this. The screen keeps references to its container and router, and both must outlive it.
 */
#pragma once

// Creates and edits catalogue items of every type (product, service, recipe,
// ingredient) through ProductNotifier. Blocks show by type, business settings,
// modules and permissions; an edit keeps the record's values of every block it
// does not show. Opened for edit by an id alone it loads the item first. A
// create closes with the created item as the navigation result.

#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// Pointers and return types need no full definition, so these stay forward declarations.
// ProductFormInput is returned by value, which a declaration allows, but code that defines or
// calls formInput() must include its definition.
class AsyncView;
class AppButton;
class AppRouter;
class CategorySelectorField;
class IngredientConversionSection;
class CustomAppBar;
class CustomTextField;
class DiscountSection;
class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class RecipeBomSection;
class ScaleWeightedSection;
class ServiceChargeSection;
class TrackingSelectorField;
class UnsavedChangesGuard;
class WarrantySection;
struct ProductFormInput;

class ProductCreateScreen : public QWidget {
  Q_OBJECT

 public:
  // Apart from the container and router, the arguments are optional and taken by value, so a
  // caller's temporaries may die once the constructor returns.
  ProductCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> productId = {},
                      std::optional<ProductModel> product = {}, std::optional<QString> initialName = {},
                      QWidget* parent = nullptr);
  ~ProductCreateScreen() override;

  // Edit mode follows from the id, not from m_record, so it already reads true while the record is
  // still empty. An id that is present but holds an empty string counts as an edit too.
  [[nodiscard]] bool isEdit() const { return m_productId.has_value(); }
  // "denied", "loading", "error" or "form".
  [[nodiscard]] QString shownBody() const;
  // The getters that return references give a view of the member itself: it changes with the form
  // and must not be kept past the screen's life.
  [[nodiscard]] const QString& type() const { return m_type; }
  [[nodiscard]] const QString& trackingMethod() const { return m_trackingMethod; }
  [[nodiscard]] bool isWeighted() const { return m_isWeighted; }
  [[nodiscard]] const std::optional<QString>& selectedCategoryId() const { return m_categoryId; }
  // The widget pointers start as null, so a caller has to allow for null until the widget in
  // question has been made.
  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* skuField() const { return m_sku; }
  [[nodiscard]] CustomTextField* priceField() const { return m_price; }
  [[nodiscard]] CustomTextField* pluField() const { return m_plu; }
  [[nodiscard]] CustomTextField* unitField() const { return m_unit; }
  [[nodiscard]] CustomTextField* preparationField() const { return m_preparation; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* typeTile(const QString& type) const;
  [[nodiscard]] ScaleWeightedSection* scaleSection() const { return m_scale; }
  [[nodiscard]] TrackingSelectorField* trackingSection() const { return m_tracking; }
  [[nodiscard]] WarrantySection* warrantySection() const { return m_warranty; }
  [[nodiscard]] CategorySelectorField* categoryField() const { return m_category; }
  [[nodiscard]] DiscountSection* discountSection() const { return m_discount; }
  [[nodiscard]] IngredientConversionSection* ingredientSection() const { return m_ingredient; }
  [[nodiscard]] const IngredientUnit& ingredientUnit() const { return m_ingredientUnit; }
  [[nodiscard]] RecipeBomSection* recipeSection() const { return m_recipe; }
  [[nodiscard]] const QList<RecipeIngredient>& recipeLines() const { return m_lines; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  // The translucent layer with a ring over the form while it saves.
  [[nodiscard]] QWidget* savingLayer() const { return m_overlay; }

  void setType(const QString& type);
  void onWeightedToggled(bool on);
  void setCategory(std::optional<QString> id);
  void submitForm();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A member coroutine would carry a raw this across its waits. These take the QPointer by value
  // into the coroutine's own frame, where it turns null when the widget is destroyed, so it has to
  // be tested again after each co_await.
  static QCoro::Task<> loadById(QPointer<ProductCreateScreen> self, QString id);
  static QCoro::Task<> fetchNextPlu(QPointer<ProductCreateScreen> self);
  static QCoro::Task<> save(QPointer<ProductCreateScreen> self);
  // What the form holds now, for the record it saves.
  [[nodiscard]] ProductFormInput formInput() const;
  static QCoro::Task<> loadIngredients(QPointer<ProductCreateScreen> self);
  void buildForm();
  void fill(const ProductModel& record);
  void layoutColumns();
  void render();
  void edited();
  [[nodiscard]] bool scaleAvailable() const;
  [[nodiscard]] bool warrantyAvailable() const;
  [[nodiscard]] bool serviceChargeGranted() const;
  [[nodiscard]] bool recipeModuleOn() const;
  [[nodiscard]] QString currencyCode() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_productId;
  std::optional<ProductModel> m_record;
  bool m_dark = false;
  bool m_wide = true;
  bool m_prefilling = false;
  bool m_fetchingPlu = false;
  bool m_typeChosen = false;  // the user picked a type tile
  // A form with nothing filled in starts as an active, unweighted product tracked by quantity and
  // without a service charge.
  QString m_type = QStringLiteral("product");
  QString m_trackingMethod = QStringLiteral("QUANTITY");
  bool m_isWeighted = false;
  bool m_hasServiceCharge = false;
  bool m_isActive = true;
  std::optional<QString> m_categoryId;
  // Held by value, so they are destroyed with the other members before QWidget's destructor
  // deletes the child widgets.
  Subscription m_products;
  Subscription m_categories;
  Subscription m_business;
  UnsavedChangesGuard* m_guard = nullptr;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_denied = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_form = nullptr;
  QBoxLayout* m_columns = nullptr;
  QWidget* m_first = nullptr;
  QWidget* m_second = nullptr;
  QLabel* m_firstTitle = nullptr;
  QLabel* m_secondTitle = nullptr;
  QPushButton* m_statusSwitch = nullptr;
  QLabel* m_statusTitle = nullptr;
  QLabel* m_statusLine = nullptr;
  QList<QPushButton*> m_tiles;
  QWidget* m_recipeTiles = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_sku = nullptr;
  CustomTextField* m_barcode = nullptr;
  CustomTextField* m_price = nullptr;
  CustomTextField* m_desc = nullptr;
  CustomTextField* m_warrantyText = nullptr;
  CustomTextField* m_plu = nullptr;
  CustomTextField* m_unit = nullptr;
  CustomTextField* m_reorder = nullptr;
  CustomTextField* m_serviceCharge = nullptr;
  CustomTextField* m_preparation = nullptr;
  CategorySelectorField* m_category = nullptr;
  WarrantySection* m_warranty = nullptr;
  ServiceChargeSection* m_serviceSection = nullptr;
  ScaleWeightedSection* m_scale = nullptr;
  TrackingSelectorField* m_tracking = nullptr;
  DiscountSection* m_discount = nullptr;
  IngredientConversionSection* m_ingredient = nullptr;
  // Held by value, unlike the section widgets, so its full definition has to come in through an
  // include.
  IngredientUnit m_ingredientUnit;
  RecipeBomSection* m_recipe = nullptr;
  QList<RecipeIngredient> m_lines;
  // Every ingredient item, active or not, read through the repository once.
  std::optional<QList<ProductModel>> m_ingredientItems;
  bool m_loadingIngredients = false;
  QWidget* m_recipeNote = nullptr;
  QLabel* m_banner = nullptr;
  AppButton* m_save = nullptr;
  QWidget* m_overlay = nullptr;
};
