#pragma once

// The sign-out notice: the session holder fires it once per sign-out, after the
// local data wipe and before the session ends. Every holder of the signed-out
// business's data listens to it from its own provider factory
// (ref.listen(signOutNoticeProvider, ...)) and empties itself, so the sign-out
// itself needs to know none of them.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

class SignOutNotice final : public Listenable {
 public:
  // Tells every listener, in the order they started listening.
  void signedOut() { notifyListeners(); }
};

extern const Provider<SignOutNotice> signOutNoticeProvider;
