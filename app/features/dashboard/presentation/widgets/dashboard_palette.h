#pragma once

// The home page's accent colours, one set for its screen, cards, charts and
// sheets; the brand, error and strong ink are the theme's own.

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QColor>

namespace dashboardpalette {
inline const QColor& kBrand = Tokens::light().brand;
inline const QColor& kRed = Tokens::light().danger;
inline const QColor& kInk = Tokens::light().text;
inline const QColor& kGreen = Tokens::light().success;
inline const QColor& kBlue = ThemeColors::Palette::kBlue500;
inline const QColor& kViolet = ThemeColors::Palette::kViolet500;
inline const QColor& kAmber = Tokens::light().warning;
inline const QColor& kOrange = ThemeColors::Palette::kOrange500;
inline const QColor& kSky = ThemeColors::Palette::kSky400;
inline const QColor& kPurple = ThemeColors::Palette::kPurple500;
inline const QColor& kSlate = ThemeColors::Palette::kSlate800;
inline const QColor& kSlateGrey = ThemeColors::Palette::kSlate500;
inline const QColor& kSlateLight = ThemeColors::Palette::kSlate400;
inline const QColor& kEmerald = ThemeColors::Palette::kEmerald600;
inline const QColor& kGrey = ThemeColors::Palette::Vivid::kGrey500;
// The maturing-cheques alert: orange tones on light, dark red tones on dark.
inline const QColor& kAlertFillLight = ThemeColors::Palette::kOrange50;
inline const QColor& kAlertBorderLight = ThemeColors::Palette::kOrange200;
inline const QColor& kAlertInkLight = ThemeColors::Palette::kOrange800;
inline const QColor& kAlertAccentLight = ThemeColors::Palette::kOrange600;
inline const QColor& kAlertFillDark = ThemeColors::Palette::kRed950;
inline const QColor& kAlertBorderDark = ThemeColors::Palette::kRed900;
inline const QColor& kAlertInkDark = ThemeColors::Palette::kRed200;
inline const QColor& kAlertAccentDark = ThemeColors::Palette::kRed400;
}  // namespace dashboardpalette
