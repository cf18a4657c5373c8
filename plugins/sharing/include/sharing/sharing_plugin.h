#pragma once

#include "engine/plugin_registrar.h"

// Sharing plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class SharingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "SharingPlugin";
};

extern "C" void SharingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
