#pragma once

// The cart column of the standard sale layout (and the content of the phone
// layout's cart sheet): the editing banner, "Current Order" with Clear Cart, the
// lines, the totals and the checkout button. It changes the cart only through
// CartNotifier. The lines are kept per line id and updated in place
// (CartLinesList).

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class CartItemTile;
class HeldOrdersButton;
class PosCustomerDropdownField;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct CartState;

// The scrolling list of a cart's line tiles, newest first, one tile per line id:
// on every new cart a new line gets a tile, a gone line loses its own, a changed
// line's tile updates itself, and only tiles out of place move, so a scan into a
// long cart touches the one line it changed (and the numbers that moved).
class CartLinesList final : public QScrollArea {
  Q_OBJECT

 public:
  explicit CartLinesList(ProviderContainer& container, QWidget* parent = nullptr);
  void sync(const CartState& cart, const QString& currency);

 private:
  ProviderContainer& m_container;
  QWidget* m_lines = nullptr;
  QVBoxLayout* m_linesLayout = nullptr;
  // The shown tiles by line id, with the settings they were last given.
  QHash<QString, CartItemTile*> m_byId;
  bool m_tilesDiscounts = false;
  bool m_tilesDark = false;
  QString m_tilesCurrency;
};

// The band shown while a saved sale is being edited: "Editing Bill #" and its
// number, with "Cancel Edit".
class CartEditingBanner final : public QWidget {
  Q_OBJECT

 public:
  explicit CartEditingBanner(ProviderContainer& container, QWidget* parent = nullptr);
  void sync(const CartState& cart);

 private:
  QLabel* m_text = nullptr;
};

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
  ~CartPanel() override;

  [[nodiscard]] QPushButton* checkoutButton() const { return m_checkout; }
  [[nodiscard]] QPushButton* holdButton() const { return m_hold; }
  [[nodiscard]] QPushButton* heldOrdersButton() const;
  // The count on the held-orders button; empty while none is shown.
  [[nodiscard]] QString heldBadgeText() const;
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  [[nodiscard]] PosCustomerDropdownField* customerField() const { return m_customer; }
  // The labels of the totals rows shown, top to bottom.
  [[nodiscard]] QStringList totalsLabels() const;
  [[nodiscard]] QString totalText(const QString& label) const;

  // The checkout gate, then the checkout.
  QCoro::Task<> checkout();
  // Parks the cart; "Cart held successfully" once it is stored.
  QCoro::Task<> hold();

 protected:
  // While shown, the panel is the focus ring's checkout (F12, Ctrl+Enter, Enter
  // on its checkout button); a payment panel shown later takes that place.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void releaseCheckoutKey();
  void rebuild();
  void addTotal(const QString& label, const QString& amount, const QString& style = {});

  ProviderContainer& m_container;
  CartPanelActions m_actions;
  Subscription m_cartSub;
  Subscription m_businessSub;
  CartEditingBanner* m_banner = nullptr;
  QPushButton* m_clear = nullptr;
  PosCustomerDropdownField* m_customer = nullptr;
  CartLinesList* m_scroll = nullptr;
  QWidget* m_empty = nullptr;
  QVBoxLayout* m_totals = nullptr;
  QPushButton* m_checkout = nullptr;
  QPushButton* m_hold = nullptr;
  HeldOrdersButton* m_heldOrders = nullptr;
  bool m_checkingOut = false;
  bool m_holding = false;
};
