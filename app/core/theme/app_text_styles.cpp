/*
 * Builds TextStyle values from a size, a weight, a spacing and a colour picked by brightness, and
 * turns them into fonts and palettes. Headings go through heading() and body texts through body(),
 * both ending in make(), so the shared family is set in one place. font() and applyTo() are where
 * a style reaches Qt; withColor(), withSize() and withWeight() change a copy and leave the
 * original alone.
 */
#include "core/theme/app_text_styles.h"

#include "core/theme/app_fonts.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace {

const QColor kStrongLight(0x0F, 0x17, 0x2A);
const QColor kStrongDark(0xF8, 0xFA, 0xFC);
const QColor kBodyLight(0x47, 0x55, 0x69);
// Muted texts keep 4.5:1 on the theme's surfaces and page backgrounds.
const QColor kBodyLightMuted(0x5B, 0x6B, 0x80);
const QColor kBodyDark(0xCB, 0xD5, 0xE1);
const QColor kBodyDarkMuted(0x94, 0xA3, 0xB8);

TextStyle make(int size, int weight, std::optional<double> spacing, QColor color) {
  TextStyle s;
  s.family = QString::fromLatin1(AppFonts::kFamily);
  s.pixelSize = size;
  s.weight = weight;
  s.letterSpacing = spacing;
  s.color = color;
  return s;
}

TextStyle heading(int size, int weight, std::optional<double> spacing, bool isDark) {
  return make(size, weight, spacing, isDark ? kStrongDark : kStrongLight);
}

// Weight is 400 and spacing is left to the font. bodySmall(true, true), for example, arrives here
// as size 12 and takes kBodyDarkMuted.
TextStyle body(int size, bool isDark, bool isMuted) {
  const QColor c = isDark ? (isMuted ? kBodyDarkMuted : kBodyDark) : (isMuted ? kBodyLightMuted : kBodyLight);
  return make(size, 400, std::nullopt, c);
}

}  // namespace

QFont TextStyle::font() const {
  // Registers the substitutes before the font is built, so a style finds them even if no theme has
  // been applied yet.
  AppFonts::install();
  QFont f(family);
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  if (letterSpacing) f.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
  return f;
}

void TextStyle::applyTo(QWidget* widget) const {
  widget->setFont(font());
  // Starts from the widget's own palette so that roles not set below keep their colours.
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  // A label inside a button takes the button's roles and paints in ButtonText.
  p.setColor(QPalette::ButtonText, color);
  widget->setPalette(p);
}

TextStyle TextStyle::withColor(const QColor& c) const {
  TextStyle s = *this;
  s.color = c;
  return s;
}
TextStyle TextStyle::withSize(int size) const {
  TextStyle s = *this;
  s.pixelSize = size;
  return s;
}
TextStyle TextStyle::withWeight(int w) const {
  TextStyle s = *this;
  s.weight = w;
  return s;
}

TextStyle AppTextStyles::displayLarge(bool isDark) { return heading(32, 700, -1.0, isDark); }
TextStyle AppTextStyles::displayMedium(bool isDark) { return heading(28, 700, -0.5, isDark); }
TextStyle AppTextStyles::h1(bool isDark) { return heading(24, 700, -0.5, isDark); }
TextStyle AppTextStyles::h2(bool isDark) { return heading(20, 700, -0.2, isDark); }
TextStyle AppTextStyles::h3(bool isDark) { return heading(18, 600, std::nullopt, isDark); }
TextStyle AppTextStyles::bodyLarge(bool isDark, bool isMuted) { return body(16, isDark, isMuted); }
TextStyle AppTextStyles::bodyMedium(bool isDark, bool isMuted) { return body(14, isDark, isMuted); }
TextStyle AppTextStyles::bodySmall(bool isDark, bool isMuted) { return body(12, isDark, isMuted); }
