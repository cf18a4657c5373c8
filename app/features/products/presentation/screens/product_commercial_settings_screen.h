#pragma once

// One product's stock batches and their selling terms
// ("/products/:id/commercial-settings"): the product's summary, a search and
// the status filters, and a card per batch that opens the pricing editor and
// the batch's goods received note. Reached without its product (by address),
// the page loads the product by the path's id first.

#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class BatchPanelModel;
class BatchPanelView;
class CommercialEmptyState;
class CommercialFilterBar;
class CommercialHeroCard;
class CustomAppBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class ProductCommercialSettingsScreen : public QWidget {
 public:
  ProductCommercialSettingsScreen(ProviderContainer& container, AppRouter& router, QString productId,
                                  std::optional<ProductModel> product, QWidget* parent = nullptr);
  ~ProductCommercialSettingsScreen() override;

  [[nodiscard]] QString title() const;
  [[nodiscard]] bool warrantyMode() const;
  // "product" (loading the product), "loading", "error", "content".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] AsyncView* productView() const { return m_productView; }
  [[nodiscard]] AsyncView* batchesView() const { return m_batchesView; }
  [[nodiscard]] CommercialHeroCard* hero() const { return m_hero; }
  [[nodiscard]] CommercialFilterBar* filterBar() const { return m_filters; }
  [[nodiscard]] CommercialEmptyState* emptyState() const { return m_empty; }
  [[nodiscard]] BatchPanelView* batchView() const { return m_view; }
  [[nodiscard]] QLabel* sectionCount() const { return m_sectionCount; }
  [[nodiscard]] QLabel* fifoNote() const { return m_fifoNote; }

  void refreshBatches();
  void setSearch(const QString& text);
  void setFilter(const QString& key);
  void resetFilters();

 private:
  void startWith(ProductModel product);
  void render();
  void renderAppBar();
  void renderBatches();
  void openEditDialog(const ProductBatchModel& batch);
  [[nodiscard]] QString symbol() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_productId;
  std::optional<ProductModel> m_product;
  bool m_dark = false;
  QString m_search;
  QString m_shownTitle;
  QString m_filter = QStringLiteral("all");
  std::optional<QList<ProductBatchModel>> m_batches;
  Subscription m_batchWatch;
  Subscription m_warrantyWatch;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_productView = nullptr;
  AsyncView* m_batchesView = nullptr;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_column = nullptr;
  CommercialHeroCard* m_hero = nullptr;
  CommercialFilterBar* m_filters = nullptr;
  QLabel* m_sectionCount = nullptr;
  QLabel* m_fifoNote = nullptr;
  BatchPanelModel* m_model = nullptr;
  BatchPanelView* m_view = nullptr;
  CommercialEmptyState* m_empty = nullptr;
};
