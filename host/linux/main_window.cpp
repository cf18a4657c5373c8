/*
 * Puts the engine's view into the Qt window. OnCreate builds the controller at the client size,
 * registers the plug-ins and attaches the view as the child; the window is first shown from the
 * frame callback. Messages go to the controller first, and what it leaves open reaches the base
 * class's table.
 */
#include "main_window.h"

#include "engine/engine.h"
#include "engine/engine_view.h"
#include "engine/view_controller.h"
#include "plugin_registrant.h"

#include <QWidget>

namespace host {

MainWindow::MainWindow(const EngineProject& project) : m_project(project) {}

MainWindow::~MainWindow() { m_controller.reset(); }

bool MainWindow::OnCreate() {
  if (!Win32Window::OnCreate()) return false;

  const Rect frame = GetClientArea();
  m_controller = std::make_unique<ViewController>(frame.width, frame.height, m_project);
  if (!m_controller->engine() || !m_controller->view()) return false;

  m_controller->engine()->setWindows(GetHandle(), m_controller->nativeView());
  RegisterAllPlugins(m_controller->engine());
  AttachChildContent(static_cast<QWidget*>(m_controller->nativeView()));

  m_controller->setNextFrameCallback([this] { Show(); });
  m_controller->forceRedraw();
  return true;
}

void MainWindow::OnDestroy() {
  m_controller.reset();
  Win32Window::OnDestroy();
}

MessageResult MainWindow::HandleMessage(WindowMessage message, const Rect* suggested) {
  if (m_controller) {
    // Zeros stand in for the native message, which Qt events do not carry here; an answer keeps
    // the message from the base table, Destroy included.
    if (auto handled = m_controller->handleTopLevelWindowMessage(GetHandle(), 0, 0, 0)) {
      return {true, *handled};
    }
  }
  if (message == WindowMessage::FontChange && m_controller && m_controller->engine()) {
    m_controller->engine()->reloadSystemFonts();
  }
  return Win32Window::HandleMessage(message, suggested);
}

}  // namespace host
