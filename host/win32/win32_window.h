#pragma once

#include "host_logic.h"

#include <string>
#include <windows.h>

// The top-level Win32 window. Its message table is the portable one of
// host_logic.h; this class supplies the Win32 calls it acts through.
class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();

  bool Create(const std::wstring& title, const host::Point& origin, const host::Size& size);
  bool Show();
  void Destroy();
  void SetQuitWhenClosed(bool quit_when_closed);
  void AttachChildContent(HWND content);

  HWND GetHandle() const { return window_handle_; }
  RECT GetClientArea() const;

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept;
  virtual bool OnCreate();
  virtual void OnDestroy();

 private:
  friend class WindowClassRegistrar;
  class Target;

  static LRESULT CALLBACK WindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                     LPARAM const lparam) noexcept;
  static Win32Window* GetThisFromHandle(HWND const window) noexcept;

  bool quit_when_closed_ = false;
  HWND window_handle_ = nullptr;
  HWND child_content_ = nullptr;
};

void ApplySystemTheme(HWND window);
