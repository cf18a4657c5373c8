#include "features/pos/domain/services/checkout_rules.h"

#include "features/pos/domain/models/cart_state.h"

#include "core/utils/currency_utils.h"

#include <algorithm>

namespace checkout_rules {

bool isTenderSufficient(const CartState& cart) {
  return CurrencyUtils::roundToCents(cart.amountTendered) >= CurrencyUtils::roundToCents(cart.grandTotal());
}

bool canCheckout(const CartState& cart) {
  if (cart.items.isEmpty()) return false;
  if (!std::all_of(cart.items.begin(), cart.items.end(), [](const CartItem& i) { return i.hasValidSerials(); })) {
    return false;
  }
  return cart.paymentMethod != QLatin1String("cash") || isTenderSufficient(cart);
}

}  // namespace checkout_rules
