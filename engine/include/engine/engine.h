#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The running engine: hands out plug-in registrars by name (remembering the order
// in which they were asked for), owns the plug-in registry, and reloads fonts.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The registrar for one plug-in; the same object for the same name.
  PluginRegistrar* registrarForPlugin(const std::string& name);
  [[nodiscard]] const std::vector<std::string>& registrationOrder() const { return m_order; }

  [[nodiscard]] PluginRegistry& plugins() { return m_registry; }

  // Native windows handed to plug-ins (QWidget* on Linux).
  void setWindows(void* window, void* view) {
    m_window = window;
    m_view = view;
  }
  [[nodiscard]] void* window() const { return m_window; }

  void reloadSystemFonts();

 private:
  PluginRegistry m_registry;
  std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
  std::vector<std::string> m_order;
  void* m_window = nullptr;
  void* m_view = nullptr;
};
