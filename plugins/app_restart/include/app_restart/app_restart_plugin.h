#pragma once

#include "engine/plugin_registrar.h"

// App restart plug-in. Registered; never called.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class AppRestartApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "AppRestartPlugin";
};

extern "C" void AppRestartPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
