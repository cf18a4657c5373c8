/*
 * Converts between colour texts, QColor and HSV values, and holds the fixed palettes, layouts and
 * fonts offered for templates. Typed hexadecimal text is normalised by cleanHex before validateHex
 * judges it, while colourOf reads a wider range of forms directly. In the picker, pointer
 * positions become an Hsv through hueAt and squareAt, colourOfHsv turns that into a colour, and
 * hsvOf goes the other way. The functions depend on their arguments alone; the static rules and
 * tables are built once and not changed.
 */
#include "features/settings/domain/template_colours.h"

#include "core/widgets/form_validators.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace templatecolours {

namespace {

// The plus makes an empty text fail. Signs, inner blanks and an "x" are refused too, so the number
// conversions that follow see digits only.
bool allHex(const QString& digits) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  return hex.match(digits).hasMatch();
}

}  // namespace

std::optional<QColor> colourOf(const QString& text) {
  QString digits = text.trimmed();
  digits.remove(QLatin1Char('#'));
  if (digits.isEmpty() || !allHex(digits)) return std::nullopt;
  if (digits.size() == 3) {
    QString doubled;
    // Each digit is repeated in place: "F0A" becomes "FF00AA".
    for (const QChar c : digits) doubled += QString(2, c);
    digits = doubled;
  }
  bool ok = false;
  const uint value = digits.toUInt(&ok, 16);
  // Fails when the value does not fit in 32 bits. Shorter texts of an unsupported length, such as
  // four digits, convert here and are turned away by the last return.
  if (!ok) return std::nullopt;
  if (digits.size() == 6) return QColor::fromRgb(0xFF000000U | value);  // colour-literal: allowed (typed)
  // fromRgba keeps the top byte as alpha, so "80FF0000" is red with alpha 128; fromRgb above gives
  // an opaque colour.
  if (digits.size() == 8) return QColor::fromRgba(value);               // colour-literal: allowed (typed)
  return std::nullopt;
}

QString cleanHex(const QString& text) {
  QString clean = text.trimmed().toUpper();
  if (!clean.startsWith(QLatin1Char('#'))) clean.prepend(QLatin1Char('#'));
  // Size 4 is "#" plus three digits. Anything else unsuitable passes through, so "xyz" becomes
  // "#XYZ" and is left for validateHex to refuse.
  if (clean.size() == 4 && allHex(clean.mid(1))) {
    QString doubled(QStringLiteral("#"));
    for (const QChar c : clean.mid(1)) doubled += QString(2, c);
    clean = doubled;
  }
  return clean;
}

bool validateHex(const QString& text) {
  // Eight digits are refused here although colourOf reads them, so a colour with alpha does not
  // pass the field check.
  static const QRegularExpression rule(QStringLiteral("^#([A-Fa-f0-9]{6}|[A-Fa-f0-9]{3})$"));
  return rule.match(text).hasMatch();
}

std::optional<QString> hexFieldError(const QString& text) {
  // The check runs on the cleaned text, so "4f46e5" passes without its "#". The typed text itself
  // is not altered; cleanHex has to be applied again to get the form that was checked.
  static const FormValidators::Rule rule =
      FormValidators::reading(QStringLiteral("Color is required"), QStringLiteral("Invalid hex code"),
                              [](const QString& t) { return validateHex(cleanHex(t)); });
  return rule(text);
}

