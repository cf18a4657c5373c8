/*
 * Gates the checkout on the cart's lines, serials and payment, and shapes the text of the cash
 * field. The functions keep no state, so the caller holds the text between keys.
 */
#include "features/pos/domain/services/checkout_rules.h"

#include "features/pos/domain/models/cart_state.h"

#include "core/utils/currency_utils.h"

#include <algorithm>
#include <cmath>

namespace checkout_rules {

bool isTenderSufficient(const CartState& cart) {
  return CurrencyUtils::roundToCents(cart.amountTendered) >= CurrencyUtils::roundToCents(cart.grandTotal());
}

bool canCheckout(const CartState& cart) {
  if (cart.items.isEmpty()) return false;
  if (!std::all_of(cart.items.begin(), cart.items.end(), [](const CartItem& i) { return i.hasValidSerials(); })) {
    return false;
  }
  // Only "cash" looks at the tender; another method passes even with 0 tendered.
  return cart.paymentMethod != QLatin1String("cash") || isTenderSufficient(cart);
}

QString amountText(double amount) {
  if (amount == 0) return {};
  // Below 1e15 a double holds whole numbers exactly and the cast to qint64 fits; NaN and
  // infinities must stay out of that cast.
  if (std::isfinite(amount) && amount == std::trunc(amount) && std::abs(amount) < 1e15) {
    return QString::number(static_cast<qint64>(amount));
  }
  return QString::number(amount, 'f', 2);
}

QString applyNumPadKey(const QString& text, const QString& key) {
  if (key == QStringLiteral("⌫")) return text.isEmpty() ? text : text.left(text.size() - 1);
  if (key == QStringLiteral(".")) {
    if (text.contains(QLatin1Char('.'))) return text;
    return text.isEmpty() ? QStringLiteral("0.") : text + QLatin1Char('.');
  }
  return text + key;
}

}  // namespace checkout_rules
