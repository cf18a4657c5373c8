#pragma once

// The root scope of a test run of the whole application: the test's own secure
// store and POS store, bound the way start-up binds them (the sign-out wipe
// empties the POS store; the branch header follows the branch context). Tests
// that use it link kavori_app_wiring.

#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/branch_context_provider.h"
#include "core/providers/provider.h"
#include "core/routes/modules/navigation_branch_binding.h"
#include "core/storage/secure_storage_service.h"

#include <memory>
#include <vector>

namespace testenv {

inline std::unique_ptr<ProviderContainer> appContainer(std::shared_ptr<SecureStorageService> store,
                                                       std::shared_ptr<PosHiveService> posHive) {
  return std::make_unique<ProviderContainer>(std::vector<Override>{
      secureStorageProvider.overrideWithValue(std::move(store)), posHiveProvider.overrideWithValue(std::move(posHive)),
      clearableStoreFromPosHive(), activeLocationFromBranchContext(), navigationBranchFromBranchContext()});
}

}  // namespace testenv
