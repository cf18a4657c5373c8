#pragma once

// The colour rules of the PDF template screens: reading a stored colour text,
// cleaning and checking what the user types, the preset palettes, the contrast
// of a swatch's icon and the HSV model of the colour picker. Plain functions,
// tested without a screen.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace templatecolours {

// A stored or typed colour text ("#RRGGBB", "#RGB", "#AARRGGBB", with or without
// "#", any case) as a colour; none when it is not one. Six digits and three
// digits are opaque; eight carry their alpha first.
std::optional<QColor> colourOf(const QString& text);

// Trimmed, "#" in front, upper case; three digits doubled (abc becomes AABBCC),
// which every reader of a stored template understands.
QString cleanHex(const QString& text);
// "#" and six or three hexadecimal digits.
bool validateHex(const QString& text);
// The field check: "Color is required", "Invalid hex code", or none.
std::optional<QString> hexFieldError(const QString& text);
// "#" and the six upper-case digits of the colour.
QString hexOf(const QColor& colour);

// The relative luminance of an sRGB colour (WCAG 2.0), 0 to 1.
double relativeLuminance(const QColor& colour);

struct ColorPreset {
  QString name;
  QString primary, secondary, text, tableHeaderBg, tableHeaderColor;
};
const std::vector<ColorPreset>& presets();

struct Choice {
  QString value;
  QString label;
};
const std::vector<Choice>& headerLayouts();
const std::vector<Choice>& fonts();

// The HSV model: hue 0..360, saturation and value 0..1.
struct Hsv {
  double hue = 0;
  double saturation = 0;
  double value = 0;
  friend bool operator==(const Hsv&, const Hsv&) = default;
};
Hsv hsvOf(const QColor& colour);
// Opaque, each component rounded to a whole 8-bit value.
QColor colourOfHsv(const Hsv& hsv);
// The hue of a pointer's height in the bar, limited to 0..360.
double hueAt(double y, double barHeight);
// Saturation and value of a pointer in the square, each limited to 0..1.
Hsv squareAt(double x, double y, double width, double height, double hue);
// The decimal texts' colour: whole numbers (else 0) limited to 0..255.
QColor colourOfDecimals(const QString& r, const QString& g, const QString& b);
// The hexadecimal field's colour: "#" removed, trimmed, exactly six hexadecimal
// digits; else none.
std::optional<QColor> colourOfHexField(const QString& text);

}  // namespace templatecolours
