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
}  // namespace dashboardpalette
