#pragma once

// Whether a widget is drawn in the dark theme: the themed root (the widget the
// theme was applied to) has the theme's palette, so its window colour tells the
// brightness. Shared components
// that take an optional dark flag fall back to this.

#include <optional>

class QWidget;

namespace ThemeBrightness {

[[nodiscard]] bool isDark(const QWidget* widget);
// The brightness of widgets not (yet) below a themed root, such as a page the
// router builds before it puts it on screen: the main window's theme, set by the
// root view whenever it applies one.
void setWindowDefault(bool isDark);
// The flag when given, else the widget's theme brightness.
[[nodiscard]] bool resolve(std::optional<bool> isDark, const QWidget* widget);

}  // namespace ThemeBrightness
