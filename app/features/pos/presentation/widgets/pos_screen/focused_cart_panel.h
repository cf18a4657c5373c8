#pragma once

// The left half of the direct-checkout layout: one entry line for searches,
// codes ("3*code" or "code*3"), quick tender ("/500") and Enter-to-pay, the
// category chips, the current order (editing banner, held orders, customer,
// lines) and its totals. The payment panel beside it takes the money.
//
// The entry line is the sale flow's search focus point while the panel is
// shown. A text that looks like a scan (an in-store or scale code, a cached
// barcode in any letter case, a cached PLU of 2 to 5 digits) is added 150 ms
// after the last key; a PLU that begins a longer cached PLU waits for Enter.
// Other text opens the suggestion box under the line: the cached products that
// match it in the chosen category, newest first, else one server search per
// query. The box never takes the focus, so typing goes on in the line.

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/presentation/widgets/pos_screen/pos_sale_actions.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppSearchBar;
class CartEditingBanner;
class CartLinesList;
class HeldOrdersButton;
class PosCustomerDropdownField;
class PosProductListView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

class FocusedCartPanel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDebounceMs = 150;
  static constexpr int kHideAfterBlurMs = 150;
  static constexpr int kHideAfterReleaseMs = 300;
  static constexpr int kNoticeMs = 2000;

  FocusedCartPanel(ProviderContainer& container, PosSaleActions actions, QWidget* parent = nullptr);
  ~FocusedCartPanel() override;

  // A quantity and a code: "3*B" and "B*3" are 3 of B; anything else is 1 of
  // the whole trimmed text.
  struct Entry {
    double quantity = 1.0;
    QString code;
  };
  [[nodiscard]] static Entry parseBarcodeAndQty(const QString& text);
  // Whether the text's code reads as a scan (see above). `typing`: the text is
  // still being typed, so a PLU that begins a longer cached one is not a scan.
  [[nodiscard]] bool isLikelyBarcode(const QString& text, bool typing = false) const;

  // The scan handling of a text: the line emptied, the code added (or the
  // picker, or "Barcode / Product not found: ").
  static QCoro::Task<> handleBarcodeScan(QPointer<FocusedCartPanel> self, QString text);
  // A product chosen in the suggestions.
  void handleProductSelected(const PosProduct& product);

  void showOverlay();
  void hideOverlay();
  void updateOverlay();
  // Escape: the entry line and the search text emptied, the suggestions hidden.
  void escape();

  [[nodiscard]] AppSearchBar* entryLine() const { return m_entry; }
  [[nodiscard]] QLineEdit* entryEdit() const;
  [[nodiscard]] QWidget* categoryBar() const { return m_chipsBox; }
  [[nodiscard]] QPushButton* heldOrdersButton() const;
  [[nodiscard]] QString heldBadgeText() const;
  [[nodiscard]] PosCustomerDropdownField* customerField() const { return m_customer; }
  [[nodiscard]] QStringList totalsLabels() const;
  [[nodiscard]] QString totalText(const QString& label) const;
  // The suggestion box while it is shown, else none.
  [[nodiscard]] QWidget* suggestionBox() const;
  [[nodiscard]] PosProductListView* suggestionList() const { return m_list; }
  // What the box shows instead of a list ("Searching server for …", the
  // no-result texts, the hint), joined by line breaks; empty for a list.
  [[nodiscard]] QString suggestionMessage() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onDebounced(const QString& text);
  void onSubmitted(const QString& text);
  void clearEntry();
  void onProductAdded();
  void onSearchFocusChanged(bool focused);
  [[nodiscard]] bool isCurrentRoute() const;
  [[nodiscard]] QString query() const;
  void rebuild();
  void buildCategories();
  void refreshBox();
  void placeBox();
  void fetchBackendSearch(const QString& q);
  void showNotice(const QString& text, bool error);
  static QCoro::Task<> runBackendSearch(QPointer<FocusedCartPanel> self, ProviderContainer* container, QString q);
  static QCoro::Task<> openPicker(QPointer<FocusedCartPanel> self, std::shared_ptr<bool> opened, PosProduct product,
                                  bool fromSuggestion);

  ProviderContainer& m_container;
  PosSaleActions m_actions;
  AppSearchBar* m_entry = nullptr;
  QWidget* m_chipsBox = nullptr;
  QHBoxLayout* m_chips = nullptr;
  CartEditingBanner* m_banner = nullptr;
  HeldOrdersButton* m_heldOrders = nullptr;
  QPushButton* m_clear = nullptr;
  PosCustomerDropdownField* m_customer = nullptr;
  CartLinesList* m_lines = nullptr;
  QWidget* m_empty = nullptr;
  QVBoxLayout* m_totals = nullptr;
  Subscription m_cartSub;
  Subscription m_categoriesSub;
  Subscription m_categorySub;
  Subscription m_businessSub;

  // The suggestion box, a child of the window above everything; never focused.
  QPointer<QWidget> m_box;
  QStackedWidget* m_boxStack = nullptr;
  PosProductListView* m_list = nullptr;
  QWidget* m_boxMessage = nullptr;
  QLabel* m_boxTitle = nullptr;
  QLabel* m_boxDetail = nullptr;
  QLabel* m_boxError = nullptr;
  QWidget* m_boxRing = nullptr;
  QWidget* m_boxIcon = nullptr;
  bool m_boxShown = false;
  bool m_pointerInBox = false;
  QTimer* m_blurTimer = nullptr;
  QTimer* m_releaseTimer = nullptr;

  // The server search: outlives the box while the panel lives.
  bool m_serverRunning = false;
  std::optional<QString> m_lastServerQuery;
  QStringList m_serverKeys;
  std::optional<QString> m_serverError;
};
