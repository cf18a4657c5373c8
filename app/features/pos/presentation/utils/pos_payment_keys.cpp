/*
 * Turns one key press into a payment action on the cart notifier or the focus controller, both
 * read from the container; a handled press returns true, and one that matches no branch returns
 * false and changes nothing.
 */
#include "features/pos/presentation/utils/pos_payment_keys.h"

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"

#include <QKeyEvent>

namespace pos_keys {

bool handlePaymentKey(const QKeyEvent& event, ProviderContainer& container, const std::function<void()>& kickDrawer) {
  PosFocusController& focus = container.read(posFocusControllerProvider);
  CartNotifier& cart = container.read(cartNotifierProvider);
  const int key = event.key();
  const bool ctrl = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // The function key matches whatever the modifiers, the letter only with Ctrl or Meta, so a plain
  // D or P typed into a field falls through.
  const auto is = [&](int fKey, int ctrlKey) { return key == fKey || (ctrl && key == ctrlKey); };

  if (is(Qt::Key_F3, Qt::Key_D)) {
    focus.focusDiscount();
    return true;
  }
  if (is(Qt::Key_F4, Qt::Key_P)) {
    focus.focusCash();
    return true;
  }
  if (key == Qt::Key_F5 || key == Qt::Key_F6) {
    cart.setPaymentMethod(key == Qt::Key_F5 ? QStringLiteral("cash") : QStringLiteral("card"));
    return true;
  }
  if (key == Qt::Key_F7) {
    cart.setDiscountsEnabled(!cart.state().discountsEnabled);
    return true;
  }
  if (key == Qt::Key_F8) {
    // Exact cash: the total once the lines are priced for cash.
    cart.setPaymentMethod(QStringLiteral("cash"));
    cart.setAmountTendered(cart.state().grandTotal());
    return true;
  }
  if (is(Qt::Key_F11, Qt::Key_O)) {
    focus.closeAllOverlays();
    // An empty callback would throw when called; without one the overlays still close and the
    // press still counts as consumed.
    if (kickDrawer) kickDrawer();
    return true;
  }
  // Plain Enter needs the focus on checkout; elsewhere it stays unconsumed.
  if (key == Qt::Key_F12 || (ctrl && enter) || (enter && focus.hasFocus(PosFocusTarget::checkout))) {
    focus.triggerCheckout();
    return true;
  }
  return false;
}

}  // namespace pos_keys
