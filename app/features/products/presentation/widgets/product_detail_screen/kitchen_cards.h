#pragma once

// The bodies of the short product pages: a recipe's costing from the back end
// (price, ingredient cost, margin), its bill of materials, each ingredient's
// share of the cost, its point-of-sale sales and its modifier groups; and an
// ingredient's units, stock, the recipes that use it and its stock movements.
// Each section follows its own load.

#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/recipe_cost_model.h"

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

using KitchenOpen = std::function<void(const QString& path, const std::any& record)>;

class IngredientDetailCard : public QWidget {
 public:
  IngredientDetailCard(ProviderContainer& container, const ProductModel& ingredient, const QString& symbol, bool isDark,
                       bool isWide, KitchenOpen open, QWidget* parent = nullptr);

  // A rounded bordered panel: an icon, a bold title, a divider, then `body`'s rows.
  static QWidget* buildSectionCard(LineIcon icon, const QString& title, bool isDark, QWidget* parent,
                                   QVBoxLayout** body);
  // A rounded tile: a small caption over a large value in its colour.
  static QWidget* buildOverviewBox(const QString& caption, const QString& value, const QColor& color, bool isDark,
                                   QWidget* parent);
  // "Qty required: 250.0 g (+5.0% wastage)" for the first line naming the ingredient.
  [[nodiscard]] static QString quantityRequired(const ProductModel& recipe, const QString& ingredientId);

 private:
  void buildLoaded();

  ProviderContainer& m_container;
  ProductModel m_ingredient;
  QString m_unit;
  bool m_dark;
  KitchenOpen m_open;
  QVBoxLayout* m_recipes = nullptr;
  QVBoxLayout* m_history = nullptr;
  // The lists shown last: a reload keeps them until the new ones come.
  std::optional<QList<ProductModel>> m_shownRecipes;
  std::optional<QList<InventoryLedgerModel>> m_shownLedger;
  Subscription m_recipesWatch;
  Subscription m_ledgerWatch;
};

class RecipeDetailCard : public QWidget {
 public:
  RecipeDetailCard(ProviderContainer& container, const ProductModel& recipe, const QString& symbol, bool isDark,
                   bool isWide, KitchenOpen open, QWidget* parent = nullptr);

  // The margin percentage's colour: green from 65, orange from 40, red below.
  [[nodiscard]] static QColor marginColor(double percent, bool isDark);

 private:
  void build();

  ProviderContainer& m_container;
  ProductModel m_recipe;
  QString m_symbol;
  bool m_dark;
  bool m_wide;
  KitchenOpen m_open;
  QBoxLayout* m_root = nullptr;
  std::optional<RecipeCostModel> m_shownCost;
  Subscription m_costWatch;
  Subscription m_salesWatch;
  Subscription m_posGate;
};
