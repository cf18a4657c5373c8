#pragma once

// When the cart may be checked out. The tender is compared with the grand total
// rounded to cents, as the total is shown: 3 x 33.35 adds up to
// 100.05000000000001, and a typed 100.05 must cover it.

#include <QString>

struct CartState;

namespace checkout_rules {

// The cart's tender covers its grand total, rounded to cents.
[[nodiscard]] bool isTenderSufficient(const CartState& cart);
// At least one line, every serialised line with its serials, and a cash
// payment covered by its tender.
[[nodiscard]] bool canCheckout(const CartState& cart);

// An amount as the payment panel writes it into the cash field: 0 gives the
// empty text, a whole amount its digits (1500), any other exactly two decimals
// (1234.50); no grouping.
[[nodiscard]] QString amountText(double amount);
// The cash text after a number pad key: "⌫" takes the last character off, "."
// is added once ("0." on an empty text), a digit is appended.
[[nodiscard]] QString applyNumPadKey(const QString& text, const QString& key);

}  // namespace checkout_rules
