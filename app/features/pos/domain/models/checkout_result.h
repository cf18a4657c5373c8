#pragma once

// A sale the cart's checkout has recorded.

#include <QString>

struct CheckoutResult {
  QString localId{};
  // The back end's number, the offline number, or the edited sale's own; may be empty.
  QString saleNumber{};
  bool edited = false;  // the change of a saved sale
  bool synced = false;  // the back end has it; otherwise it waits in the offline queue

  friend bool operator==(const CheckoutResult&, const CheckoutResult&) = default;
};
