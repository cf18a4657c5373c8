/*
 * Creates the top-level Win32 window and routes its messages. Create passes the object as the
 * creation parameter; WindowProc stores it in the window's user data at WM_NCCREATE and hands
 * later messages to the virtual HandleMessage. That maps the native message to a portable one,
 * lets DispatchWindowMessage act through a Target, and falls back to DefWindowProc for what is not
 * handled. All windows share one window class, registered by the first Create.
 */
#include "win32_window.h"

#include "resource.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t kWindowClassName[] = L"KAVORI_MAIN_WINDOW";
constexpr const wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kThemeValue[] = L"AppsUseLightTheme";
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// Counts Win32Window objects, whether or not their window exists; while it is above zero, Destroy
// leaves the window class registered.
int g_active_window_count = 0;
bool g_class_registered = false;

using EnableNonClientDpiScaling = BOOL __stdcall(HWND hwnd);

// Looked up at run time, so the program still starts on a Windows without this function; the call
// is then skipped.
void EnableFullDpiSupportIfAvailable(HWND hwnd) {
  HMODULE user32 = LoadLibraryA("User32.dll");
  if (!user32) return;
  auto enable = reinterpret_cast<EnableNonClientDpiScaling*>(GetProcAddress(user32, "EnableNonClientDpiScaling"));
  if (enable != nullptr) enable(hwnd);
  FreeLibrary(user32);
}

UINT DpiForMonitor(HMONITOR monitor) {
  // GetDpiForMonitor lives in Shcore.dll (Windows 8.1 and later).
  using GetDpiForMonitorFn = HRESULT __stdcall(HMONITOR, int, UINT*, UINT*);
  HMODULE shcore = LoadLibraryA("Shcore.dll");
  // These values stay when the DLL or the function is absent, which places the window at scale 1.
  UINT dpi_x = 96, dpi_y = 96;
  if (shcore) {
    auto get = reinterpret_cast<GetDpiForMonitorFn*>(GetProcAddress(shcore, "GetDpiForMonitor"));
    if (get) get(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpi_x, &dpi_y);
    FreeLibrary(shcore);
  }
  return dpi_x;
}

}  // namespace

