#pragma once

// Text colours that keep a contrast of 4.5:1 on the theme's surfaces and page
// backgrounds, where the matching accent colour itself reads too faintly.

#include "core/theme/theme_tokens.h"

#include <QColor>

class QPainter;

namespace TextColors {

// Error texts and destructive actions: the danger token is under 4.5:1 on white
// and on the dark surfaces, so texts take a deeper red, or a lighter one in the
// dark theme.
inline QColor error(bool isDark) { return isDark ? QColor(0xF8, 0x71, 0x71) : QColor(0xDC, 0x26, 0x26); }

// The contrast ratio of two opaque colours (1 to 21).
[[nodiscard]] double contrast(const QColor& a, const QColor& b);

// The accent as a text colour on the background: unchanged when it already
// reads at `minimum`, otherwise moved towards black on a light background (or
// towards white on a dark one) in small steps, keeping its hue, until it does.
// A translucent background counts as laid over `below`.
[[nodiscard]] QColor readable(const QColor& accent, const QColor& background, double minimum = 4.5);
[[nodiscard]] QColor readable(const QColor& accent, const QColor& background, const QColor& below,
                              double minimum = 4.5);

// The same over the theme's card surface (white, or the dark slate).
[[nodiscard]] QColor onSurface(const QColor& accent, bool isDark);
// The accent as a text colour on a translucent tint (a pill's, a chip's, a
// badge's), reading whether the tint lies on the theme's card or on its page.
[[nodiscard]] QColor onTint(const QColor& accent, const QColor& tint, bool isDark);
// A fill under white text: unchanged when white already reads on it, otherwise
// deepened in its own hue until it does.
[[nodiscard]] QColor fillUnderWhite(const QColor& fill);

// The same for what the painter draws on: the theme of the widget it paints
// (or of the main window, for a picture painted off screen).
[[nodiscard]] QColor onSurface(const QColor& accent, const QPainter& painter);

}  // namespace TextColors
