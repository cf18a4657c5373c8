/*
 * Logs or stops on a seam left unbound, but only in a scope whose marker override turned the flag
 * to true; the provider's default of false keeps a scope without that override silent.
 */
#include "core/providers/unbound_seam.h"

#include <QtGlobal>

const Provider<bool> applicationScopeProvider("applicationScopeProvider",
                                              [](Ref&) { return std::make_shared<bool>(false); });

Override applicationScopeMarker() { return applicationScopeProvider.overrideWithValue(std::make_shared<bool>(true)); }

void reportUnboundSeam(Ref& ref, const char* provider) {
  if (!ref.read(applicationScopeProvider)) return;
#ifndef NDEBUG
  qFatal("%s is not bound in the application's root scope: bind it in rootBindings() (app/wiring/root_bindings.cpp)",
         provider);
#else
  qCritical("%s is not bound in the application's root scope; it answers as unbound", provider);
#endif
}
