#include "engine/engine.h"

#include <QWidget>

Engine::Engine() = default;
Engine::~Engine() = default;

PluginRegistrar* Engine::registrarForPlugin(const std::string& name) {
  for (auto& registrar : m_registrars) {
    if (registrar->name() == name) return registrar.get();
  }
  m_registrars.push_back(std::make_unique<PluginRegistrar>(name, &m_registry, m_window, m_view));
  m_order.push_back(name);
  return m_registrars.back().get();
}

void Engine::reloadSystemFonts() {
  // Qt re-reads the system fonts by itself; the view only has to repaint with them.
  if (auto* view = static_cast<QWidget*>(m_view)) view->update();
}
