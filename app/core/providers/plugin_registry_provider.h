#pragma once

#include "core/providers/provider.h"
#include "engine/plugin_registrar.h"

// The native plug-ins the host registered. Start-up overrides it with the engine's
// registry; tests override it with one holding fakes. Without an override it is
// empty, and every plug-in user takes its "not available" path.
extern const Provider<PluginRegistry> pluginRegistryProvider;
