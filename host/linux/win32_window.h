#pragma once

// The Linux stand-in for the Windows top-level window: the same operations and the
// same message table (host_logic.h), over a Qt window. Qt events are turned into the
// window messages the Windows code reacts to.

#include "host_logic.h"

#include <memory>
#include <string>

class QWidget;

namespace host {

class HostWindowWidget;

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden, placed by the DPI of the monitor nearest the origin.
  bool Create(const std::string& title, Point origin, Size size);
  // Shows the window maximized.
  bool Show();
  void Destroy();
  void SetQuitWhenClosed(bool quitWhenClosed);
  void AttachChildContent(QWidget* content);

  [[nodiscard]] QWidget* GetHandle() const;
  [[nodiscard]] Rect GetClientArea() const;

  virtual MessageResult HandleMessage(WindowMessage message, const Rect* suggested);

 protected:
  virtual bool OnCreate();
  virtual void OnDestroy();

 private:
  friend class HostWindowWidget;
  class Target;

  bool m_quitWhenClosed = false;
  HostWindowWidget* m_window = nullptr;
  QWidget* m_childContent = nullptr;
  std::unique_ptr<Target> m_target;
};

// Sets the title bar's theme from the user's light/dark app setting.
void ApplySystemTheme(QWidget* window);

}  // namespace host
