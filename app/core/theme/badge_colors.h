#pragma once

// The colours of a count's small badge on an icon (the bell's unread
// notifications): its fill and the count's text on it. Both themes keep the
// text over 6.5:1 on the fill, well clear of 4.5:1, so a notice's shadow or a
// fade passing over the badge still leaves its count legible: the light theme a
// deep blue under white, the dark theme a bright blue under deep slate (a bright
// mark on the dark bar).

#include <QColor>

namespace BadgeColors {
inline QColor fill(bool isDark) { return isDark ? QColor(0x60, 0xA5, 0xFA) : QColor(0x0B, 0x5C, 0xAD); }
inline QColor text(bool isDark) { return isDark ? QColor(0x0F, 0x17, 0x2A) : QColor(0xFF, 0xFF, 0xFF); }
}  // namespace BadgeColors
