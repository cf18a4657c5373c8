#pragma once

// The local store that the sign-out wipe empties. The core knows only this one
// operation; start-up binds clearableStoreProvider to the point of sale's store
// (PosHiveService), tests to a store of their own.

#include "core/providers/provider.h"

#include <QCoroTask>

class ClearableStore {
 public:
  virtual ~ClearableStore() = default;

  // Empties every collection of the store; throws when the store cannot be cleared.
  virtual QCoro::Task<> clearAllData() = 0;
  // What the sign-out wipe empties: everything but data that must survive a
  // sign-out (sales not uploaded yet). By default, everything.
  virtual QCoro::Task<> clearForSignOut();
};

// Until bound, a store that has nothing to clear and says so: its clearAllData()
// throws std::runtime_error("no local store").
extern const Provider<ClearableStore> clearableStoreProvider;
