#pragma once

#include "engine/plugin_registrar.h"

#include <functional>

// Control of the one main window, and a notice each time it regains the focus.
class WindowManagementApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "WindowManagementPlugin";

  // Calls back once the window is ready to be shown: after the app module's first
  // frame (at once when that is already past).
  virtual void waitUntilReadyToShow(std::function<void()> ready) = 0;
  virtual void maximize() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
  [[nodiscard]] virtual bool isVisible() const = 0;
  [[nodiscard]] virtual bool isMaximized() const = 0;

  virtual int addFocusListener(std::function<void()> regained) = 0;
  virtual void removeFocusListener(int id) = 0;
};

extern "C" void WindowManagementPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
