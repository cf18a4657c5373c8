#pragma once

// The product page's first card: the item's kind, category and scale marks, its
// active switch, the price as cash and card payers pay it, the payment-method
// discounts (side by side while the box is at least 520 px wide), its codes,
// warranty, service charge (only while the business runs the service-charge
// module) and the facts only ingredients and recipes have.

#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "core/widgets/tint_panel.h"

#include <QString>

#include <functional>

class AppSwitch;
class QGridLayout;
class QLabel;
class QPushButton;

class CoreInfoCard : public TintPanel {
 public:
  // Without `onEditPrices` there is no pencil; the switch calls `onToggleActive`
  // with its new position and shows the product's own state again until the
  // host passes a changed product.
  CoreInfoCard(ProviderContainer& container, const ProductModel& product, const QString& symbol, bool isDark,
               std::function<void()> onEditPrices, std::function<void(bool)> onToggleActive, QWidget* parent = nullptr);

  [[nodiscard]] AppSwitch* activeSwitch() const { return m_switch; }
  [[nodiscard]] QPushButton* editPricesButton() const { return m_edit; }
  [[nodiscard]] QLabel* serviceChargeLine() const { return m_serviceCharge; }
  // Whether the two payment tiles stand side by side.
  [[nodiscard]] bool tilesSideBySide() const { return m_sideBySide; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeTiles();
  void showServiceCharge();

  ProviderContainer& m_container;
  ProductModel m_product;
  AppSwitch* m_switch = nullptr;
  QPushButton* m_edit = nullptr;
  QLabel* m_serviceCharge = nullptr;
  QWidget* m_tilesBox = nullptr;
  QGridLayout* m_tiles = nullptr;
  QWidget* m_cashTile = nullptr;
  QWidget* m_cardTile = nullptr;
  bool m_sideBySide = false;
  Subscription m_moduleWatch;
};
