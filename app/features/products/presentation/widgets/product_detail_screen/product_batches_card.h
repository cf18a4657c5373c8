#pragma once

// The product page's card of stock batches: each batch's printed MRP, cost,
// margin, discount caps with their lowest prices, stock, note, supplier and
// received date, the batch FIFO selling takes next marked. The edit chip opens
// the pricing editor (only for users who may change prices); the batch name and
// the note pill open the batch's goods received note. Hidden for items whose
// stock is not counted in batches.

#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "core/widgets/tint_panel.h"

#include <QList>
#include <QString>

#include <optional>

class AppRouter;
class BatchPanelModel;
class BatchPanelView;
class QLabel;
class QStackedWidget;

class ProductBatchesCard : public TintPanel {
 public:
  ProductBatchesCard(ProviderContainer& container, AppRouter& router, ProductModel product, QString symbol, bool isDark,
                     QWidget* parent = nullptr);
  ~ProductBatchesCard() override;

  // "loading", "error", "empty", "list", or "" when the card shows nothing.
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] QLabel* badge() const { return m_badge; }
  [[nodiscard]] QLabel* errorLabel() const { return m_error; }
  [[nodiscard]] BatchPanelView* view() const { return m_view; }
  // Never shown for an item whose stock is not counted in batches.
  void setVisible(bool visible) override;

 private:
  void build();

  ProviderContainer& m_container;
  AppRouter& m_router;
  ProductModel m_product;
  QString m_symbol;
  bool m_dark;
  bool m_tracked = true;
  std::optional<QList<ProductBatchModel>> m_shown;
  Subscription m_watch;
  QLabel* m_badge = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_errorPanel = nullptr;
  QLabel* m_error = nullptr;
  QWidget* m_empty = nullptr;
  BatchPanelModel* m_model = nullptr;
  BatchPanelView* m_view = nullptr;
};
