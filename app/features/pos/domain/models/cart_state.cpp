/*
 * Derives the cart's totals from its lines each time they are asked for, so there is no stored sum
 * to keep in step. The figures build on each other: subtotal feeds orderDiscount, both feed
 * taxAmount together with the service charge, and grandTotal joins them all. The discount switch
 * reaches each of these figures, so turning it off removes line and order discounts alike.
 */
#include "features/pos/domain/models/cart_state.h"

#include <algorithm>

CartState CartState::copyWith(const Changes& c) const {
  CartState next = *this;
  if (c.items) next.items = *c.items;
  if (c.clearCustomer) {
    next.customer.reset();
  } else if (c.customer) {
    next.customer = c.customer;
  }
  if (c.discountPercent) next.discountPercent = *c.discountPercent;
  if (c.discountAmount) next.discountAmount = *c.discountAmount;
  if (c.taxRate) next.taxRate = *c.taxRate;
  if (c.discountsEnabled) next.discountsEnabled = *c.discountsEnabled;
  if (c.paymentMethod) next.paymentMethod = *c.paymentMethod;
  next.cashSource = QStringLiteral("TILL");
  if (c.bankAccountId) next.bankAccountId = c.bankAccountId;
  if (c.amountTendered) next.amountTendered = *c.amountTendered;
  return next;
}

double CartState::grossSubtotal() const {
  double sum = 0.0;
  for (const CartItem& item : items) sum += item.unitPrice * item.quantity;
  return sum;
}

double CartState::subtotal() const {
  if (!discountsEnabled) return grossSubtotal();
  double sum = 0.0;
  for (const CartItem& item : items) sum += (item.unitPrice - item.lineDiscount) * item.quantity;
  return sum;
}

double CartState::totalLineDiscounts() const {
  if (!discountsEnabled) return 0.0;
  double sum = 0.0;
  for (const CartItem& item : items) sum += item.lineDiscount * item.quantity;
  return sum;
}

double CartState::orderDiscount() const {
  if (!discountsEnabled) return 0.0;
  // The fixed amount and the percentage add up: on a subtotal of 200, an amount of 30 and 10
  // percent give 50.
  const double base = subtotal();
  // A fixed amount was capped when it was set; lines removed since may have
  // lowered the subtotal below it.
  return std::min(discountAmount + base * discountPercent / 100.0, base);
}

double CartState::totalServiceCharge() const {
  double sum = 0.0;
  for (const CartItem& item : items) sum += item.serviceChargeAmount(discountsEnabled);
  return sum;
}

// The service charge is taxed as well: (200 - 50 + 10) at 15 percent is 24, which makes a grand
// total of 184.
double CartState::taxAmount() const { return (subtotal() - orderDiscount() + totalServiceCharge()) * taxRate / 100.0; }

double CartState::grandTotal() const {
  return std::max(0.0, subtotal() - orderDiscount() + taxAmount() + totalServiceCharge());
}

double CartState::totalDiscount() const { return totalLineDiscounts() + orderDiscount(); }

// An amount below the grand total gives 0, not a negative change.
double CartState::change() const { return std::max(0.0, amountTendered - grandTotal()); }

bool CartState::isEditing() const { return editingSaleId && !editingSaleId->isEmpty(); }
