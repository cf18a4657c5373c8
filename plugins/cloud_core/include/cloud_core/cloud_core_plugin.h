#pragma once

#include "engine/plugin_registrar.h"

// Cloud-services core plug-in. Registered; the app module never calls it on the desktop.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class CloudCoreApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "CloudCorePlugin";
};

extern "C" void CloudCorePluginRegisterWithRegistrar(PluginRegistrarRef registrar);
