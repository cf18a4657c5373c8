#pragma once

// The cart column of the standard sale layout (and the content of the phone
// layout's cart sheet): the editing banner, "Current Order" with Clear Cart, the
// lines, the totals and the checkout button. It changes the cart only through
// CartNotifier. On every new cart a line's tile is kept while the line is the
// same (only its number follows), so a scan into a long cart builds one tile.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class CartItemTile;
class PosCustomerDropdownField;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct CartState;

struct CartPanelActions {
  // Before checkout: true when the sale may go on (an open drawer shift, or
  // one just started); bound by the sale screen to the drawer.
  std::function<QCoro::Task<bool>()> ensureShift{};
  // Shows the checkout ("/pos/checkout").
  std::function<void()> openCheckout{};
};

class CartPanel final : public QWidget {
  Q_OBJECT

 public:
  CartPanel(ProviderContainer& container, CartPanelActions actions, QWidget* parent = nullptr);

  [[nodiscard]] QPushButton* checkoutButton() const { return m_checkout; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  [[nodiscard]] PosCustomerDropdownField* customerField() const { return m_customer; }
  // The labels of the totals rows shown, top to bottom.
  [[nodiscard]] QStringList totalsLabels() const;
  [[nodiscard]] QString totalText(const QString& label) const;

  // The checkout gate, then the checkout.
  QCoro::Task<> checkout();

 private:
  void rebuild();
  void syncLines(const CartState& cart, const QString& currency);
  void addTotal(const QString& label, const QString& amount, const QString& style = {});

  ProviderContainer& m_container;
  CartPanelActions m_actions;
  Subscription m_cartSub;
  Subscription m_businessSub;
  QWidget* m_banner = nullptr;
  QLabel* m_bannerText = nullptr;
  QPushButton* m_clear = nullptr;
  PosCustomerDropdownField* m_customer = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_lines = nullptr;
  QVBoxLayout* m_linesLayout = nullptr;
  // The shown tiles in cart order, with the settings they were made under.
  QList<CartItemTile*> m_tiles;
  bool m_tilesDiscounts = false;
  bool m_tilesDark = false;
  QString m_tilesCurrency;
  QWidget* m_empty = nullptr;
  QVBoxLayout* m_totals = nullptr;
  QPushButton* m_checkout = nullptr;
  bool m_checkingOut = false;
};
