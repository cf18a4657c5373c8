#pragma once

// The sales of the signed-in business that have not reached the server yet, as
// the sign-out sees them. The core knows only these operations; start-up binds
// unsentSalesProvider to the point of sale's offline queue. Unbound, there are
// none, except in the application's root scope, where an unbound queue is a
// fault (core/providers/unbound_seam.h).
//
// A sign-out the user chose uploads first and, while sales remain, asks before
// they are deleted; a sign-out nobody chose keeps them on this computer for the
// next sign-in to the same business (the sign-out wipe never clears them).

#include "core/providers/provider.h"

#include <QCoroTask>

class UnsentSales {
 public:
  virtual ~UnsentSales() = default;

  // The signed-in business's queued sales now.
  [[nodiscard]] virtual int count() const = 0;
  // Tries to upload them (waiting for a run in progress) and returns how many
  // remain. Never fails: a failure leaves them queued.
  virtual QCoro::Task<int> drainBeforeSignOut() = 0;
  // Deletes them: the user agreed to lose them. Other businesses' stay.
  virtual QCoro::Task<> discard() = 0;
};

extern const Provider<UnsentSales> unsentSalesProvider;
