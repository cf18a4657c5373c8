#pragma once

// The light and dark themes of the application frame. A theme is a plain value:
// its colours and component settings, the QPalette and the application style
// sheet made from them. Each of the four themes (light or dark, wide or narrow)
// is built once at its first request; the two variants differ only in where
// app-bar titles sit (centred from 600 logical pixels of window width on).
//
// Style-sheet hooks for widgets that take a component's look:
//   QFrame[card="true"]          card (surface colour, radius 16, 1 px border)
//   QFrame[divider="true"]       divider line
//   QPushButton                  filled button (action colour, radius 12)
//   QToolButton[fab="true"]      floating action button (radius 16)
//   QLineEdit & co.[error="true"] input in its error state
//   QWidget[appBar="true"]       app bar background

#include "core/theme/app_text_styles.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

enum class ThemeMode { system, light, dark };

struct ThemeData {
  bool isDark = false;
  bool isWide = true;
  QString fontFamily;

  QColor primaryColor;
  QColor scaffoldBackground;

  struct ColorScheme {
    QColor primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, background, onBackground;
  } colorScheme;

  struct AppBar {
    QColor background;
    int elevation = 0;
    QColor iconColor;
    TextStyle titleStyle;
    bool centerTitle = true;
  } appBar;

  struct Card {
    QColor color;
    int elevation = 0;
    int radius = 16;
    QColor borderColor;
    int borderWidth = 1;
  } card;

  struct Divider {
    QColor color;
    int space = 16;
    double thickness = 0.5;
  } divider;

  struct Input {
    QColor fillColor;
    int contentPadding = 16;
    TextStyle labelStyle;
    TextStyle hintStyle;
    int radius = 12;
    QColor borderColor;  // normal and enabled, 1 px
    QColor focusedBorderColor;
    int focusedBorderWidth = 2;
    QColor errorBorderColor;  // 1 px
  } input;

  struct FilledButton {
    QColor background;
    QColor foreground;
    int elevation = 0;
    int paddingHorizontal = 24;
    int paddingVertical = 16;
    int radius = 12;
    TextStyle textStyle;
  } filledButton;

  struct Fab {
    QColor background;
    QColor foreground;
    int elevation = 0;
    int radius = 16;
  } fab;

  [[nodiscard]] QPalette palette() const;
  [[nodiscard]] QString styleSheet() const;
};

struct AppTheme {
  // The property that marks a line edit inside a field that draws its own
  // frame: the theme's sheet gives it no fill, border or padding.
  static constexpr const char* kBareEntry = "bareEntry";
  // The theme for the window of the context (its logical width decides the
  // variant; no context or no window counts as wide).
  static const ThemeData& lightTheme(const QWidget* context);
  static const ThemeData& darkTheme(const QWidget* context);
  // The same by logical window width.
  static const ThemeData& lightThemeForWidth(int logicalWidth);
  static const ThemeData& darkThemeForWidth(int logicalWidth);

  // Whether the mode draws dark, given whether the system is in dark mode.
  [[nodiscard]] static bool isDark(ThemeMode mode, bool systemIsDark);
  // The same with the system's mode read from the application palette.
  [[nodiscard]] static bool isDark(ThemeMode mode);

  // Gives the application the theme's palette, style sheet and font.
  static void apply(QApplication* app, const ThemeData& theme);
  // The same for one widget tree (pages that ask for the light theme directly).
  static void apply(QWidget* root, const ThemeData& theme);
};
