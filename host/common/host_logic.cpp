/*
 * Holds the host window's decisions as plain functions: scaling by DPI, dispatching messages to a
 * target interface, choosing the dark mode value and converting text. They keep no state between
 * calls; whatever acts on a real window goes through WindowMessageTarget.
 */
#include "host_logic.h"

namespace host {

double ScaleFactorForDpi(unsigned dpi) { return static_cast<double>(dpi) / 96.0; }

// Scales the origin as well as the size and drops fractions: at 120 dpi the factor is 1.25, so a
// width of 801 gives 1001.25 and becomes 1001.
Rect ScaledWindowRect(Point origin, Size size, unsigned dpi) {
  const double scale = ScaleFactorForDpi(dpi);
  auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
  return Rect{scaled(origin.x), scaled(origin.y), scaled(size.width), scaled(size.height)};
}

MessageResult DispatchWindowMessage(WindowMessage message, const Rect* suggested, WindowMessageTarget& target) {
  switch (message) {
    case WindowMessage::Destroy:
      // The handle is cleared before onDestroy() runs, and the quit is posted last.
      target.clearWindowHandle();
      target.onDestroy();
      if (target.quitWhenClosed()) target.postQuit(0);
      return {true, 0};
    case WindowMessage::DpiChanged:
      // Without a suggested rectangle the window stays put, yet the message still counts as
      // handled.
      if (suggested) target.moveToRect(*suggested);
      return {true, 0};
    case WindowMessage::Size:
      target.fitChildToClient();
      return {true, 0};
    case WindowMessage::Activate:
      target.focusChild();
      return {true, 0};
    case WindowMessage::ColorizationChanged:
      target.applySystemTheme();
      return {true, 0};
    case WindowMessage::FontChange:
    case WindowMessage::Other:
      break;
  }
  return {false, 0};
}

// Inverts the setting: 0 gives 1, any other value gives 0, and a missing one stays missing.
std::optional<std::uint32_t> DarkModeAttributeFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0 ? 1u : 0u;
}

// An unpaired surrogate anywhere discards the whole text, so an empty result can also mean
// malformed input.
std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes per unit is the most needed, as a surrogate pair takes four bytes for two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= text.size()) return {};
      const char32_t low = text[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return {};
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return {};
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace host
