#pragma once

// The colours the finance hub gives a meaning: each series of the
// profit-and-loss cards keeps one, good figures are green and bad ones red.

#include "core/theme/theme_colors.h"

#include <QColor>

namespace analyticspalette {
inline const QColor& kRevenue = ThemeColors::Palette::kBrand;  // also the selected item
inline const QColor& kExpenses = ThemeColors::Palette::kRed500;
inline const QColor& kProductCost = ThemeColors::Palette::Vivid::kOrange900;
inline const QColor& kOutsourced = ThemeColors::Palette::Vivid::kPurple500;
inline const QColor& kGood = ThemeColors::Palette::kEmerald500;
inline const QColor& kBad = ThemeColors::Palette::kRed500;
inline const QColor& kOutstanding = ThemeColors::Palette::Vivid::kAmber500;
inline const QColor& kInvoice = ThemeColors::Palette::Vivid::kCyan500;
inline const QColor& kRepair = ThemeColors::Palette::Vivid::kBlue500;
inline const QColor& kWarning = ThemeColors::Palette::Vivid::kOrange500;
}  // namespace analyticspalette
