#pragma once

// The catalogue list ("/products"): products, services, recipes and ingredients
// of the shared product list, as cards on narrow windows and as a table under
// its header on wide ones (one list model, painted rows). The screen holds only
// its filter choices; every change of the list goes through ProductNotifier. It
// searches, filters, pages on by scrolling, deletes after a confirmation, and
// refreshes the point of sale's copy of the catalogue.

#include "core/providers/provider.h"
#include "core/widgets/record_list_screen.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AsyncView;
class AppRouter;
class AppSearchBar;
class CustomAppBar;
class ProductListModel;
class ProductRowDelegate;
class PermissionGate;
struct ProductFilters;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QModelIndex;
struct ProductModel;

// The screen's filters (the search lives in the list state).
struct ProductsScreenFilters {
  QString type{};
  QString stockStatus{};
  QString categoryId{};
  QString activeStatus = QStringLiteral("all");
  std::optional<bool> isWeighted{};
  std::optional<bool> hasDiscount{};

  // Any filter other than the default: the search does not count.
  [[nodiscard]] bool active() const;
  // The filters that make the empty list a "no match" (the status does not count).
  [[nodiscard]] bool narrowing() const;
  void clear();
  // The chips' rules: a service has no stock and is not weighed.
  void toggleType(const QString& value);
  void toggleStock(const QString& value);
  void toggleWeighted();
  friend bool operator==(const ProductsScreenFilters&, const ProductsScreenFilters&) = default;
};

class ProductsScreen : public RecordListScreen {
  Q_OBJECT

 public:
  ProductsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ProductsScreen() override;

  // What the list area shows: "denied", "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] const ProductsScreenFilters& filters() const { return m_filters; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] ProductListModel* listModel() const { return m_model; }
  [[nodiscard]] QWidget* tableHeader() const { return m_header; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The app bar's actions by their tooltip (none when not shown).
  [[nodiscard]] QPushButton* action(const QString& tooltip) const;
  // The chip of the filter row with this label (none when not shown).
  [[nodiscard]] QAbstractButton* chip(const QString& label) const;
  [[nodiscard]] QWidget* newItemButton() const;
  [[nodiscard]] QPushButton* categoriesButton() const { return m_categoriesFab; }

  // Opens the confirmation sheet for the product.
  void showDeleteConfirmation(const ProductModel& product);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildDenied();
  void render();
  void rebuildChips();
  void rebuildAppBar();
  // The list's filters as the chips and the search show them.
  [[nodiscard]] ProductFilters shownFilters() const;
  void applyFilters();
  void search(const QString& text);
  void clearForEmpty();
  void changeFilters(const ProductsScreenFilters& next);
  void openProduct(const QModelIndex& index);
  void applyForm();
  void placeFabs();
  void refresh();
  [[nodiscard]] bool recipeModuleOn() const;
  [[nodiscard]] bool canDelete() const;
  [[nodiscard]] QString currencySymbol() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  bool m_wide = true;
  bool m_allowed = true;
  bool m_refreshing = false;
  ProductsScreenFilters m_filters;
  QString m_actionsKey;
  Subscription m_products;
  Subscription m_categories;
  Subscription m_business;
  Subscription m_auth;
  Subscription m_gates;
  Subscription m_posGate;
  Subscription m_posModule;
  CustomAppBar* m_appBar = nullptr;
  // Every refresh button built from the bar's actions (the shell builds its own).
  QList<QPointer<QPushButton>> m_refresh;
  AppSearchBar* m_search = nullptr;
  QWidget* m_chipRow = nullptr;
  QHBoxLayout* m_chipLayout = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_emptyIcon = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_emptyLine = nullptr;
  QPushButton* m_clearAll = nullptr;
  QWidget* m_list = nullptr;
  QWidget* m_header = nullptr;
  QListView* m_view = nullptr;
  ProductListModel* m_model = nullptr;
  ProductRowDelegate* m_delegate = nullptr;
  QWidget* m_fabs = nullptr;
  QPushButton* m_categoriesFab = nullptr;
  PermissionGate* m_newGate = nullptr;
};
