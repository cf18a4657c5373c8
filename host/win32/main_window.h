#pragma once

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "win32_window.h"

#include <memory>

// The main window: hosts the engine view that the app module draws into.
class MainWindow : public Win32Window {
 public:
  explicit MainWindow(const EngineProject& project);
  virtual ~MainWindow();

 protected:
  bool OnCreate() override;
  void OnDestroy() override;
  LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept override;

 private:
  EngineProject project_;
  std::unique_ptr<ViewController> view_controller_;
};
