#pragma once

// The payment keys of the point of sale, one map for the sale screen and the
// checkout page: F3 (Ctrl+D) the bill discount, F4 (Ctrl+P) the cash received,
// F5 cash, F6 card, F7 the discounts on and off, F8 exact cash, F11 (Ctrl+O)
// the drawer, F12 and Ctrl+Enter pay, Enter on the checkout button pays. The
// function keys act whatever modifiers are held with them. True when the press
// was consumed.

#include "core/providers/provider.h"

#include <functional>

class QKeyEvent;

namespace pos_keys {

[[nodiscard]] bool handlePaymentKey(const QKeyEvent& event, ProviderContainer& container,
                                    const std::function<void()>& kickDrawer);

}  // namespace pos_keys
