#pragma once

// The colours the setup pages share beyond the theme's, and the helpers that
// make translucent variants and style-sheet texts of them.

#include <QColor>
#include <QString>

namespace SetupColors {

inline const QColor kGreen{0x10, 0xB9, 0x81};
inline const QColor kAmber{0xF5, 0x9E, 0x0B};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kGrey{0x9C, 0xA3, 0xAF};  // muted icons and texts
inline const QColor kGreyLine{0xE5, 0xE7, 0xEB};

[[nodiscard]] inline QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

// "rgba(r, g, b, a)" for a style sheet.
[[nodiscard]] inline QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

}  // namespace SetupColors
