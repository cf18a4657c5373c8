#include "core/theme/theme_brightness.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace ThemeBrightness {

namespace {
std::optional<bool> windowDefault;
}  // namespace

void setWindowDefault(bool isDark) { windowDefault = isDark; }

bool isDark(const QWidget* widget) {
  // The themed root (marked by AppTheme::apply) decides: widgets below it may
  // hold palettes of their own from style-sheet polishing.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant mark = w->property("themeIsDark");
    if (mark.isValid()) return mark.toBool();
  }
  // Not on screen yet: the main window's theme, where there is one.
  if (windowDefault) return *windowDefault;
  // A root themed by hand: the nearest widget whose palette was set.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->testAttribute(Qt::WA_SetPalette)) return w->palette().color(QPalette::Window).lightness() < 128;
  }
  return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool resolve(std::optional<bool> flag, const QWidget* widget) { return flag ? *flag : isDark(widget); }

}  // namespace ThemeBrightness
