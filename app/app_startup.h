#pragma once

#include <QCoroTask>
#include <QPointer>

class Engine;
class EngineView;
class ProviderContainer;

// The app module's start-up, in order: first-run reset of the secure store, window
// control, the reachability watch, the logo cache and the POS local store, then the
// root view under the root provider scope.
QCoro::Task<> startApplication(Engine* engine, QPointer<EngineView> view);

// The root provider scope of the running application (none before start-up made it,
// and none again once the application is quitting: it closes on aboutToQuit).
ProviderContainer* rootProviderContainer();
