/*
 * Keeps the plug-in objects by name: adding a name again replaces its object, and find() returns
 * null for an unknown one.
 */
#include "engine/plugin_registrar.h"

PluginApi::~PluginApi() = default;

void PluginRegistry::add(const std::string& name, std::shared_ptr<PluginApi> api) { m_apis[name] = std::move(api); }

void PluginRegistry::remove(const std::string& name) { m_apis.erase(name); }

PluginApi* PluginRegistry::find(std::string_view name) const {
  auto it = m_apis.find(name);
  return it == m_apis.end() ? nullptr : it->second.get();
}
