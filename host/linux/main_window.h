#pragma once

#include "engine/engine_project.h"
#include "win32_window.h"

#include <memory>

class ViewController;

namespace host {

// The main window: hosts the engine view that the app module draws into.
class MainWindow : public Win32Window {
 public:
  explicit MainWindow(const EngineProject& project);
  ~MainWindow() override;

  MessageResult HandleMessage(WindowMessage message, const Rect* suggested) override;

  [[nodiscard]] ViewController* controller() const { return m_controller.get(); }

 protected:
  bool OnCreate() override;
  void OnDestroy() override;

 private:
  EngineProject m_project;
  std::unique_ptr<ViewController> m_controller;
};

}  // namespace host
