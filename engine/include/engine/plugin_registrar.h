#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// Base of every plug-in's interface. Each plug-in publishes one object deriving
// from it under its registrar name; the app module looks it up by that name, and
// tests put fakes under the same name.
class PluginApi {
 public:
  virtual ~PluginApi();
};

class PluginRegistry {
 public:
  void add(const std::string& name, std::shared_ptr<PluginApi> api);
  void remove(const std::string& name);
  [[nodiscard]] PluginApi* find(std::string_view name) const;

  // T declares `static constexpr const char* kRegistrarName`.
  template <class T>
  [[nodiscard]] T* get() const {
    return dynamic_cast<T*>(find(T::kRegistrarName));
  }

 private:
  std::map<std::string, std::shared_ptr<PluginApi>, std::less<>> m_apis;
};

// Handed to a plug-in's registration function: the name it was asked for, the
// registry to publish into, and the host's native windows.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string name, PluginRegistry* registry, void* window, void* view)
      : m_name(std::move(name)), m_registry(registry), m_window(window), m_view(view) {}

  [[nodiscard]] const std::string& name() const { return m_name; }
  void publish(std::shared_ptr<PluginApi> api) { m_registry->add(m_name, std::move(api)); }
  // The top-level window and the engine view (QWidget* on Linux, HWND on Windows).
  [[nodiscard]] void* window() const { return m_window; }
  [[nodiscard]] void* view() const { return m_view; }

 private:
  std::string m_name;
  PluginRegistry* m_registry;
  void* m_window;
  void* m_view;
};

using PluginRegistrarRef = PluginRegistrar*;
