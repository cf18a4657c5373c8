#pragma once

// What two minutes without input do for the self-update client: the automatic
// download, or a check that may download by itself. IdleWatcher measures the
// idleness, calls the action and keeps it from running twice at once.

#include <QCoroTask>

#include <functional>

class ProviderContainer;
class UpdateService;

namespace IdleUpdate {

// The step the state calls for, waited for to its end: nothing while automatic
// download is off; the download in updateAvailable, paused and failed; a check
// with automatic download allowed in idle and noUpdate; nothing otherwise.
QCoro::Task<> run(UpdateService& service);

// The idle action for IdleWatcher: run() on the container's update client.
std::function<QCoro::Task<>()> action(ProviderContainer& container);

}  // namespace IdleUpdate
