#pragma once

// The sign-out wipe: removes what the signed-in session left on the machine, so
// the next user of the same account starts clean. Five steps, each guarded on
// its own (a failure is logged and the next step runs):
//   1. the local store (the point of sale's collections, through
//      clearableStoreProvider; its queue of sales not uploaded yet stays),
//   2. the secure store,
//   3. every preference but the first-run mark "is_app_installed_first_run",
//      which belongs to the installation: only a true first run resets the
//      secure store at start-up,
//   4. the application's export files in its own temp folder (names with the
//      export prefixes of AppTempFiles; nothing else there or elsewhere),
//   5. the logo cache: "business_branding" in the documents folder and the
//      logo's copy in memory.
//
// Tests construct it over stores of their own.

#include "core/providers/provider.h"

#include <QCoroTask>

#include <memory>

class SecureStorageService;
class ClearableStore;
class Preferences;

class DataCleanupService {
 public:
  DataCleanupService(std::shared_ptr<SecureStorageService> secureStorage, std::shared_ptr<ClearableStore> localStore,
                     std::shared_ptr<Preferences> preferences);

  // Never throws.
  QCoro::Task<> wipeAllData();

 private:
  std::shared_ptr<SecureStorageService> m_secureStorage;
  std::shared_ptr<ClearableStore> m_localStore;
  std::shared_ptr<Preferences> m_preferences;
};

extern const Provider<DataCleanupService> dataCleanupServiceProvider;
