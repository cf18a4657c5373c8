#pragma once

#include "engine/plugin_registrar.h"

// URL launching plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class UrlLaunchingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "UrlLaunchingPlugin";
};

extern "C" void UrlLaunchingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
