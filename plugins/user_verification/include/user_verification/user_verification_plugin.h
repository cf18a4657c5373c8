#pragma once

#include "engine/plugin_registrar.h"

// Local user verification plug-in (biometric unlock).
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class UserVerificationApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "UserVerificationPlugin";
};

extern "C" void UserVerificationPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
