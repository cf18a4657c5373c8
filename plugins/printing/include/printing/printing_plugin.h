#pragma once

#include "engine/plugin_registrar.h"

// Printing plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class PrintingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "PrintingPlugin";
};

extern "C" void PrintingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
