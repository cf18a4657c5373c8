#pragma once

// One line of the cart list: position and name with its warranty, the scale,
// discount, service-charge and stock badges, the unit price (struck through with
// the net price under a discount), batch, warranty and option chips, the serial
// count, the quantity stepper, the line total and the remove button. Every change
// is one CartNotifier call; the list hands the tile its line again from the new
// cart, and the tile updates itself in place.

#include "features/pos/domain/models/cart_item.h"

#include "core/providers/provider.h"

#include <QWidget>

class CartNotifier;
class QLabel;

class CartItemTile final : public QWidget {
  Q_OBJECT

 public:
  CartItemTile(ProviderContainer& container, CartItem item, int position, bool discountsEnabled, QString currency,
               QWidget* parent = nullptr);

  // The number before the name; the list renumbers kept lines when one is added
  // above them or removed.
  void setPosition(int position);
  [[nodiscard]] const CartItem& item() const { return m_item; }
  // The line again, as the new cart holds it, under the list's settings. A change
  // of the quantity alone rewrites the quantity and the total; any other change
  // lays the tile's content out anew (the old content goes after the current
  // event, since one of its buttons may be the one whose click made the change).
  void setItem(CartItem item, bool discountsEnabled, const QString& currency);

  void showEditQuantityDialog();
  void showEditDiscountDialog();
  // The unit price editor: an in-stock batch or one of its selling options, or
  // a typed price (the printed MRP); optionally only part of the quantity moves
  // to the new price. One CartNotifier call on "Apply Price".
  void showEditPriceDialog();
  // The serial picker in its scanning form, for a serialised line: the chosen
  // serials replace the line's; a closed sheet changes nothing.
  void showSerialPicker();

  // "Tax (8.25%)"-style rate text: whole numbers bare, one decimal when that is
  // exact, else two.
  [[nodiscard]] static QString rateText(double rate);
  // (unit price - discount) x quantity with discounts on, unit price x quantity off.
  [[nodiscard]] static double lineTotal(const CartItem& item, bool discountsEnabled);

 private:
  class NameLabel;

  void buildContent();
  [[nodiscard]] QString quantityText() const;
  [[nodiscard]] QString nameText() const;

  ProviderContainer& m_container;
  CartItem m_item;
  int m_position = 0;
  bool m_discounts;
  bool m_dark = false;
  QString m_currency;
  QWidget* m_content = nullptr;
  NameLabel* m_name = nullptr;
  QLabel* m_quantity = nullptr;
  QLabel* m_total = nullptr;
};
