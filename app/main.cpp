// The app module's entry routine: the engine calls it once, on the UI thread, with
// the view to draw into and the host's arguments (which the app reads none of).

#include "app_startup.h"
#include "core/providers/detached_task.h"
#include "engine/app_entry.h"
#include "engine/engine_view.h"

KAVORI_APP_ENTRY int kavori_app_entry(AppEntryContext* context) {
  if (!context || !context->view || !context->engine) return 1;
  runDetached(startApplication(context->engine, QPointer<EngineView>(context->view)), "main");
  return 0;
}
