#pragma once

// What two minutes without input do for the self-update client: the automatic
// download, or a check that may download by itself. IdleWatcher measures the
// idleness and calls the action; the action keeps its own busy flag, so one
// idle period never starts a second step while the first still runs.

#include <QCoroTask>
#include <functional>

class ProviderContainer;
class UpdateService;

namespace IdleUpdate {

// The step the state calls for, waited for to its end: nothing while automatic
// download is off; the download in updateAvailable, paused and failed; a check
// with automatic download allowed in idle and noUpdate; nothing otherwise.
QCoro::Task<> run(UpdateService& service);

// The idle action: runs run() on the container's update client unless the one
// it started before is still busy. A failure is logged; the flag is cleared
// either way.
std::function<void()> action(ProviderContainer& container);

}  // namespace IdleUpdate
