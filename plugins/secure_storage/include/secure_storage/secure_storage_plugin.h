#pragma once

#include "engine/plugin_registrar.h"

// Secure credential storage plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class SecureStorageApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "SecureStoragePlugin";
};

extern "C" void SecureStoragePluginRegisterWithRegistrar(PluginRegistrarRef registrar);
