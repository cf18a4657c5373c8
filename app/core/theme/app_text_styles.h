#pragma once

// The named text styles every screen uses. Each is a function of a dark flag
// (true when drawing on a dark background); the body styles also take isMuted
// for secondary text. A fresh value is returned on every call, so callers adjust
// size, weight or colour of their copy.

#include <QColor>
#include <QString>

#include <optional>

class QFont;
class QWidget;

struct TextStyle {
  QString family;
  int pixelSize = 14;
  int weight = 400;                     // 100..900
  std::optional<double> letterSpacing;  // absolute, in pixels; none: the font's own
  QColor color;

  // The font of this style (family with its substitutes, pixel size, weight,
  // letter spacing).
  [[nodiscard]] QFont font() const;
  // Applies font and text colour to a widget (font and palette roles
  // WindowText and Text).
  void applyTo(QWidget* widget) const;

  [[nodiscard]] TextStyle withColor(const QColor& c) const;
  [[nodiscard]] TextStyle withSize(int size) const;
  [[nodiscard]] TextStyle withWeight(int w) const;
};

struct AppTextStyles {
  static TextStyle displayLarge(bool isDark);
  static TextStyle displayMedium(bool isDark);
  static TextStyle h1(bool isDark);
  static TextStyle h2(bool isDark);
  static TextStyle h3(bool isDark);
  static TextStyle bodyLarge(bool isDark, bool isMuted = false);
  static TextStyle bodyMedium(bool isDark, bool isMuted = false);
  static TextStyle bodySmall(bool isDark, bool isMuted = false);
};
