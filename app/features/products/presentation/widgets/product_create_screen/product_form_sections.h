#pragma once

// The sections of the product form. None owns product data: the form holds
// every value and text field and hands them in; a section reports changes
// through its callbacks and edits the form's fields in place.
//
//  - ProductSectionHeader: icon, title and a rule filling the row.
//  - ServiceChargeSection: the per-item service charge switch and percentage.
//  - ScaleWeightedSection: sold by weight, the 4-digit scale PLU and "Next PLU".
//  - CategorySelectorField: the item's category, picked from a sheet.
//  - TrackingSelectorField: how stock is counted, its unit and reorder level.
//  - WarrantySection: the free-text warranty with its templates.

#include "features/products/presentation/utils/product_form_record.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icons.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppFilterChip;
class AppSwitch;
class CustomTextField;
class QComboBox;
class QFrame;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct CategoryModel;

class ProductSectionHeader : public QWidget {
 public:
  ProductSectionHeader(const QString& title, LineIcon icon, bool isDark, QWidget* parent = nullptr);
};

class ServiceChargeSection : public QWidget {
 public:
  ServiceChargeSection(bool hasServiceCharge, std::function<void(bool)> onServiceChargeChanged,
                       CustomTextField* percentageField, bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] AppSwitch* toggle() const { return m_switch; }
  void setOn(bool on);

 private:
  AppSwitch* m_switch;
  CustomTextField* m_field;
};

class ScaleWeightedSection : public QWidget {
 public:
  ScaleWeightedSection(std::function<void(bool)> onWeightedChanged, CustomTextField* pluField,
                       std::function<void()> onFetchNextPlu, bool isDark, QWidget* parent = nullptr);
  void update(bool isWeighted, bool isFetchingPlu, const QString& name, const QString& price,
              const QString& currencySymbol, const QString& storedPlu);
  [[nodiscard]] AppSwitch* toggle() const { return m_switch; }
  [[nodiscard]] QPushButton* nextPluButton() const { return m_next; }
  [[nodiscard]] QLabel* instructions() const { return m_instructions; }

 private:
  AppSwitch* m_switch;
  CustomTextField* m_plu;
  QWidget* m_body;
  QPushButton* m_next;
  QLabel* m_fiveDigitNote;
  QLabel* m_instructions;
  bool m_dark;
};

// The picker sheet lists the active categories and offers "Add New": a dialog
// that creates a category through the category list and chooses it.
class CategorySelectorField : public QWidget {
 public:
  CategorySelectorField(ProviderContainer& container, std::function<void(std::optional<QString>)> onCategoryChanged,
                        bool isDark, QWidget* parent = nullptr);
  // The shown text: the chosen category's name (" (Inactive)" after it when it
  // is), else "Select Category".
  void update(const std::optional<QString>& selectedId, const QList<CategoryModel>& categories);
  [[nodiscard]] QPushButton* box() const { return m_box; }
  // The categories the sheet lists when it opens (empty until the list came).
  [[nodiscard]] const QList<CategoryModel>& knownCategories() const { return m_categories; }
  [[nodiscard]] static QString shownText(const std::optional<QString>& selectedId,
                                         const QList<CategoryModel>& categories);
  void openPicker();

 private:
  ProviderContainer& m_container;
  QPushButton* m_box;
  std::function<void(std::optional<QString>)> m_onChanged;
  std::optional<QString> m_selected;
  QList<CategoryModel> m_categories;
  bool m_dark;
};

// One measurement unit of the dropdown.
struct SampleUnit {
  QString value;
  QString label;
};

class TrackingSelectorField : public QWidget {
 public:
  TrackingSelectorField(std::function<void(QString)> onMethodChanged, CustomTextField* unitField,
                        CustomTextField* reorderField, bool isDark, QWidget* parent = nullptr);
  // Sets the unit state up from the unit text ("pcs", or "kg" for a weighed
  // item, when it is empty).
  void initUnitState(bool isWeightedItem);
  void update(const QString& selectedMethod, bool isWeightedItem, bool showStockFields);

  [[nodiscard]] static const QList<SampleUnit>& units();
  // The first listed unit matching the text ignoring case; none for an unlisted one.
  [[nodiscard]] static std::optional<SampleUnit> knownUnit(const QString& text);
  [[nodiscard]] bool isCustomUnit() const { return m_custom; }
  [[nodiscard]] QComboBox* unitDropdown() const { return m_dropdown; }
  [[nodiscard]] CustomTextField* customUnitField() const { return m_customField; }
  [[nodiscard]] QPushButton* tile(const QString& method) const;

 private:
  void onUnitChanged();
  void refreshUnit();

  std::function<void(QString)> m_onMethodChanged;
  CustomTextField* m_unit;
  QList<QPushButton*> m_tiles;
  QWidget* m_stock;
  QComboBox* m_dropdown;
  CustomTextField* m_customField;
  QList<AppFilterChip*> m_chips;
  bool m_custom = false;
  bool m_dark;
  bool m_syncing = false;
};

