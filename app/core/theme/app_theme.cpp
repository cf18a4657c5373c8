/*
 * Turns a brightness and a width class into a ThemeData, and that into a QPalette and a style
 * sheet for the application or one widget tree. build() fills four ThemeData values, kept as
 * statics and handed out by reference; palette() and styleSheet() derive from their fields. The
 * apply() overloads first install the font substitutes and the hint filter, then set palette,
 * sheet and base font. The filter does its work later, during polish and change events, and asks
 * ThemeBrightness which brightness a field sits in.
 */
#include "core/theme/app_theme.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_tokens.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// isWide affects only the stored flag and the centred app bar title; colours and text styles do
// not depend on it. Brand and danger are taken from the light tokens in both themes.
ThemeData build(bool isDark, bool isWide) {
  ThemeData t;
  t.isDark = isDark;
  t.isWide = isWide;
  t.fontFamily = QString::fromLatin1(AppFonts::kFamily);
  t.primaryColor = Tokens::light().brand;
  t.scaffoldBackground = isDark ? QColor(0x20, 0x20, 0x21) : QColor(0xF5, 0xF8, 0xFA);

  auto& cs = t.colorScheme;
  cs.primary = Tokens::light().brand;
  cs.onPrimary = isDark ? kBlack : kWhite;
  cs.secondary = QColor(0x25, 0x90, 0xE8);
  cs.onSecondary = kBlack;
  cs.error = Tokens::light().danger;
  cs.onError = isDark ? kBlack : kWhite;
  cs.surface = isDark ? QColor(0x1E, 0x29, 0x3B) : kWhite;
  cs.onSurface = isDark ? kWhite : kBlack;
  cs.background = isDark ? QColor(0x12, 0x12, 0x12) : kWhite;
  cs.onBackground = isDark ? kWhite : kBlack;

  t.appBar.background = isDark ? QColor(0x1E, 0x29, 0x3B) : kWhite;
  t.appBar.iconColor = Tokens::of(isDark).text;
  t.appBar.titleStyle = AppTextStyles::h2(isDark);
  t.appBar.centerTitle = isWide;

  const QColor border = Tokens::of(isDark).border;
  t.card.color = isDark ? QColor(0x1E, 0x29, 0x3B) : kWhite;
  t.card.borderColor = border;
  t.divider.color = border;

  t.input.fillColor = isDark ? QColor(0x1E, 0x29, 0x3B) : kWhite;
  t.input.labelStyle = AppTextStyles::bodyMedium(isDark, true);
  t.input.hintStyle = AppTextStyles::bodyMedium(isDark, true);
  t.input.borderColor = border;
  t.input.focusedBorderColor = Tokens::light().brand;
  t.input.errorBorderColor = Tokens::light().danger;

  t.filledButton.background = Tokens::light().brand;
  // White in both themes, unlike colorScheme.onPrimary, which is black in the dark one.
  t.filledButton.foreground = kWhite;
  TextStyle buttonText;
  buttonText.family = t.fontFamily;
  buttonText.pixelSize = 16;
  buttonText.weight = 600;
  buttonText.letterSpacing = 0.2;
  buttonText.color = kWhite;
  t.filledButton.textStyle = buttonText;

  t.fab.background = Tokens::light().brand;
  t.fab.foreground = kWhite;
  return t;
}

// Gives #rrggbb, so QColor(0x20, 0x20, 0x21) becomes #202021; any alpha is dropped.
QString css(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

// setColor() without a colour group sets the active, inactive and disabled groups alike, so this
// palette gives disabled widgets no colours of their own.
QPalette ThemeData::palette() const {
  QPalette p;
  const QColor text = Tokens::of(isDark).text;
  p.setColor(QPalette::Window, scaffoldBackground);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, input.fillColor);
  p.setColor(QPalette::AlternateBase, colorScheme.surface);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::PlaceholderText, input.hintStyle.color);
  p.setColor(QPalette::Button, colorScheme.surface);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, primaryColor);
  p.setColor(QPalette::HighlightedText, kWhite);
  p.setColor(QPalette::ToolTipBase, colorScheme.surface);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Link, primaryColor);
  p.setColor(QPalette::BrightText, colorScheme.error);
  p.setColor(QPalette::Mid, divider.color);
  return p;
}

