#pragma once

// The fixed colours of the finance hub's charts and cards that the named shades
// (theme_colors.h) do not hold: the expense categories' ten colours by
// position, the earning sources' repair blue, the deep orange of expenses, the
// blues of the quotation value card and the dark track of a share bar.

#include <QColor>

#include <array>

namespace ChartColors {

// The colour of the category at position p is kCategories[p % 10].
inline const std::array<QColor, 10> kCategories{
    QColor(0x63, 0x66, 0xF1), QColor(0x10, 0xB9, 0x81), QColor(0xF5, 0x9E, 0x0B), QColor(0xEF, 0x44, 0x44),
    QColor(0x06, 0xB6, 0xD4), QColor(0x8B, 0x5C, 0xF6), QColor(0xEC, 0x48, 0x99), QColor(0xF9, 0x73, 0x16),
    QColor(0x14, 0xB8, 0xA6), QColor(0x3B, 0x82, 0xF6)};

inline const QColor kDodgerBlue{0x1E, 0x90, 0xFF};
inline const QColor kDeepOrange{0xFF, 0x57, 0x22};
// The quotation value card's gradient, deep to bright.
inline const QColor kNavy{0x0D, 0x47, 0xA1};
inline const QColor kRoyalBlue{0x19, 0x76, 0xD2};
// A share bar's track on the dark surface.
inline const QColor kCharcoal{0x20, 0x20, 0x21};

}  // namespace ChartColors
