/*
 * Picks the update step that fits the current phase and wraps it as a callable for idle time.
 */
#include "shell/widgets/idle_update_action.h"

#include "core/providers/provider.h"
#include "core/services/update_service.h"

#include <memory>

namespace {

// The coroutine holds the shared pointer until run() ends, since run() itself has only a
// reference.
QCoro::Task<> runOn(std::shared_ptr<UpdateService> service) { co_await IdleUpdate::run(*service); }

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

std::function<QCoro::Task<>()> action(ProviderContainer& container) {
  // The container is captured by reference and must outlive the returned action; the service is
  // looked up anew on each call.
  return [&container] { return runOn(container.readShared(updateServiceProvider)); };
}

}  // namespace IdleUpdate
