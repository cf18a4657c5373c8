/*
 * Measures contrast from relative luminance and shifts colours in small steps until text reads.
 * Translucent colours are flattened first, since the ratio looks at the colour channels alone. The
 * surface and tint helpers only choose the backgrounds and leave the search to readable().
 */
#include "core/theme/text_colors.h"

#include "core/theme/theme_brightness.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace TextColors {

namespace {

double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The alpha of the lower colour is ignored: it counts as opaque.
QColor opaqueOver(const QColor& top, const QColor& below) {
  if (top.alpha() == 255) return top;
  return mix(below, QColor(top.red(), top.green(), top.blue()), top.alphaF());
}

}  // namespace

// The order of the arguments does not matter; white and black give 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor& accent, const QColor& background, double minimum) {
  return readable(accent, background, QColor(0xFF, 0xFF, 0xFF), minimum);
}

QColor readable(const QColor& accent, const QColor& background, const QColor& below, double minimum) {
  const QColor bg = opaqueOver(background, below);
  const QColor start = opaqueOver(accent, bg);
  if (contrast(start, bg) >= minimum) return start;
  // Near 0.18 black and white contrast about equally (0.23 / 0.05 = 4.6 and 1.05 / 0.23 = 4.57),
  // so the chosen end meets the default 4.5 on any background.
  const QColor target = luminance(bg) > 0.18 ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF);
  // A moved colour keeps a little room over the minimum: the tint it lies on is
  // painted in whole channel steps, which can land a hair from the blend here.
  constexpr double kRoom = 0.08;
  for (int step = 1; step <= 40; ++step) {
    const QColor c = mix(start, target, step / 40.0);
    if (contrast(c, bg) >= minimum + kRoom) return c;
  }
  // A higher minimum may be out of reach on a mid-tone; the end colour is then the closest result.
  return target;
}

QColor onSurface(const QColor& accent, bool isDark) {
  return readable(accent, isDark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xFF, 0xFF, 0xFF));
}

// The second pass starts from the first one's result, so it moves the colour only if the page
// needs more.
QColor onTint(const QColor& accent, const QColor& tint, bool isDark) {
  const ColorTokens& tokens = Tokens::of(isDark);
  return readable(readable(accent, tint, tokens.raisedSurface), tint, tokens.surface);
}

QColor fillUnderWhite(const QColor& fill) {
  const QColor white(0xFF, 0xFF, 0xFF);
  if (contrast(white, fill) >= 4.5) return fill;
  for (int step = 1; step <= 40; ++step) {
    const QColor c = mix(fill, QColor(0, 0, 0), step / 40.0);
    if (contrast(white, c) >= 4.58) return c;
  }
  return QColor(0, 0, 0);
}

// A picture or pixmap is no widget, so the cast gives null and isDark falls back to the window
// default, then the application palette.
QColor onSurface(const QColor& accent, const QPainter& painter) {
  return onSurface(accent, ThemeBrightness::isDark(dynamic_cast<const QWidget*>(painter.device())));
}

}  // namespace TextColors