// Rules match by widget class and by dynamic properties such as card or fab, which a widget must
// carry as true to be styled by them. Where two rules of equal specificity match, the later one
// wins, so their order here counts. Each arg() call fills the lowest-numbered markers left, so
// arguments must follow the numbering.
QString ThemeData::styleSheet() const {
  const QString textColor = css(Tokens::of(isDark).text);
  const auto& b = filledButton;
  QString s;
  s += QStringLiteral("QWidget[appBar=\"true\"] { background: %1; color: %2; }\n")
           .arg(css(appBar.background), css(appBar.iconColor));
  s += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: %2px solid %3; border-radius: %4px; }\n")
           .arg(css(card.color))
           .arg(card.borderWidth)
           .arg(css(card.borderColor))
           .arg(card.radius);
  s += QStringLiteral("QFrame[divider=\"true\"] { background: %1; border: none; max-height: 1px; min-height: 1px; }\n")
           .arg(css(divider.color));
  // The 1px border and the padding add up to contentPadding, and the focus rule below does the
  // same with its own width, so the text does not move on focus. With a contentPadding of 12 and a
  // focus width of 2, for example, that is 1 + 11 and 2 + 10.
  s += QStringLiteral(
           "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {"
           " background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: %5px; }\n")
           .arg(css(input.fillColor), textColor, css(input.borderColor))
           .arg(input.radius)
           .arg(input.contentPadding - 1);
  s += QStringLiteral(
           "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus,"
           " QDoubleSpinBox:focus, QDateEdit:focus { border: %1px solid %2; padding: %3px; }\n")
           .arg(input.focusedBorderWidth)
           .arg(css(input.focusedBorderColor))
           .arg(input.contentPadding - input.focusedBorderWidth);
  // Comes after the focus rule, which has the same specificity, so a focused field in error keeps
  // the error colour.
  s += QStringLiteral(
           "QLineEdit[error=\"true\"], QTextEdit[error=\"true\"], QPlainTextEdit[error=\"true\"],"
           " QComboBox[error=\"true\"] { border: 1px solid %1; }\n")
           .arg(css(input.errorBorderColor));
  // An entry inside a field that draws its own frame: no fill, border or padding
  // of its own, focused or not.
  s += QStringLiteral(
           "QLineEdit[%1=\"true\"], QLineEdit[%1=\"true\"]:focus { background: transparent; border: none;"
           " padding: 0; }\n")
           .arg(QLatin1String(AppTheme::kBareEntry));
  s += QStringLiteral(
           "QPushButton { background: %1; color: %2; border: none; border-radius: %3px;"
           " padding: %4px %5px; font-size: %6px; font-weight: %7; }\n")
           .arg(css(b.background), css(b.foreground))
           .arg(b.radius)
           .arg(b.paddingVertical)
           .arg(b.paddingHorizontal)
           .arg(b.textStyle.pixelSize)
           .arg(b.textStyle.weight);
  s += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n")
           .arg(css(divider.color), css(input.hintStyle.color));
  // A secondary action beside a filled one (Cancel): outlined, in a blue that
  // keeps 4.5:1 on the theme's surfaces.
  const QString secondary = css(isDark ? QColor(0x60, 0xA5, 0xFA) : Tokens::light().brand);
  s += QStringLiteral(
           "QPushButton[secondary=\"true\"] { background: transparent; color: %1; border: 1px solid %1;"
           " padding: %2px %3px; }\n")
           .arg(secondary)
           .arg(b.paddingVertical / 2)
           .arg(b.paddingHorizontal / 2);
  // A disabled secondary button also matches the plain disabled rule, but the outlined rule comes
  // later with equal specificity and keeps the background transparent. This one, more specific
  // than both, sets the text and border colours.
  s += QStringLiteral("QPushButton[secondary=\"true\"]:disabled { color: %1; border-color: %2; }\n")
           .arg(css(input.hintStyle.color), css(divider.color));
  s += QStringLiteral("QToolButton[fab=\"true\"] { background: %1; color: %2; border: none; border-radius: %3px; }\n")
           .arg(css(fab.background), css(fab.foreground))
           .arg(fab.radius);
  // Scroll bars in the theme's greys: the style's own are drawn from a light
  // palette and stood out as pale bars on the dark surfaces.
  const QString thumb = css(isDark ? QColor(0x47, 0x55, 0x69) : QColor(0xCB, 0xD5, 0xE1));
  const QString thumbHover = css(isDark ? QColor(0x64, 0x74, 0x8B) : QColor(0x94, 0xA3, 0xB8));
  // The 12px bar less a 2px margin on each side leaves an 8px thumb, whose ends the 4px radius
  // rounds fully. The zero-sized line buttons remove the arrows.
  s += QStringLiteral(
           "QScrollBar:vertical { background: transparent; width: 12px; margin: 0; border: none; }\n"
           "QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; border: none; }\n"
           "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; margin: 2px; }\n"
           "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 32px; margin: 2px; }\n"
           "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
           "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
           .arg(thumb, thumbHover);
  return s;
}

