#pragma once

// One catalogue item's page ("/products/:id"): the catalogue's copy of the item
// (else the one passed along), its cards chosen by its kind and the user's
// rights, and the shared invoice, quotation, warranty and repair lists narrowed
// to the item and the chosen period while the page is open (widened again,
// posted, once it is gone). Recipes and ingredients get a short page.
//
// Opened by an id the catalogue does not hold and without the item, the page
// shows progress while it fetches the item, then the failure with "Retry".

#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "core/widgets/app_calendar_dialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class CustomAppBar;
class ProductDetailFilterBar;
class RelatedTransactionsSection;
class SerialsRegistryCard;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

class ProductDetailScreen : public QWidget {
 public:
  ProductDetailScreen(ProviderContainer& container, AppRouter& router, QString id,
                      std::optional<ProductModel> product = std::nullopt, QWidget* parent = nullptr);
  ~ProductDetailScreen() override;

  // The page's own operations (the app bar's refresh, the filter's choice, the
  // core card's switch).
  void refreshAllData();
  void refreshFilteredData();
  void setPeriod(const QString& period, const std::optional<DateTimeRange>& range);
  void handleToggleActive(const ProductModel& product, bool isActive);

  [[nodiscard]] const QString& period() const { return m_period; }
  [[nodiscard]] AsyncView* body() const { return m_view; }
  [[nodiscard]] CustomAppBar* appBar() const { return m_appBar; }
  // The item on show, or none while it loads.
  [[nodiscard]] std::optional<ProductModel> shownProduct() const;
  // "loading", "error", "short" (recipe or ingredient) or "full".
  [[nodiscard]] QString shownState() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] ProductDetailFilterBar* filterBar() const { return m_filterBar; }
  // The related documents of the full page, or none.
  [[nodiscard]] RelatedTransactionsSection* related() const;
  [[nodiscard]] SerialsRegistryCard* serials() const { return m_serials; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Grants {
    bool invoices = false;
    bool quotations = false;
    bool warranties = false;
    bool repairs = false;
  };

  void readGrants();
  void scheduleRender();
  void render();
  void renderAppBar(const std::optional<ProductModel>& product);
  void buildShortPage(const ProductModel& product);
  void buildFullPage(const ProductModel& product);
  void fetchShown();
  [[nodiscard]] bool granted(const char* key) const;
  [[nodiscard]] QString symbol() const;
  [[nodiscard]] bool ownerOrAdmin() const;
  void openPath(const QString& path, const ProductModel& product);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_id;
  std::optional<ProductModel> m_passed;
  mutable std::optional<ProductModel> m_seen;
  QString m_period = QStringLiteral("all");
  std::optional<DateTimeRange> m_range;
  Grants m_grants;
  bool m_dark = false;
  bool m_wide = false;
  bool m_started = false;
  bool m_renderPosted = false;
  std::optional<QString> m_fetchError;
  std::vector<Subscription> m_watches;
  std::vector<Subscription> m_listHolds;
  Subscription m_salesWatch;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_view = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_page = nullptr;
  // Kept across the page's rebuilds: its period sheet may be open.
  ProductDetailFilterBar* m_filterBar = nullptr;
  QPointer<QWidget> m_related;
  // Kept across rebuilds too: its tab and query live as long as the page.
  SerialsRegistryCard* m_serials = nullptr;
  int m_relatedTab = 0;
  QList<PosSaleModel> m_lastSales;
};
