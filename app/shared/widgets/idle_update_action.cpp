/*
 * Runs the self-update step an idle period calls for, with a shared flag that keeps steps from
 * overlapping.
 */
#include "shared/widgets/idle_update_action.h"

#include <memory>

#include "core/providers/detached_task.h"
#include "core/providers/provider.h"
#include "core/services/update_service.h"

namespace {

// Both pointers are taken by value, so the service and the flag outlive every wait; the guard's
// destructor also runs when an exception leaves the coroutine.
QCoro::Task<> runClearingBusy(std::shared_ptr<UpdateService> service, std::shared_ptr<bool> busy) {
  struct Clear {
    std::shared_ptr<bool> flag;
    ~Clear() { *flag = false; }
  } clear{busy};
  co_await IdleUpdate::run(*service);
}

}  // namespace

namespace IdleUpdate {

QCoro::Task<> run(UpdateService& service) {
  const AppUpdateInfo& state = service.state();
  if (!state.autoDownloadEnabled) co_return;
  switch (state.phase) {
    case UpdatePhase::updateAvailable:
    case UpdatePhase::paused:
    case UpdatePhase::failed:
      co_await service.downloadUpdate();
      break;
    case UpdatePhase::idle:
    case UpdatePhase::noUpdate:
      co_await service.checkForUpdates(true);
      break;
    default:
      break;
  }
}

std::function<void()> action(ProviderContainer& container) {
  auto busy = std::make_shared<bool>(false);
  return [&container, busy] {
    // The flag must go up before the run starts: a run that ends at once clears it, and raising it
    // afterwards would block the action for good.
    if (*busy) return;
    *busy = true;
    runDetached(runClearingBusy(container.readShared(updateServiceProvider), busy), "IdleWatcher");
  };
}

}  // namespace IdleUpdate
