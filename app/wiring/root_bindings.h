#pragma once

// The seams a lower floor leaves to the floors above it, bound once: start-up
// and every test scope of the whole application start their root scope with
// these, then add their own (a store of their own, the plug-in registry).
//
//   clearableStoreProvider  → the point of sale's store (the sign-out wipe)
//   unsentSalesProvider     → the point of sale's offline sale queue
//   signOutProvider's guard → the cash drawer's open-shift check
//   activeLocationIdProvider → the branch context (the core's branch header)
//   unread notifications    → the notifications holder (the shell's badge)
//   customerLedgerProvider  → the transaction kinds of the customer page

#include "core/providers/provider.h"

#include <vector>

[[nodiscard]] std::vector<Override> rootBindings();