class Win32Window::Target : public host::WindowMessageTarget {
 public:
  explicit Target(Win32Window* w) : w_(w) {}
  void clearWindowHandle() override { w_->window_handle_ = nullptr; }
  void onDestroy() override { w_->OnDestroy(); }
  bool quitWhenClosed() const override { return w_->quit_when_closed_; }
  void postQuit(int exit_code) override { PostQuitMessage(exit_code); }
  void moveToRect(const host::Rect& r) override {
    SetWindowPos(w_->window_handle_, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void fitChildToClient() override {
    if (!w_->child_content_) return;
    RECT rect = w_->GetClientArea();
    MoveWindow(w_->child_content_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
  void focusChild() override {
    if (w_->child_content_) SetFocus(w_->child_content_);
  }
  void applySystemTheme() override { ApplySystemTheme(w_->window_handle_); }

 private:
  Win32Window* w_;
};

Win32Window::Win32Window() { ++g_active_window_count; }

Win32Window::~Win32Window() {
  // Counted down before Destroy, so that the last object finds zero there and unregisters the
  // class.
  --g_active_window_count;
  Destroy();
}

bool Win32Window::Create(const std::wstring& title, const host::Point& origin, const host::Size& size) {
  Destroy();

  if (!g_class_registered) {
    WNDCLASS window_class{};
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = kWindowClassName;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.hInstance = GetModuleHandle(nullptr);
    window_class.hIcon = LoadIcon(window_class.hInstance, MAKEINTRESOURCE(IDI_APP_ICON));
    // Without a brush Windows does not erase the client area, which the child view covers.
    window_class.hbrBackground = nullptr;
    window_class.lpszMenuName = nullptr;
    window_class.lpfnWndProc = Win32Window::WindowProc;
    RegisterClass(&window_class);
    g_class_registered = true;
  }

  const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  // At 144 DPI the scale is 1.5, so origin 10,10 and size 1280 by 720 become 15,15 and 1920 by
  // 1080.
  const host::Rect scaled = host::ScaledWindowRect(origin, size, DpiForMonitor(monitor));

  // WM_NCCREATE arrives during this call and sets window_handle_, so the members OnCreate uses
  // already know the window.
  HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled.x, scaled.y,
                                scaled.width, scaled.height, nullptr, nullptr, GetModuleHandle(nullptr), this);
  if (!window) return false;

  HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_APP_ICON));
  if (icon) {
    SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  ApplySystemTheme(window);
  return OnCreate();
}

bool Win32Window::Show() { return ShowWindow(window_handle_, SW_SHOWMAXIMIZED); }

LRESULT CALLBACK Win32Window::WindowProc(HWND const window, UINT const message, WPARAM const wparam,
                                         LPARAM const lparam) noexcept {
  // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object in the user
  // data and go to DefWindowProc. WM_NCCREATE ends there as well, since creation goes on only if
  // the answer is TRUE.
  if (message == WM_NCCREATE) {
    auto window_struct = reinterpret_cast<CREATESTRUCT*>(lparam);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window_struct->lpCreateParams));
    auto that = static_cast<Win32Window*>(window_struct->lpCreateParams);
    EnableFullDpiSupportIfAvailable(window);
    that->window_handle_ = window;
  } else if (Win32Window* that = GetThisFromHandle(window)) {
    return that->HandleMessage(window, message, wparam, lparam);
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT const message, WPARAM const wparam, LPARAM const lparam) noexcept {
  Target target(this);
  host::WindowMessage kind = host::WindowMessage::Other;
  host::Rect suggested;
  const host::Rect* suggested_ptr = nullptr;
  switch (message) {
    case WM_DESTROY:
      kind = host::WindowMessage::Destroy;
      break;
    case WM_DPICHANGED: {
      kind = host::WindowMessage::DpiChanged;
      auto rect = reinterpret_cast<RECT*>(lparam);
      // A RECT holds edges, the portable Rect a size: left 100, top 50, right 1300, bottom 850
      // becomes 100, 50, 1200, 800.
      suggested = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
      suggested_ptr = &suggested;
      break;
    }
    case WM_SIZE:
      kind = host::WindowMessage::Size;
      break;
    case WM_ACTIVATE:
      kind = host::WindowMessage::Activate;
      break;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      kind = host::WindowMessage::ColorizationChanged;
      break;
    default:
      break;
  }
  const host::MessageResult result = host::DispatchWindowMessage(kind, suggested_ptr, target);
  if (result.handled) return result.result;
  return DefWindowProc(hwnd, message, wparam, lparam);
}

// OnDestroy runs while the handle is still valid, so a derived class can release its child content
// first. DestroyWindow then sends WM_DESTROY through WindowProc before it returns, so an OnDestroy
// override must accept being called more than once.
void Win32Window::Destroy() {
  OnDestroy();
  if (window_handle_) {
    DestroyWindow(window_handle_);
    window_handle_ = nullptr;
  }
  if (g_active_window_count == 0 && g_class_registered) {
    UnregisterClass(kWindowClassName, nullptr);
    g_class_registered = false;
  }
}

Win32Window* Win32Window::GetThisFromHandle(HWND const window) noexcept {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

void Win32Window::AttachChildContent(HWND content) {
  child_content_ = content;
  // The parent is set first because MoveWindow places a child relative to its parent's client
  // area.
  SetParent(content, window_handle_);
  RECT frame = GetClientArea();
  MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, true);
  SetFocus(child_content_);
}

RECT Win32Window::GetClientArea() const {
  RECT frame{};
  GetClientRect(window_handle_, &frame);
  return frame;
}

void Win32Window::SetQuitWhenClosed(bool quit_when_closed) { quit_when_closed_ = quit_when_closed; }

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

void ApplySystemTheme(HWND window) {
  DWORD light_mode = 0;
  DWORD light_mode_size = sizeof(light_mode);
  // The flag makes the read fail for a value that is not a DWORD; like a missing value, that
  // leaves the title bar unchanged. A stored 0 gives attribute 1, dark, and a stored 1 gives 0.
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kThemeValue, RRF_RT_REG_DWORD, nullptr, &light_mode, &light_mode_size);
  const auto attribute =
      host::DarkModeAttributeFor(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(light_mode) : std::nullopt);
  if (!attribute) return;
  BOOL enable_dark_mode = *attribute;
  DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &enable_dark_mode, sizeof(enable_dark_mode));
}
