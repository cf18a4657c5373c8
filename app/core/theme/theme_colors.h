#pragma once

// Named colours of the themes beside the semantic tokens (theme_tokens.h): shades
// that a few components share and that have no token of their own.

#include <QColor>
#include <QString>

namespace ThemeColors {

// Text and icons drawn on the brand colour or on a strong accent.
inline const QColor kOnAccent{0xFF, 0xFF, 0xFF};
// Shapes painted only for their coverage (masks, cut-outs): the colour is unused.
inline const QColor kMask{0x00, 0x00, 0x00};
// Black at the given opacity: the dimming behind drawers and sheets, shadows.
inline QColor scrim(int alpha) { return {0x00, 0x00, 0x00, alpha}; }
// White at the given opacity: highlights on dark fills.
inline QColor glow(int alpha) { return {0xFF, 0xFF, 0xFF, alpha}; }

// The brand blue as a hover, and the pale blue of focus rings.
inline const QColor kBrandHover{0x15, 0x65, 0xC0};
inline const QColor kFocusRing{0x93, 0xC5, 0xFD};
// A pale wash of the brand behind a selected row (light theme).
inline const QColor kBrandWash{0xED, 0xF5, 0xFD};
// A pale blue chip fill (light theme) and its dark counterpart.
inline QColor infoFill(bool isDark) { return isDark ? QColor(0x26, 0x2D, 0x37) : QColor(0xEF, 0xF6, 0xFF); }

// Hairlines between sections (a shade apart from the card border in the light theme).
inline QColor line(bool isDark) { return isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0); }
// Secondary texts of the navigation and lists (role labels, subtitles).
inline QColor secondaryText(bool isDark) { return isDark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B); }
// Body text and quiet icons (the body text styles' colour).
inline QColor bodyText(bool isDark) { return isDark ? QColor(0xCB, 0xD5, 0xE1) : QColor(0x47, 0x55, 0x69); }
// A quiet fill: placeholders, avatars without a picture.
inline QColor quietFill(bool isDark) { return isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xF1, 0xF5, 0xF9); }
// The lightest fill of a row or tile on the light surface.
inline const QColor kSubtleFill{0xF8, 0xFA, 0xFC};
// The deep page colour of the dark theme (slate), behind raised surfaces.
inline const QColor kDeepSlate{0x0F, 0x17, 0x2A};

// Dark blue text and icons of the dark theme (the secondary action's blue there).
inline const QColor kBrandOnDark{0x60, 0xA5, 0xFA};
// Green texts that keep 4.5:1 on the theme's surfaces.
inline QColor successText(bool isDark) { return isDark ? QColor(0x34, 0xD3, 0x99) : QColor(0x04, 0x78, 0x57); }
// An unfilled segment of a progress track.
inline QColor inactiveTrack(bool isDark) { return isDark ? QColor(0x47, 0x55, 0x69) : QColor(0xE2, 0xE8, 0xF0); }
// The default snack bar, the offline notice's red, and the ink of printed reports.
inline const QColor kSnackBar{0x32, 0x32, 0x32};
inline const QColor kOfflineRed{0xF4, 0x43, 0x36};
inline const QColor kPrintInk{0x1F, 0x29, 0x37};

// The tiles of the business setup steps: a pale wash and the deep ink on it.
inline const QColor kBlueWash{0xE6, 0xF1, 0xFB};
inline const QColor kBlueInk{0x18, 0x5F, 0xA5};
inline const QColor kGreenWash{0xE1, 0xF5, 0xEE};
inline const QColor kGreenInk{0x0F, 0x6E, 0x56};
inline const QColor kVioletWash{0xEE, 0xED, 0xFE};
inline const QColor kVioletInk{0x53, 0x4A, 0xB7};
inline const QColor kAmberWash{0xFA, 0xEE, 0xDA};
inline const QColor kAmberInk{0x85, 0x4F, 0x0B};

// Neutral greys of forms (step markers, dashed outlines, struck-through texts).
inline const QColor kGrey{0x9C, 0xA3, 0xAF};
inline const QColor kGreyLine{0xE5, 0xE7, 0xEB};
inline const QColor kGreyFill{0xF3, 0xF4, 0xF6};
inline const QColor kGreyBorder{0xD1, 0xD5, 0xDB};
inline const QColor kPaperFill{0xF9, 0xFA, 0xFB};

// The readable text of the branch chip: violet for all branches, blue for one.
inline QColor violetText(bool isDark) { return isDark ? QColor(0xCE, 0x93, 0xD8) : QColor(0x6A, 0x1B, 0x9A); }
inline QColor blueText(bool isDark) { return isDark ? QColor(0x93, 0xC5, 0xFD) : QColor(0x1D, 0x4E, 0xD8); }

// A thin vertical scroll bar for menus and sheets.
inline QString thinScrollBarStyle(bool isDark) {
  return QStringLiteral(
             "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(line(isDark).name());
}

}  // namespace ThemeColors
