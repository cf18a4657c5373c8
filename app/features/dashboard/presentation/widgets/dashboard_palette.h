#pragma once

// The home page's accent colours, one set for its screen, cards, charts and
// sheets; the brand, error and strong ink are the theme's own.

#include "core/theme/app_theme.h"

#include <QColor>

namespace dashboardpalette {
inline const QColor& kBrand = AppColors::kPrimary;
inline const QColor& kRed = AppColors::kError;
inline const QColor& kInk = AppColors::kStrongTextLight;
inline const QColor kGreen{0x10, 0xB9, 0x81};
inline const QColor kBlue{0x3B, 0x82, 0xF6};
inline const QColor kViolet{0x8B, 0x5C, 0xF6};
inline const QColor kAmber{0xF5, 0x9E, 0x0B};
inline const QColor kOrange{0xF9, 0x73, 0x16};
inline const QColor kSky{0x38, 0xBD, 0xF8};
inline const QColor kPurple{0xA8, 0x55, 0xF7};
inline const QColor kSlate{0x1E, 0x29, 0x3B};
inline const QColor kSlateGrey{0x64, 0x74, 0x8B};
inline const QColor kSlateLight{0x94, 0xA3, 0xB8};
inline const QColor kEmerald{0x05, 0x96, 0x69};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};
// The maturing-cheques alert: orange tones on light, dark red tones on dark.
inline const QColor kAlertFillLight{0xFF, 0xF7, 0xED};
inline const QColor kAlertBorderLight{0xFE, 0xD7, 0xAA};
inline const QColor kAlertInkLight{0x9A, 0x34, 0x12};
inline const QColor kAlertAccentLight{0xEA, 0x58, 0x0C};
inline const QColor kAlertFillDark{0x45, 0x0A, 0x0A};
inline const QColor kAlertBorderDark{0x7F, 0x1D, 0x1D};
inline const QColor kAlertInkDark{0xFE, 0xCA, 0xCA};
inline const QColor kAlertAccentDark{0xF8, 0x71, 0x71};
}  // namespace dashboardpalette
