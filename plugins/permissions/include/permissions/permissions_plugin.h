#pragma once

#include "engine/plugin_registrar.h"

// Permissions plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class PermissionsApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "PermissionsPlugin";
};

extern "C" void PermissionsPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
