/*
 * Supplies the defaults behind the store interface: sign-out clearing falls through to the full
 * clear, which the unbound provider's store fails.
 */
#include "core/storage/clearable_store.h"

#include <stdexcept>

namespace {

class NoLocalStore final : public ClearableStore {
 public:
  QCoro::Task<> clearAllData() override {
    throw std::runtime_error("no local store");
    // Unreachable, but it makes this a coroutine, so the exception reaches whoever awaits the task
    // instead of escaping from the call.
    co_return;
  }
};

}  // namespace

QCoro::Task<> ClearableStore::clearForSignOut() { co_await clearAllData(); }

const Provider<ClearableStore> clearableStoreProvider("clearableStoreProvider",
                                                      [](Ref&) -> std::shared_ptr<ClearableStore> {
                                                        return std::make_shared<NoLocalStore>();
                                                      });
