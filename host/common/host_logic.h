#pragma once

// The host's deciding logic, free of any window system: window placement against
// the monitor's DPI, what each window message does, the title-bar theme and text
// conversion. The Windows and the Linux window code both call these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr const char* kWindowTitle = "Kavori";
inline constexpr Point kWindowOrigin{10, 10};
inline constexpr Size kWindowSize{1280, 720};

// Scale of a monitor against the 96 DPI that logical pixels are given in.
[[nodiscard]] double ScaleFactorForDpi(unsigned dpi);

// The physical rectangle for a window given in logical pixels: each value scaled
// and truncated to a whole number.
[[nodiscard]] Rect ScaledWindowRect(Point origin, Size size, unsigned dpi);

// The messages the main window reacts to.
enum class WindowMessage {
  Destroy,
  DpiChanged,
  Size,
  Activate,
  ColorizationChanged,
  FontChange,
  Other,
};

// What the message table acts on; the window code implements it per platform.
class WindowMessageTarget {
 public:
  virtual ~WindowMessageTarget() = default;
  virtual void clearWindowHandle() = 0;
  virtual void onDestroy() = 0;
  [[nodiscard]] virtual bool quitWhenClosed() const = 0;
  virtual void postQuit(int exitCode) = 0;
  virtual void moveToRect(const Rect& rect) = 0;  // no z-order change, no activation
  virtual void fitChildToClient() = 0;
  virtual void focusChild() = 0;
  virtual void applySystemTheme() = 0;
};

struct MessageResult {
  bool handled = false;  // false: the default window procedure decides
  std::intptr_t result = 0;
};

// The base window's message table. `suggested` is the rectangle a DPI change comes with.
MessageResult DispatchWindowMessage(WindowMessage message, const Rect* suggested, WindowMessageTarget& target);

// The value for the title bar's dark-mode attribute from the user's
// "AppsUseLightTheme": 1 (dark) when it is 0, 0 otherwise; none when it could not
// be read, and then the title bar is left as the system draws it.
[[nodiscard]] std::optional<std::uint32_t> DarkModeAttributeFor(std::optional<std::uint32_t> appsUseLightTheme);

// UTF-16 to UTF-8; invalid UTF-16 (an unpaired surrogate) gives the empty text.
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace host