QString hexOf(const QColor& colour) {
  // The mask drops the alpha, so transparency does not survive this conversion. Padding restores
  // leading zeros: pure blue is "ff" as a number and becomes "#0000FF".
  return QLatin1Char('#') + QString::number(colour.rgb() & 0xFFFFFFU, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

double relativeLuminance(const QColor& colour) {
  const auto channel = [](int v) {
    const double c = v / 255.0;
    // Undoes the sRGB curve before the weights apply: values up to 10 take the straight part, 11
    // and above the power. The weights add up to 1, so white gives 1 and black 0.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

const std::vector<ColorPreset>& presets() {
  // The palettes are template colours as the back end stores them.
  struct PresetRow {
    const char* name;
    // The order is primary, secondary, text, table header background, table header colour; the
    // rows are copied into ColorPreset by position.
    const char* colours[5];
  };
  static const PresetRow rows[] = {
      {"Classic Indigo", {"#4F46E5", "#818CF8", "#1F2937", "#F3F4F6", "#374151"}},  // colour-literal: allowed (stored)
      {"Emerald Mint", {"#059669", "#34D399", "#065F46", "#ECFDF5", "#047857"}},    // colour-literal: allowed (stored)
      {"Crimson Rose", {"#DC2626", "#F87171", "#7F1D1D", "#FEF2F2", "#B91C1C"}},    // colour-literal: allowed (stored)
      {"Slate Charcoal", {"#4B5563", "#9CA3AF", "#111827", "#F9FAFB", "#374151"}},  // colour-literal: allowed (stored)
      {"Sunset Amber", {"#D97706", "#FBBF24", "#78350F", "#FEF3C7", "#92400E"}},    // colour-literal: allowed (stored)
      {"Royal Purple", {"#7C3AED", "#A78BFA", "#4C1D95", "#F5F3FF", "#6D28D9"}},    // colour-literal: allowed (stored)
  };
  static const std::vector<ColorPreset> table = [] {
    std::vector<ColorPreset> out;
    for (const PresetRow& r : rows) {
      out.push_back({QString::fromLatin1(r.name), QString::fromLatin1(r.colours[0]), QString::fromLatin1(r.colours[1]),
                     QString::fromLatin1(r.colours[2]), QString::fromLatin1(r.colours[3]),
                     QString::fromLatin1(r.colours[4])});
    }
    return out;
  }();
  return table;
}

const std::vector<Choice>& headerLayouts() {
  static const std::vector<Choice> layouts{{QStringLiteral("left"), QStringLiteral("Left Aligned")},
                                           {QStringLiteral("right"), QStringLiteral("Right Aligned")},
                                           {QStringLiteral("split"), QStringLiteral("Split Bar")}};
  return layouts;
}

const std::vector<Choice>& fonts() {
  // The value and the label are not interchangeable: "RobotoMono" is written without the space
  // that its label has.
  static const std::vector<Choice> list{{QStringLiteral("Satoshi"), QStringLiteral("Satoshi (Premium Sans)")},
                                        {QStringLiteral("Poppins"), QStringLiteral("Poppins (Rounded Sans)")},
                                        {QStringLiteral("Inter"), QStringLiteral("Inter (Neutral Sans)")},
                                        {QStringLiteral("Lora"), QStringLiteral("Lora (Elegant Serif)")},
                                        {QStringLiteral("RobotoMono"), QStringLiteral("Roboto Mono (Technical)")}};
  return list;
}

Hsv hsvOf(const QColor& colour) {
  const double r = colour.red() / 255.0, g = colour.green() / 255.0, b = colour.blue() / 255.0;
  const double max = std::max({r, g, b});
  const double delta = max - std::min({r, g, b});
  Hsv hsv;
  hsv.value = max;
  // Black has a maximum of 0, and the test avoids dividing by it.
  hsv.saturation = max == 0 ? 0 : delta / max;
  if (delta == 0) {
    // A grey has no hue and reports 0, so converting to a colour and back loses the hue; a caller
    // that wants to keep it must hold it separately.
    hsv.hue = 0;
  } else if (max == r) {
    hsv.hue = 60 * std::fmod((g - b) / delta, 6.0);
    // fmod keeps the sign, so reds leaning to blue come out negative: (255, 0, 128) gives about
    // -30 and becomes about 330.
    if (hsv.hue < 0) hsv.hue += 360;
  } else if (max == g) {
    hsv.hue = 60 * ((b - r) / delta + 2);
  } else {
    hsv.hue = 60 * ((r - g) / delta + 4);
  }
  return hsv;
}

QColor colourOfHsv(const Hsv& hsv) {
  // c is the spread between the largest and smallest component, x the middle one and m the amount
  // added to all three. Hue 30 at full saturation and value gives c = 1, x = 0.5, m = 0, hence
  // (255, 128, 0).
  const double c = hsv.value * hsv.saturation;
  const double x = c * (1 - std::abs(std::fmod(hsv.hue / 60.0, 2.0) - 1));
  const double m = hsv.value - c;
  double r = 0, g = 0, b = 0;
  if (hsv.hue < 60) {
    r = c, g = x;
  } else if (hsv.hue < 120) {
    r = x, g = c;
  } else if (hsv.hue < 180) {
    g = c, b = x;
  } else if (hsv.hue < 240) {
    g = x, b = c;
  } else if (hsv.hue < 300) {
    r = x, b = c;
  } else {
    // Hue 360 also lands here; x is then 0, so it gives the same red as hue 0.
    r = c, b = x;
  }
  const auto byte = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
  return QColor(byte(r), byte(g), byte(b));
}

double hueAt(double y, double barHeight) {
  // A bar without height would divide by zero, so it answers hue 0.
  if (barHeight <= 0) return 0;
  return std::clamp(y / barHeight * 360.0, 0.0, 360.0);
}

Hsv squareAt(double x, double y, double width, double height, double hue) {
  Hsv hsv;
  hsv.hue = hue;
  hsv.saturation = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0;
  // y grows downwards, so the top edge is full value. In a square of 200 by 100 the point (50, 25)
  // gives saturation 0.25 and value 0.75.
  hsv.value = height > 0 ? std::clamp(1 - y / height, 0.0, 1.0) : 0;
  return hsv;
}

QColor colourOfDecimals(const QString& r, const QString& g, const QString& b) {
  const auto component = [](const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // "300" becomes 255 and "-4" becomes 0, but a number too large for int fails to parse and
    // gives 0, not 255.
    return ok ? std::clamp(v, 0, 255) : 0;
  };
  return QColor(component(r), component(g), component(b));
}

std::optional<QColor> colourOfHexField(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('#'));
  // Trimming after the removal accepts "# AABBCC", which colourOf refuses because it trims first.
  digits = digits.trimmed();
  // Three digits give none here, where colourOf would double them.
  if (digits.size() != 6 || !allHex(digits)) return std::nullopt;
  // Six checked digits fit in 24 bits, so the conversion cannot fail and needs no flag; the top
  // byte makes the colour opaque.
  return QColor::fromRgb(0xFF000000U | digits.toUInt(nullptr, 16));  // colour-literal: allowed (typed)
}

}  // namespace templatecolours
