#pragma once

// The product page's stock at each location: the business-wide total, what is
// on its way between locations, each location's share with its low-stock mark,
// and "Transfer" into a new stock transfer of the product (with the right to
// transfer). It loads its own figures; a reload keeps the last ones shown.

#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "core/widgets/tint_panel.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

class ProductLocationStockCard : public TintPanel {
 public:
  // `open` pushes a route on top of the page.
  ProductLocationStockCard(ProviderContainer& container, const ProductModel& product, bool isDark,
                           std::function<void(const QString&)> open, QWidget* parent = nullptr);

  // "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownState() const { return m_state; }
  [[nodiscard]] QPushButton* refreshButton() const { return m_refresh; }
  [[nodiscard]] QPushButton* transferButton() const { return m_transfer; }
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] QLabel* totalLabel() const { return m_total; }
  // The low-stock line of each location, empty for a location not low.
  [[nodiscard]] QStringList lowStockLines() const { return m_lowLines; }
  [[nodiscard]] QStringList quantityTexts() const { return m_quantities; }

 private:
  void reload();
  void build();
  [[nodiscard]] QString qty(double quantity) const;

  ProviderContainer& m_container;
  ProductModel m_product;
  bool m_dark;
  std::function<void(const QString&)> m_open;
  Subscription m_watch;
  Subscription m_transferGate;
  std::optional<ProductBranchDistributionModel> m_shown;
  bool m_failed = false;
  QString m_state;
  QVBoxLayout* m_body = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_transfer = nullptr;
  QPushButton* m_retry = nullptr;
  QLabel* m_total = nullptr;
  QStringList m_lowLines;
  QStringList m_quantities;
};
