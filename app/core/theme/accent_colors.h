#pragma once

// Accent colours some screens give a meaning of their own (a ticket's status or
// priority), beside the theme's status colours in AppColors.

#include <QColor>

namespace AccentColors {
inline const QColor kAmber{0xFF, 0xA0, 0x00};
inline const QColor kAmberLight{0xFF, 0xC1, 0x07};
inline const QColor kDeepOrange{0xFF, 0x98, 0x00};
inline const QColor kBlueGrey{0x60, 0x7D, 0x8B};
inline const QColor kIndigo{0x63, 0x66, 0xF1};
}  // namespace AccentColors
