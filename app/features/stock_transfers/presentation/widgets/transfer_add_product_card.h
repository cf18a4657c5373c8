#pragma once

// "Add Product to Transfer": the product search of a new transfer. Typing
// (after 200 ms) opens the matches floating under the field (50 at most; Up,
// Down, Return, Escape) and asks the catalogue for the text at the source, so
// every product can be found, not only the first page; the search key picks the
// first match; the camera (or a hand scanner) picks the product whose barcode
// or SKU is the code, else searches for it. The selected product shows its
// stock at the source, a quantity stepper and "Add to Transfer", which checks
// the quantity against that stock (counting what the transfer holds already)
// before it hands the product over.

#include "features/products/data/models/product_model.h"
#include "features/stock_transfers/domain/transfer_draft.h"

#include "core/providers/provider.h"
#include "core/widgets/anchored_floating_list.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class GrnItemInputField;
class QLabel;
class QLineEdit;
class QPushButton;
class TransferProductMatchModel;

class TransferAddProductCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 50;
  static constexpr int kListHeight = 280;
  static constexpr std::chrono::milliseconds kSearchPause{200};
  static constexpr std::chrono::milliseconds kFocusLossPause{250};

  using OnAdd = std::function<void(const ProductModel& product, double quantity)>;

  TransferAddProductCard(ProviderContainer& container, bool isDark, OnAdd onAdd, QWidget* parent = nullptr);
  ~TransferAddProductCard() override;

  // What the screen hands over at every redraw.
  void setInputs(QList<ProductModel> products, std::optional<QString> sourceId, std::optional<QString> sourceName,
                 QList<TransferLineItem> lines, QString currencySymbol);

  [[nodiscard]] GrnItemInputField* searchField() const { return m_search; }
  [[nodiscard]] AnchoredFloatingList* floatingList() const { return m_list.data(); }
  [[nodiscard]] const std::optional<ProductModel>& selected() const { return m_selected; }
  [[nodiscard]] QLineEdit* quantityField() const { return m_quantity; }
  [[nodiscard]] QPushButton* addButton() const { return m_add; }
  [[nodiscard]] QString sourceStockText() const;
  [[nodiscard]] QString bannerText() const;
  [[nodiscard]] QString tagText() const;
  // The products the search text matches, in list order.
  [[nodiscard]] QList<ProductModel> matches() const;

  void selectProduct(const ProductModel& product);
  void clearSelection();
  // A code from the camera scanner (or a hand scanner's Return in the sheet).
  void scanned(const QString& code);
  void addCurrent();
  void openScanner();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onTyped(const QString& text);
  void showList();
  void closeList();
  void refreshList();
  void renderSelection();
  void step(int delta);
  void search(const QString& text);
  [[nodiscard]] double sourceStock(const ProductModel& product) const;
  [[nodiscard]] bool stockLoading(const ProductModel& product) const;

  ProviderContainer& m_container;
  bool m_dark;
  OnAdd m_onAdd;
  QList<ProductModel> m_products;
  std::optional<QString> m_sourceId;
  std::optional<QString> m_sourceName;
  QList<TransferLineItem> m_lines;
  QString m_symbol = QStringLiteral("Rs.");
  std::optional<ProductModel> m_selected;
  Subscription m_stock;
  std::unique_ptr<ClockTimer> m_searchTimer;
  std::unique_ptr<ClockTimer> m_focusTimer;
  GrnItemInputField* m_search = nullptr;
  QPushButton* m_clear = nullptr;
  QPointer<AnchoredFloatingList> m_list;
  TransferProductMatchModel* m_model = nullptr;
  QWidget* m_panel = nullptr;
  QLabel* m_qtyCaption = nullptr;
  QLineEdit* m_quantity = nullptr;
  QLabel* m_stockBox = nullptr;
  QLabel* m_banner = nullptr;
  QLabel* m_tags = nullptr;
  QLabel* m_units = nullptr;
  QPushButton* m_add = nullptr;
};
