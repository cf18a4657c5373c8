#pragma once

#include "engine/plugin_registrar.h"

// File-open dialog plug-in.
// Registered by the host in its fixed order; its operations are added by the
// feature that first uses them.
class FileOpenDialogApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "FileOpenDialogPlugin";
};

extern "C" void FileOpenDialogPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
