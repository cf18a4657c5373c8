/*
 * Hosts the engine's view in the Win32 window. OnCreate sizes the controller to the client area,
 * registers the plug-ins and attaches the view; the window is shown from the frame callback.
 * Messages are offered to the controller before the window's own handling.
 */
#include "main_window.h"

#include "engine/engine.h"
#include "plugin_registrant.h"

MainWindow::MainWindow(const EngineProject& project) : project_(project) {}

MainWindow::~MainWindow() { view_controller_ = nullptr; }

bool MainWindow::OnCreate() {
  if (!Win32Window::OnCreate()) return false;

  RECT frame = GetClientArea();
  view_controller_ = std::make_unique<ViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
  if (!view_controller_->engine() || !view_controller_->view()) return false;

  view_controller_->engine()->setWindows(GetHandle(), view_controller_->nativeView());
  RegisterAllPlugins(view_controller_->engine());
  AttachChildContent(static_cast<HWND>(view_controller_->nativeView()));

  // Set before forceRedraw, so that a frame it brings cannot arrive without the callback in place.
  view_controller_->setNextFrameCallback([&]() { this->Show(); });
  view_controller_->forceRedraw();
  return true;
}

void MainWindow::OnDestroy() {
  // unique_ptr stores null before it deletes the old controller, so messages sent while the view
  // is torn down find no controller and go to the base class.
  if (view_controller_) view_controller_ = nullptr;
  Win32Window::OnDestroy();
}

LRESULT MainWindow::HandleMessage(HWND hwnd, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept {
  if (view_controller_) {
    std::optional<std::intptr_t> result = view_controller_->handleTopLevelWindowMessage(
        hwnd, message, static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam));
    if (result) return *result;
  }
  switch (message) {
    case WM_FONTCHANGE:
      if (view_controller_ && view_controller_->engine()) {
        view_controller_->engine()->reloadSystemFonts();
      }
      break;
  }
  return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}
