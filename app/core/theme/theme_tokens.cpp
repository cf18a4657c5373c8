/*
 * Builds one colour set per theme and offers the colour arithmetic for painting and style sheets.
 * light() and dark() each build their set on the first call and hand out that same object
 * afterwards, and both of() overloads end in one of the two. The helpers return new colours, so
 * they leave the shared sets unchanged.
 */
#include "core/theme/theme_tokens.h"

#include "core/theme/theme_brightness.h"

#include <QString>

namespace {

// The values are written out (no other file's constants) so that the tokens can
// be read during static initialisation of other files.
ColorTokens themeTokensBuild(bool isDark) {
  ColorTokens t;
  t.surface = isDark ? QColor(0x20, 0x20, 0x21) : QColor(0xF5, 0xF8, 0xFA);
  t.raisedSurface = isDark ? QColor(0x1E, 0x29, 0x3B) : QColor(0xFF, 0xFF, 0xFF);
  t.border = isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xE6, 0xEE, 0xF8);
  t.text = isDark ? QColor(0xF8, 0xFA, 0xFC) : QColor(0x0F, 0x17, 0x2A);
  t.mutedText = isDark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x5B, 0x6B, 0x80);
  t.brand = QColor(0x10, 0x70, 0xC5);
  t.success = QColor(0x10, 0xB9, 0x81);
  t.warning = QColor(0xF5, 0x9E, 0x0B);
  t.danger = QColor(0xEF, 0x44, 0x44);
  t.isDark = isDark;
  return t;
}

}  // namespace

namespace Tokens {

const ColorTokens& light() {
  static const ColorTokens t = themeTokensBuild(false);
  return t;
}

const ColorTokens& dark() {
  static const ColorTokens t = themeTokensBuild(true);
  return t;
}

const ColorTokens& of(bool isDark) { return isDark ? dark() : light(); }

const ColorTokens& of(const QWidget* widget) { return of(ThemeBrightness::isDark(widget)); }

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

QColor over(const QColor& top, const QColor& below) {
  // Each channel is top * a + below * (1 - a): black at alpha 0.25 over white gives 0.75. The
  // alpha of below is not read, and the result is opaque because fromRgbF defaults alpha to 1.
  const float a = top.alphaF();
  return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                          top.blueF() * a + below.blueF() * (1 - a));
}

QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QString rgba(const QColor& c, double alpha) { return rgba(withAlpha(c, alpha)); }

QColor blend(const QColor& a, const QColor& b, double t) {
  // t = 0 gives a and t = 1 gives b; a channel going from 0.2 to 0.6 at t = 0.25 becomes 0.3. t is
  // not clamped here.
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// HexRgb leaves the alpha out, so a translucent colour needs rgba() to keep it.
QString css(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace Tokens
