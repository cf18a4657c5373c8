#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class Engine;
class EngineView;
class PosHiveService;

// What start-up can be given instead of its defaults.
struct StartupOptions {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  StartupOptions() = default;

  // Finishes an update left for this launch; true when the update helper was
  // started (the app then ends with code 0 after 350 ms, and nothing else runs).
  // Default: nothing pending.
  std::function<QCoro::Task<bool>(ProviderContainer&)> installPendingUpdateBeforeLaunch;
  // Further values of the root provider scope (tests: a secure store over a fixed key).
  std::vector<Override> overrides;
  // Starts opening the POS local store and returns it at once (tests: a store in
  // a folder of their own, or one whose opening is held back). Default:
  // PosHiveService::open in the application's folder.
  std::function<std::shared_ptr<PosHiveService>()> openPosStore;
};
static_assert(!std::is_aggregate_v<StartupOptions>);

// The app module's start-up, in order: the pending update, the first-run reset
// of the secure store, window control, the reachability watch, the logo cache,
// then the root view TessaroApp under the root provider scope, while the POS local
// store opens on its worker. Completes once the store is open (or its failure
// page replaced the root view); after a quit before that it never resumes, and
// the store closes with the root scope.
QCoro::Task<> startApplication(Engine* engine, QPointer<EngineView> view, StartupOptions options = {});

// The root provider scope of the running application (none before start-up made it,
// and none again once the application is quitting: it closes on aboutToQuit).
ProviderContainer* rootProviderContainer();

// The page shown when the POS local store cannot be opened.
QString storeFailureText(const QString& reason, const QString& filePath);
