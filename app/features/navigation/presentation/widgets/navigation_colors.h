/*
 * Gives colours by theme as small inline functions that return fresh values and hold no state,
 * together with a scroll bar style sheet built from the line colour.
 */
#pragma once

// The colours the navigation views share.

#include <QColor>
#include <QString>

namespace NavColors {
inline QColor brand() { return {0x10, 0x70, 0xC5}; }
inline QColor brandLight() { return {0x25, 0x90, 0xE8}; }
inline QColor darkSurface() { return {0x1E, 0x29, 0x3B}; }
inline QColor surface(bool isDark) { return isDark ? darkSurface() : QColor(0xFF, 0xFF, 0xFF); }
// The colour is taken by value, so the caller's copy keeps its alpha. The opacity runs from 0 to 1
// and replaces the present alpha rather than multiplying it.
inline QColor withAlpha(QColor c, double opacity) {
  c.setAlphaF(opacity);
  return c;
}
inline QColor mutedIcon(bool isDark) { return isDark ? QColor(0xCB, 0xD5, 0xE1) : QColor(0x47, 0x55, 0x69); }
inline QColor mutedLabel(bool isDark) {
  // The dark variant is translucent white and so takes on some of the background, unlike the
  // opaque light one.
  return isDark ? withAlpha(QColor(0xFF, 0xFF, 0xFF), 0.7) : QColor(0x0F, 0x17, 0x2A);
}
// Secondary texts (role label, subtitles).
inline QColor muted(bool isDark) { return isDark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B); }
inline QColor strong(bool isDark) { return isDark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A); }
inline QColor line(bool isDark) { return isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0); }
// A thin vertical scroll bar for the menu and the sheet.
inline QString scrollBarStyle(bool isDark) {
  // The handle takes the line colour, #334155 on dark and #e2e8f0 on light. Zero-height line
  // buttons remove the arrows.
  return QStringLiteral(
             "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(line(isDark).name());
}
}  // namespace NavColors
