#pragma once

// The product browsing area of the sale screen: the category chips, the product
// search field and the refresh button above a grid of product cards drawn from
// the local catalogue (model/view: one model row per filtered product, cards
// painted by ProductTile). A click on a card adds the product (a weighed one
// asks for its weight, one with several prices opens the picker); a long press
// or a right click opens the picker. Enter in the search field adds the product
// when the typed name leaves one card on the grid; any other text, and a typed
// scale code, go through the same code lookup as the scanner. Down moves from
// the field into the cards (arrows walk them, Return picks one, Escape goes
// back). The search field otherwise keeps the keyboard focus so that a wedge
// scanner always types into it.

#include "features/pos/presentation/widgets/pos_screen/pos_sale_actions.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid_model.h"

#include "core/providers/provider.h"
#include "core/utils/global_keys.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>

class AppIconButton;
class AppSearchBar;
class ChipFlow;
class QHBoxLayout;
class QLabel;
class QListView;
class QStackedWidget;
class QTimer;

class ProductGrid final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSearchDebounceMs = 400;
  static constexpr int kRefocusMs = 100;
  // How often the first focus is tried again while a dialog above closes.
  static constexpr int kFirstFocusTries = 30;
  static constexpr int kStockWarningMs = 2000;
  static constexpr int kNegativeStockNoticeMs = 1000;

  ProductGrid(ProviderContainer& container, PosSaleActions actions, QWidget* parent = nullptr);
  ~ProductGrid() override;

  // The one entry for codes: Enter in the search field, a typed scale code.
  QCoro::Task<> handleBarcodeScan(QString code);
  // The weighed-item dialog for the product (not awaited).
  void showScaleWeightDialog(const PosProduct& product);
  // A click and a long press on the card of the row.
  void tapProduct(int row);
  void longPressProduct(int row);

  void setCartView(ProductTileCartView view);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* view() const { return m_view; }
  [[nodiscard]] ProductGridModel* model() const { return m_model; }
  [[nodiscard]] QWidget* categoryBar() const { return m_categoryRow; }
  [[nodiscard]] AppIconButton* refreshButton() const { return m_refresh; }
  // The text shown instead of the grid ("No products found in local database."),
  // empty while the grid is shown.
  [[nodiscard]] QString placeholderText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildCategories();
  void placeCategories();
  void showProducts();
  void layoutGrid();
  void onSearch(const QString& text);
  void onSubmitted(const QString& text);
  // Down in the search field: the focus goes to the current card (the first
  // when none is); false when no card is shown.
  bool enterCards();
  // The product of the one card the grid shows for the text when its name holds
  // the text (and the text is no code the scanner knows); none otherwise.
  [[nodiscard]] std::optional<PosProduct> soleNameMatch(const QString& text) const;
  void pickProduct(const PosProduct& product);
  void refocusLater();
  void takeFirstFocus();
  [[nodiscard]] bool isCurrentRoute() const;
  void queueSnack(const SnackBar& bar);
  void showNextSnack();
  void applyTheme();
  static QCoro::Task<> refresh(QPointer<ProductGrid> self, PosSaleActions actions);
  static QCoro::Task<> openPickerFor(QPointer<ProductGrid> self, std::shared_ptr<bool> opened,
                                     PosSaleActions::Picker open, PosProduct product);

  ProviderContainer& m_container;
  PosSaleActions m_actions;
  AppSearchBar* m_search = nullptr;
  AppIconButton* m_refresh = nullptr;
  QWidget* m_categoryRow = nullptr;
  ChipFlow* m_categoryLayout = nullptr;
  // The chips beside the search field, or on a line of their own below it when
  // they need more room than their share beside it.
  QHBoxLayout* m_header = nullptr;
  QHBoxLayout* m_categoryLine = nullptr;
  QWidget* m_categoryBar = nullptr;
  bool m_categoriesBelow = false;
  QStackedWidget* m_area = nullptr;
  QLabel* m_placeholder = nullptr;
  QListView* m_view = nullptr;
  ProductGridModel* m_model = nullptr;
  ProductTile* m_tile = nullptr;
  QTimer* m_refocus = nullptr;
  QTimer* m_snackTimer = nullptr;
  QTimer* m_hold = nullptr;
  int m_holdRow = -1;
  int m_firstFocusTries = 0;
  bool m_holdFired = false;
  std::deque<SnackBar> m_snacks;
  Subscription m_productsSub;
  Subscription m_categoriesSub;
  Subscription m_categorySub;
  Subscription m_businessSub;
};
