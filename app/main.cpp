// The app module's entry routine: the engine calls it once, on the UI thread, with
// the view to draw into and the host's arguments (which the app reads none of).

#include "app.h"

#include "engine/app_entry.h"
#include "engine/engine_view.h"

KAVORI_APP_ENTRY int kavori_app_entry(AppEntryContext* context) {
  if (!context || !context->view) return 1;
  context->view->setContent(createRootView());
  return 0;
}
