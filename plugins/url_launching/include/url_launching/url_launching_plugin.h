#pragma once

#include "engine/plugin_registrar.h"

#include <string>

// URL launching plug-in: hands a URL (web, "tel:", "mailto:") to the system's
// handler for its scheme.
class UrlLaunchingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "UrlLaunchingPlugin";

  // False when the URL does not parse or no handler accepted it.
  [[nodiscard]] virtual bool launchUrl(const std::string& url) = 0;
};

extern "C" void UrlLaunchingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