// The collapsible warranty card: the header sums the warranty up (a pill and
// "Warranty: ..." while one is set), the chevron turns and the body fades in
// and out in 200 ms. It opens by itself only for a warranty it starts with.
class WarrantySection : public QWidget {
 public:
  WarrantySection(CustomTextField* warrantyField, std::function<void()> onChanged, bool isDark,
                  QWidget* parent = nullptr);
  [[nodiscard]] static bool isSet(const QString& text);
  [[nodiscard]] static QStringList templates();
  [[nodiscard]] bool isExpanded() const { return m_expanded; }
  void setExpanded(bool expanded);
  // The caller put another text into the field (a record loaded): a warranty
  // opens the section.
  void textReplaced(const QString& previousText);
  [[nodiscard]] QPushButton* header() const { return m_header; }
  [[nodiscard]] QLabel* pill() const { return m_pill; }
  [[nodiscard]] QLabel* summary() const { return m_summary; }
  [[nodiscard]] QLabel* summaryValue() const { return m_summaryValue; }
  [[nodiscard]] QPushButton* clearLink() const { return m_clear; }
  [[nodiscard]] AppFilterChip* templateChip(const QString& text) const;
  // The chevron's turn in degrees (180 open) and the body's opacity (0 hidden).
  [[nodiscard]] double chevronAngle() const;
  [[nodiscard]] double bodyOpacity() const;
  void refresh();

 private:
  CustomTextField* m_field;
  std::function<void()> m_onChanged;
  QFrame* m_card = nullptr;
  QPushButton* m_header = nullptr;
  QWidget* m_shield = nullptr;
  QLabel* m_pill = nullptr;
  QLabel* m_summary = nullptr;
  QLabel* m_summaryValue = nullptr;
  QPushButton* m_clear = nullptr;
  QWidget* m_chevron = nullptr;
  QWidget* m_body = nullptr;
  QGraphicsOpacityEffect* m_fade = nullptr;
  QPropertyAnimation* m_fading = nullptr;
  QList<AppFilterChip*> m_chips;
  bool m_expanded = false;
  bool m_dark;
};

// One preset of the ingredient units: storage units per purchase unit.
struct IngredientPreset {
  QString key;
  QString label;
  QString purchase;
  QString storage;
  double factor = 1;
};

// How an ingredient is bought and consumed, from presets or one by one. The
// preset key is kept in the form's unit text while the item is an ingredient.
class IngredientConversionSection : public QWidget {
 public:
  struct Units {
    QString purchase = QStringLiteral("kg");
    QString storage = QStringLiteral("g");
    double factor = 1000;
  };
  IngredientConversionSection(CustomTextField* unitField, std::function<void(const Units&)> onUnitsChanged, bool isDark,
                              QWidget* parent = nullptr);
  // The form's units: the drop-downs show them (or the chosen preset's).
  void update(const Units& units);

  [[nodiscard]] static const QList<IngredientPreset>& presets();
  [[nodiscard]] static bool isPresetKey(const QString& text);
  // The preset shown: the unit text when it is a key, else the one matching the
  // units, else "custom".
  [[nodiscard]] static QString shownPreset(const QString& unitText, const Units& units);
  [[nodiscard]] QComboBox* presetBox() const { return m_preset; }
  [[nodiscard]] QComboBox* purchaseBox() const { return m_purchase; }
  [[nodiscard]] QComboBox* storageBox() const { return m_storage; }
  [[nodiscard]] QComboBox* factorBox() const { return m_factor; }

 private:
  CustomTextField* m_unit;
  std::function<void(const Units&)> m_onChanged;
  Units m_units;
  QComboBox* m_preset;
  QComboBox* m_purchase;
  QComboBox* m_storage;
  QComboBox* m_factor;
  bool m_syncing = false;
};

struct ProductModel;
struct RecipeIngredient;

// A recipe's bill of materials: ingredient lines with quantity and wastage. The
// form holds the lines and the ingredient items (every ingredient, active or
// not); the section shows them and reports the new list after each change.
class RecipeBomSection : public QWidget {
 public:
  RecipeBomSection(std::function<void(const QList<RecipeIngredient>&)> onChanged, bool isDark,
                   QWidget* parent = nullptr);
  // `ingredients` none: still loading.
  void update(const QList<RecipeIngredient>& lines, const std::optional<QList<ProductModel>>& ingredients);
  // "150.0", "2.5": the shortest text that reads back, with a decimal place.
  [[nodiscard]] static QString number(double value);
  [[nodiscard]] static QString lineText(const RecipeIngredient& line);
  [[nodiscard]] QStringList rowTexts() const;
  [[nodiscard]] QPushButton* addButton() const { return m_add; }
  // Opens the quantity dialog for the item (the sheet's choice).
  void configure(const ProductModel& ingredient);

 private:
  std::function<void(const QList<RecipeIngredient>&)> m_onChanged;
  QList<RecipeIngredient> m_lines;
  std::optional<QList<ProductModel>> m_items;
  QVBoxLayout* m_rows;
  QLabel* m_empty;
  QPushButton* m_add;
  bool m_dark;
};
