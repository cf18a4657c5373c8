#pragma once

// The router's refresh signal: tells its listener (the router) once for every new
// state of the session, the UI language or the business profile, whatever
// changed, so that the redirect runs again for the location on screen. It holds
// no state of its own and listens as long as the provider scope of the router
// that made it lives.

#include "core/providers/listenable.h"

class Ref;

class RouterRefreshNotifier : public Listenable {
 public:
  // Starts listening (without a call at the start); creating it creates the three
  // holders.
  explicit RouterRefreshNotifier(const Ref& ref);
};

// The same class under its other name.
using GoRouterRefreshNotifier = RouterRefreshNotifier;
