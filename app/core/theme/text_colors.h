#pragma once

// Text colours that keep a contrast of 4.5:1 on the theme's surfaces and page
// backgrounds, where the matching accent colour itself reads too faintly.

#include <QColor>

namespace TextColors {

// Error texts and destructive actions: AppColors::kError is under 4.5:1 on white
// and on the dark surfaces, so texts take a deeper red, or a lighter one in the
// dark theme.
inline QColor error(bool isDark) { return isDark ? QColor(0xF8, 0x71, 0x71) : QColor(0xDC, 0x26, 0x26); }

}  // namespace TextColors
