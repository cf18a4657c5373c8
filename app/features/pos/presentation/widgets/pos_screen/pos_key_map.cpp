/*
 * Tests one key press against a fixed sequence of cases and acts on the first that fits, through
 * the focus controller and the cart read from the container. Focus jumps and the F9/F10 sheets
 * come first, then payment keys, quantity keys, Escape and finally Tab. quantityStep only picks a
 * direction from the key and the current focus; handle applies it to the cart. A false result
 * leaves the key to the caller.
 */
#include "features/pos/presentation/widgets/pos_screen/pos_key_map.h"

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/utils/pos_payment_keys.h"
#include "features/pos/presentation/widgets/pos_screen/barcode_scanner_wrapper.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace pos_keys {

namespace {

enum class Step { none, increase, decrease };

// Whether the search holds text: the field as it stands (a character typed
// less than the search delay ago counts) or the shared search text.
bool searchHasText(ProviderContainer& container, const PosFocusController& focus) {
  if (!container.read(searchQueryProvider).state().trimmed().isEmpty()) return true;
  const auto* field = qobject_cast<const QLineEdit*>(focus.target(PosFocusTarget::search));
  return field && !field->text().trimmed().isEmpty();
}

// With Ctrl held the focus is ignored. Without it, plus and keypad minus give way to the discount
// and cash fields, while = and the main-row minus, which can be part of typed text, count only in
// an empty search or when no editable text has the focus.
Step quantityStep(const QKeyEvent& event, bool ctrl, ProviderContainer& container, const PosFocusController& focus) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  const bool plus = key == Qt::Key_Plus;
  const bool padMinus = key == Qt::Key_Minus && keypad;
  const bool equal = key == Qt::Key_Equal && !keypad;
  const bool minus = key == Qt::Key_Minus && !keypad;
  if (ctrl) {
    if (key == Qt::Key_Up || equal || plus) return Step::increase;
    if (key == Qt::Key_Down || minus || padMinus) return Step::decrease;
    return Step::none;
  }
  const bool inAmount = focus.hasFocus(PosFocusTarget::discount) || focus.hasFocus(PosFocusTarget::cash);
  if (!inAmount) {
    if (plus) return Step::increase;
    if (padMinus) return Step::decrease;
  }
  // Plus and keypad minus pressed in an amount field end here, so neither changes a quantity.
  if (!equal && !minus) return Step::none;
  const bool inSearch = focus.hasFocus(PosFocusTarget::search);
  if (inSearch && searchHasText(container, focus)) return Step::none;
  if (!inSearch && BarcodeScannerWrapper::editableTextHasFocus()) return Step::none;
  return equal ? Step::increase : Step::decrease;
}

}  // namespace

bool handle(const QKeyEvent& event, ProviderContainer& container, const PosKeyMapActions& actions) {
  PosFocusController& focus = container.read(posFocusControllerProvider);
  CartNotifier& cart = container.read(cartNotifierProvider);
  const int key = event.key();
  // Meta counts as Ctrl for the focus jumps and the quantity keys.
  const bool ctrl = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  const auto is = [&](int fKey, int ctrlKey = 0) { return key == fKey || (ctrl && ctrlKey != 0 && key == ctrlKey); };

  if (is(Qt::Key_F1, Qt::Key_K)) {
    focus.focusSearch();
    return true;
  }
  if (is(Qt::Key_F2, Qt::Key_U)) {
    focus.focusCustomer();
    return true;
  }
  if (key == Qt::Key_F9 || key == Qt::Key_F10) {
    focus.closeAllOverlays();
    const std::function<void()>& open = key == Qt::Key_F9 ? actions.openHeldCarts : actions.openShortcuts;
    if (open) open();
    return true;
  }
  if (handlePaymentKey(event, container, actions.kickDrawer)) return true;
  switch (quantityStep(event, ctrl, container, focus)) {
    case Step::increase:
      // The cart's answer becomes the result: on false the key is reported as not consumed, and
      // the Escape and Tab cases below are not tried.
      return cart.incrementLastItemQty();
    case Step::decrease:
      return cart.decrementLastItemQty();
    case Step::none:
      break;
  }
  if (key == Qt::Key_Escape) {
    focus.closeAllOverlays();
    if (focus.onEscape) focus.onEscape();
    focus.resetToStart();
    return true;
  }
  // Tab is taken over only while the controller reports no focus; otherwise it goes back to the
  // caller.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !focus.anyHasFocus()) {
    focus.resetToStart();
    return true;
  }
  return false;
}

}  // namespace pos_keys