// Both variants are built on the first call and live until the program ends, so the returned
// reference can be kept. 600 counts as wide, 599 as narrow.
const ThemeData& AppTheme::lightThemeForWidth(int logicalWidth) {
  static const ThemeData wide = build(false, true);
  static const ThemeData narrow = build(false, false);
  return logicalWidth >= 600 ? wide : narrow;
}

const ThemeData& AppTheme::darkThemeForWidth(int logicalWidth) {
  static const ThemeData wide = build(true, true);
  static const ThemeData narrow = build(true, false);
  return logicalWidth >= 600 ? wide : narrow;
}

namespace {
int windowWidth(const QWidget* context) {
  // No widget means no window to measure; 600 then selects the wide variant.
  if (!context) return 600;
  const QWidget* w = context->window();
  return w ? w->width() : 600;
}
}  // namespace

const ThemeData& AppTheme::lightTheme(const QWidget* context) { return lightThemeForWidth(windowWidth(context)); }
const ThemeData& AppTheme::darkTheme(const QWidget* context) { return darkThemeForWidth(windowWidth(context)); }

bool AppTheme::isDark(ThemeMode mode) {
  // Judges by the application palette's window colour at the moment of the call: lightness 127 is
  // dark, 128 is light.
  const bool systemIsDark = QApplication::palette().color(QPalette::Window).lightness() < 128;
  return isDark(mode, systemIsDark);
}

bool AppTheme::isDark(ThemeMode mode, bool systemIsDark) {
  switch (mode) {
    case ThemeMode::dark:
      return true;
    case ThemeMode::light:
      return false;
    case ThemeMode::system:
      return systemIsDark;
  }
  // Reached only by a value outside the enumerators above.
  return false;
}

namespace {

// A field's hint in the theme's muted text colour. The theme's sheet colours a
// field's text, and the sheet engine then draws the hint at half that colour,
// which reads 3.4:1 on a light field; the sheet has no hint colour of its own.
// A hint colour set on the field itself outlasts the sheet's polish, so each
// field gets its theme's hint whenever the sheet (re)styles it.
class FieldHints final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returns false on every path, so the event still goes on to the field.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::StyleChange && type != QEvent::PaletteChange) return false;
    if (!watched->isWidgetType()) return false;
    if (!qobject_cast<QLineEdit*>(watched) && !qobject_cast<QTextEdit*>(watched) &&
        !qobject_cast<QPlainTextEdit*>(watched)) {
      return false;
    }
    auto* field = static_cast<QWidget*>(watched);
    const bool dark = ThemeBrightness::isDark(field);
    // Either width would do, since the hint colour depends on brightness alone.
    const QColor hint =
        (dark ? AppTheme::darkThemeForWidth(600) : AppTheme::lightThemeForWidth(600)).input.hintStyle.color;
    QPalette palette = field->palette();
    // setPalette() can itself send a PaletteChange, which comes back through this filter. On that
    // second pass the colours are equal and this test ends the loop.
    if (palette.color(QPalette::PlaceholderText) == hint) return false;
    palette.setColor(QPalette::PlaceholderText, hint);
    field->setPalette(palette);
    return false;
  }
};

// Adds one filter to the application object, however often a theme is applied. The filter is owned
// by qApp and the QPointer clears when it is deleted, so a later application object gets its own.
void installFieldHints() {
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  installed = new FieldHints(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace

// Themes the whole application at once and, unlike the overload below, sets no themeIsDark
// property.
void AppTheme::apply(QApplication* app, const ThemeData& theme) {
  AppFonts::install();
  installFieldHints();
  app->setPalette(theme.palette());
  app->setStyleSheet(theme.styleSheet());
  app->setFont(AppTextStyles::bodyMedium(theme.isDark).font());
}

void AppTheme::apply(QWidget* root, const ThemeData& theme) {
  AppFonts::install();
  installFieldHints();
  // Marks the themed root: widgets below it ask it for the brightness, the
  // fields as the new sheet polishes them too.
  root->setProperty("themeIsDark", theme.isDark);
  // The style sheet first: replacing a sheet re-polishes the tree and restores
  // the palette saved at the previous polish, which would undo a new palette.
  root->setStyleSheet(theme.styleSheet());
  root->setPalette(theme.palette());
  // A plain child widget does not fill its background by default; this paints the root in the
  // palette's Window colour.
  root->setAutoFillBackground(true);
  root->setFont(AppTextStyles::bodyMedium(theme.isDark).font());
}
