#pragma once

// When the cart may be checked out. The tender is compared with the grand total
// rounded to cents, as the total is shown: 3 x 33.35 adds up to
// 100.05000000000001, and a typed 100.05 must cover it.

struct CartState;

namespace checkout_rules {

// The cart's tender covers its grand total, rounded to cents.
[[nodiscard]] bool isTenderSufficient(const CartState& cart);
// At least one line, every serialised line with its serials, and a cash
// payment covered by its tender.
[[nodiscard]] bool canCheckout(const CartState& cart);

}  // namespace checkout_rules
