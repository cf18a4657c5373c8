#pragma once

#include "engine/plugin_registrar.h"

#include <vector>

// One monitor: its rectangle in logical pixels, its scale against 96 DPI.
struct ScreenGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double scaleFactor = 1.0;
};

class ScreenGeometryApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "ScreenGeometryPlugin";

  [[nodiscard]] virtual std::vector<ScreenGeometry> screens() const = 0;
  [[nodiscard]] virtual ScreenGeometry primaryScreen() const = 0;
  // The monitor the top-level window is on (the primary one when it has none yet).
  [[nodiscard]] virtual ScreenGeometry windowScreen() const = 0;
};

extern "C" void ScreenGeometryPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
