#pragma once

// The root scope of a test run of the whole application: the test's own secure
// store and POS store, over the bindings start-up makes (rootBindings()). Tests
// that use it link kavori_app_wiring.

#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "wiring/root_bindings.h"

#include <memory>
#include <vector>

namespace testenv {

inline std::unique_ptr<ProviderContainer> appContainer(std::shared_ptr<SecureStorageService> store,
                                                       std::shared_ptr<PosHiveService> posHive,
                                                       std::vector<Override> extra = {}) {
  std::vector<Override> bindings = rootBindings();
  bindings.push_back(secureStorageProvider.overrideWithValue(std::move(store)));
  bindings.push_back(posHiveProvider.overrideWithValue(std::move(posHive)));
  for (Override& o : extra) bindings.push_back(std::move(o));
  return std::make_unique<ProviderContainer>(std::move(bindings));
}

}  // namespace testenv
