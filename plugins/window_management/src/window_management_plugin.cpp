/*
 * Steers the host's window and reports when it is first ready and when it is activated. A watcher
 * object filters the window's events and is also the context of the view's frame connection, so
 * both end with the plug-in. The first frame releases the waiting callbacks, and each activation
 * runs the focus listeners.
 */
#include "window_management/window_management_plugin.h"

#include "engine/engine_view.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <vector>

namespace {

class WindowManagementPlugin;

// Watches the window for activation and the view for its first frame.
class WindowWatcher : public QObject {
 public:
  explicit WindowWatcher(std::function<void()> onActivate) : m_onActivate(std::move(onActivate)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) m_onActivate();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onActivate;
};

class WindowManagementPlugin final : public WindowManagementApi {
 public:
  WindowManagementPlugin(QWidget* window, EngineView* view)
      : m_window(window), m_view(view), m_watcher([this] { notifyFocus(); }) {
    if (m_window) m_window->installEventFilter(&m_watcher);
    if (m_view) {
      QObject::connect(m_view, &EngineView::frameProduced, &m_watcher, [this] { onFrame(); });
      // The view may have drawn before the plug-in was made, so frames already produced count as
      // ready too.
      m_ready = m_view->framesProduced() > 0;
    }
  }

  void waitUntilReadyToShow(std::function<void()> ready) override {
    if (m_ready || !m_view) {
      // With no view there is no frame to wait for. The zero timer runs the callback from the
      // event loop after this call has returned, and drops it if the watcher is gone by then.
      QTimer::singleShot(0, &m_watcher, std::move(ready));
      return;
    }
    m_waiting.push_back(std::move(ready));
  }

  void maximize() override {
    if (m_window) m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
  }

  void show() override {
    if (!m_window) return;
    if (m_window->windowState() & Qt::WindowMaximized) {
      m_window->showMaximized();
    } else {
      m_window->show();
    }
  }

  void focus() override {
    if (!m_window) return;
    m_window->raise();
    m_window->activateWindow();
  }

  bool isVisible() const override { return m_window && m_window->isVisible(); }
  bool isMaximized() const override { return m_window && (m_window->windowState() & Qt::WindowMaximized); }

  int addFocusListener(std::function<void()> regained) override {
    m_focusListeners[++m_nextId] = std::move(regained);
    return m_nextId;
  }

  void removeFocusListener(int id) override { m_focusListeners.erase(id); }

 private:
  void onFrame() {
    if (m_ready) return;
    // Set before the callbacks run, so that one which calls waitUntilReadyToShow again goes to the
    // timer and not to m_waiting.
    m_ready = true;
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& ready : waiting) ready();
  }

  void notifyFocus() {
    // A listener may add or remove listeners while it runs. Walking a copy keeps the iteration
    // valid; one removed during the round may still be called in it.
    auto copy = m_focusListeners;
    for (auto& [id, listener] : copy) listener();
  }

  QPointer<QWidget> m_window;
  QPointer<EngineView> m_view;
  WindowWatcher m_watcher;
  bool m_ready = false;
  std::vector<std::function<void()>> m_waiting;
  std::map<int, std::function<void()>> m_focusListeners;
  int m_nextId = 0;
};

}  // namespace

extern "C" void WindowManagementPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  auto* window = static_cast<QWidget*>(registrar->window());
  auto* view = qobject_cast<EngineView*>(static_cast<QWidget*>(registrar->view()));
  registrar->publish(std::make_shared<WindowManagementPlugin>(window, view));
}
