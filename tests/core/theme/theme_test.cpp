/*
 * Pins the look of the application to fixed values and checks that the pieces agree with each
 * other: text styles, the two themes, the colour tokens, the contrast helpers and the stored theme
 * mode. Lookups take a dark flag or a window width and hand back shared objects, so some tests
 * compare addresses as well as values. Where a value alone would prove little, real widgets are
 * grabbed or a pixel is painted and the result measured. The notifier test reads the mode through
 * a provider container whose preferences were replaced beforehand. A deliberate change of palette
 * or type scale has to be made in these expectations too.
 */
#include "core/storage/preferences.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "support/test_env.h"
#include "support/text_audit.h"

#include <QApplication>
#include <QCoroTask>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One row pairs the light and dark variant of a style. Size, weight and spacing are held once
// because both variants must share them; only the colour may differ. An empty spacing means that
// the style sets none, which is not the same as 0.
struct StyleCase {
  const char* name;
  TextStyle light, dark;
  int size, weight;
  std::optional<double> spacing;
  QColor lightColor, darkColor;
};

TEST(AppTextStyles, TableOfStyles) {
  const QColor strongL(0x0F, 0x17, 0x2A), strongD(0xF8, 0xFA, 0xFC), bodyL(0x47, 0x55, 0x69), bodyD(0xCB, 0xD5, 0xE1);
  // Rows are filled by position, light before dark. Two styles or two colours swapped in a row
  // still compile and show up only as failed colour checks.
  const StyleCase cases[] = {
      {"displayLarge", AppTextStyles::displayLarge(false), AppTextStyles::displayLarge(true), 32, 700, -1.0, strongL,
       strongD},
      {"displayMedium", AppTextStyles::displayMedium(false), AppTextStyles::displayMedium(true), 28, 700, -0.5, strongL,
       strongD},
      {"h1", AppTextStyles::h1(false), AppTextStyles::h1(true), 24, 700, -0.5, strongL, strongD},
      {"h2", AppTextStyles::h2(false), AppTextStyles::h2(true), 20, 700, -0.2, strongL, strongD},
      {"h3", AppTextStyles::h3(false), AppTextStyles::h3(true), 18, 600, std::nullopt, strongL, strongD},
      {"bodyLarge", AppTextStyles::bodyLarge(false), AppTextStyles::bodyLarge(true), 16, 400, std::nullopt, bodyL,
       bodyD},
      {"bodyMedium", AppTextStyles::bodyMedium(false), AppTextStyles::bodyMedium(true), 14, 400, std::nullopt, bodyL,
       bodyD},
      {"bodySmall", AppTextStyles::bodySmall(false), AppTextStyles::bodySmall(true), 12, 400, std::nullopt, bodyL,
       bodyD},
  };
  for (const auto& c : cases) {
    // The shared metrics are checked on both variants: displayLarge must give 32, 700 and -1.0 in
    // the light pass and again in the dark one.
    for (const TextStyle& s : {c.light, c.dark}) {
      EXPECT_EQ(s.family, QStringLiteral("Satoshi")) << c.name;
      EXPECT_EQ(s.pixelSize, c.size) << c.name;
      EXPECT_EQ(s.weight, c.weight) << c.name;
      // An empty optional equals only another empty one, so an h3 that reported a spacing of 0.0
      // would fail here.
      EXPECT_EQ(s.letterSpacing, c.spacing) << c.name;
    }
    EXPECT_EQ(c.light.color, c.lightColor) << c.name;
    EXPECT_EQ(c.dark.color, c.darkColor) << c.name;
  }
  // Muted texts keep 4.5:1 against their surface in both themes.
  EXPECT_EQ(AppTextStyles::bodyMedium(true, true).color, QColor(0x94, 0xA3, 0xB8));
  // The second argument asks for the muted colour. The light theme needs a darker one of its own,
  // since the dark theme's #94A3B8 reaches only about 2.6:1 on white.
  EXPECT_EQ(AppTextStyles::bodyMedium(false, true).color, QColor(0x5B, 0x6B, 0x80));
  EXPECT_EQ(AppTextStyles::bodySmall(true, true).color, QColor(0x94, 0xA3, 0xB8));
}

TEST(AppTextStyles, SatoshiIsDrawnByAnInstalledFamily) {
  // A QFont only records what was asked for, while QFontInfo reports the family the system
  // matched. The style asks for Satoshi and the glyphs must come from Noto Sans, so the test
  // depends on that family being available where it runs.
  const QFont font = AppTextStyles::h1(false).font();
  EXPECT_EQ(font.pixelSize(), 24);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(font.letterSpacing(), -0.5);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans"));
}

TEST(AppTheme, ColoursOfBothThemes) {
  // Holding references is fine because a theme is built once and then shared. A width of 1200
  // picks the variant with the centred title.
  const ThemeData& light = AppTheme::lightThemeForWidth(1200);
  const ThemeData& dark = AppTheme::darkThemeForWidth(1200);
  EXPECT_FALSE(light.isDark);
  EXPECT_TRUE(dark.isDark);
  EXPECT_EQ(light.primaryColor, QColor(0x10, 0x70, 0xC5));
  EXPECT_EQ(light.scaffoldBackground, QColor(0xF5, 0xF8, 0xFA));
  EXPECT_EQ(dark.scaffoldBackground, QColor(0x20, 0x20, 0x21));
  EXPECT_EQ(light.colorScheme.onPrimary, QColor(Qt::white));
  EXPECT_EQ(dark.colorScheme.onPrimary, QColor(Qt::black));
  // In the dark theme the scheme's surface, its background and the scaffold colour are three
  // different values, so one cannot stand in for another.
  EXPECT_EQ(dark.colorScheme.surface, QColor(0x1E, 0x29, 0x3B));
  EXPECT_EQ(dark.colorScheme.background, QColor(0x12, 0x12, 0x12));
  EXPECT_EQ(light.card.borderColor, QColor(0xE6, 0xEE, 0xF8));
  EXPECT_EQ(dark.card.borderColor, QColor(0x33, 0x41, 0x55));
  EXPECT_EQ(dark.appBar.iconColor, QColor(0xF8, 0xFA, 0xFC));
  EXPECT_EQ(light.input.focusedBorderWidth, 2);
  EXPECT_EQ(dark.input.labelStyle.color, QColor(0x94, 0xA3, 0xB8));
  EXPECT_EQ(light.filledButton.textStyle.weight, 600);
  // The palette and the style sheet are two more outlets for the same colours, and widgets are
  // styled through both.
  EXPECT_EQ(light.palette().color(QPalette::Window), QColor(0xF5, 0xF8, 0xFA));
  // The search is case sensitive and expects lower-case hex, the form QColor::name() produces. A
  // sheet writing #1070C5 would fail although the colour is the same.
  EXPECT_TRUE(light.styleSheet().contains(QStringLiteral("#1070c5")));
}

// The hint as painted: of the field's pixels inside its frame, the one furthest
// from its fill, which only the hint's glyphs are.
QColor paintedHint(QWidget* field, const QColor& fill) {
  // Grabbing renders the widget itself, so windows lying over it on the screen do not matter.
  const QImage image = field->grab().toImage();
  // Starting from the fill at 1:1 means that a field which paints no hint returns its own fill,
  // and the caller's 4.5 check fails instead of passing unnoticed.
  QColor furthest = fill;
  double best = 1.0;
  // Four pixels are left out on each side to keep the frame from winning the search. A field of
  // eight pixels or less in either direction is not searched at all and also yields its fill.
  for (int y = 4; y < image.height() - 4; ++y) {
    for (int x = 4; x < image.width() - 4; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Antialiased edges are mixtures of hint and fill with less contrast than the strokes' core,
      // so the highest ratio comes closest to the hint's real colour.
      const double ratio = textaudit::contrastRatio(c, fill);
      if (ratio > best) {
        best = ratio;
        furthest = c;
      }
    }
  }
  return furthest;
}

// The theme's sheet colours a field's text; the hint keeps a colour of its own
// that reads 4.5:1 on the field's fill, through a switch of theme either way and
// for a field added after the theme.
TEST(AppTheme, AFieldsHintReadsOnItsFillInBothThemes) {
  // The root lives on the stack and owns the widgets created with new below, because adding them
  // to its layout makes them its children.
  QWidget root;
  auto* column = new QVBoxLayout(&root);
  // The button exists to hold the focus. A focused field could draw its caret, and those pixels
  // might outdo the hint in contrast and be measured in its place.
  auto* focus = new QPushButton(QStringLiteral("Elsewhere"));
  column->addWidget(focus);
  auto* line = new QLineEdit;
  line->setPlaceholderText(QStringLiteral("Search products by name"));
  column->addWidget(line);
  auto* notes = new QPlainTextEdit;
  notes->setPlaceholderText(QStringLiteral("Add a note for the receipt"));
  column->addWidget(notes);
  root.resize(360, 240);
  root.show();
  focus->setFocus();
  // Light, dark, light covers the switch in both directions, on fields that already carry the
  // earlier theme's colours.
  for (const bool dark : {false, true, false}) {
    const ThemeData& theme = dark ? AppTheme::darkThemeForWidth(360) : AppTheme::lightThemeForWidth(360);
    AppTheme::apply(&root, theme);
    QApplication::processEvents();
    // This field joins a root that is already themed, so it has to get its hint colour without
    // another call to apply.
    auto* late = new QLineEdit;
    late->setPlaceholderText(QStringLiteral("Customer name"));
    column->addWidget(late);
    late->show();
    QApplication::processEvents();
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(notes), static_cast<QWidget*>(late)}) {
      // A plain text edit paints its text and its hint on the viewport, so the viewport is grabbed
      // and not the outer frame.
      QWidget* painted = field == notes ? notes->viewport() : field;
      const QColor hint = paintedHint(painted, theme.input.fillColor);
      EXPECT_GE(textaudit::contrastRatio(hint, theme.input.fillColor), 4.5)
          << (dark ? "dark " : "light ") << field->metaObject()->className() << " " << hint.name().toStdString();
      // The field's own text keeps the theme's text colour.
      EXPECT_EQ(field->palette().color(QPalette::Text), Tokens::of(dark).text) << (dark ? "dark" : "light");
    }
    // Deleting the field also takes it out of the layout, so the next round starts again with the
    // two lasting fields.
    delete late;
  }
}

TEST(ColorTokens, NameTheThemesOwnColoursAndFollowTheWidgetsTheme) {
  for (const bool isDark : {false, true}) {
    const ThemeData& theme = isDark ? AppTheme::darkThemeForWidth(1200) : AppTheme::lightThemeForWidth(1200);
    // Tokens and theme are two ways to the same colours, and the checks below fail when only one
    // of them is edited. The token surface is the page's scaffold colour, not the scheme's
    // surface: in the dark theme these are #202021 and #1E293B.
    const ColorTokens& t = Tokens::of(isDark);
    EXPECT_EQ(t.surface, theme.scaffoldBackground) << isDark;
    EXPECT_EQ(t.raisedSurface, theme.card.color) << isDark;
    EXPECT_EQ(t.raisedSurface, theme.input.fillColor) << isDark;
    EXPECT_EQ(t.border, theme.card.borderColor) << isDark;
    EXPECT_EQ(t.text, theme.palette().color(QPalette::WindowText)) << isDark;
    EXPECT_EQ(t.mutedText, AppTextStyles::bodyMedium(isDark, true).color) << isDark;
    EXPECT_EQ(t.brand, theme.primaryColor) << isDark;
    EXPECT_EQ(t.danger, theme.colorScheme.error) << isDark;
  }
  EXPECT_EQ(Tokens::light().success, QColor(0x10, 0xB9, 0x81));
  EXPECT_EQ(Tokens::dark().warning, QColor(0xF5, 0x9E, 0x0B));

  // A widget reads the tokens of the themed root it sits under, whatever palette
  // its own parent holds.
  QWidget root;
  // The label sits two levels below the themed root, and the panel between them gets a light
  // palette of its own. A lookup that went by the nearest palette would answer light under a dark
  // root.
  auto* panel = new QWidget(&root);
  auto* label = new QWidget(panel);
  QPalette lightPalette = AppTheme::lightThemeForWidth(1200).palette();
  panel->setPalette(lightPalette);
  AppTheme::apply(&root, AppTheme::darkThemeForWidth(1200));
  // Addresses are compared because the lookup returns one of two shared token sets. Equal colours
  // in a copy would not be enough.
  EXPECT_EQ(&Tokens::of(label), &Tokens::dark());
  AppTheme::apply(&root, AppTheme::lightThemeForWidth(1200));
  EXPECT_EQ(&Tokens::of(label), &Tokens::light());

  // The channels are written in decimal and the alpha on a scale from 0 to 1, as style sheets take
  // it. Without the second argument the colour is opaque.
  EXPECT_EQ(Tokens::rgba(QColor(0x10, 0x70, 0xC5), 0), QStringLiteral("rgba(16, 112, 197, 0)"));
  EXPECT_EQ(Tokens::rgba(QColor(0x10, 0x70, 0xC5)), QStringLiteral("rgba(16, 112, 197, 1)"));
  // 0.25 of 255 is 63.75, which must round to 64 and not be cut to 63.
  EXPECT_EQ(Tokens::withAlpha(Qt::white, 0.25).alpha(), 64);
}

// The opaque colour is the one a painter makes laying the first over the second.
TEST(ColorTokens, OverGivesThePaintedBlend) {
  const ColorTokens& light = Tokens::of(false);
  const ColorTokens& dark = Tokens::of(true);
  // The first case lays black at 15/255 over the light surface: its red of 245 becomes 245 *
  // 240/255, about 231. The last two rows pin the ends of the alpha range.
  const std::pair<QColor, QColor> cases[] = {
      {QColor(0, 0, 0, 15), light.surface},
      {QColor(255, 255, 255, 15), dark.surface},
      {Tokens::withAlpha(light.brand, 0.15), light.surface},
      {QColor(200, 30, 60), light.surface},    // opaque: itself
      {QColor(200, 30, 60, 0), dark.surface},  // clear: what lies below
  };
  for (const auto& [top, below] : cases) {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(below);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the pixel is read.
    QPainter(&image).fillRect(QRect(0, 0, 1, 1), top);
    const QColor painted = image.pixelColor(0, 0);
    const QColor blended = Tokens::over(top, below);
    // The name includes the alpha because two cases share the same red, green and blue and would
    // otherwise look alike in a failure.
    SCOPED_TRACE(top.name(QColor::HexArgb).toStdString());
    EXPECT_EQ(blended.alpha(), 255);
    // One step of tolerance allows for the different rounding of a painter working on
    // premultiplied 8-bit channels.
    EXPECT_NEAR(blended.red(), painted.red(), 1);
    EXPECT_NEAR(blended.green(), painted.green(), 1);
    EXPECT_NEAR(blended.blue(), painted.blue(), 1);
  }
}

TEST(AppTheme, TitlePlacementFollowsTheWindowWidthAndThemesAreBuiltOnce) {
  // The title is centred from 600 upwards; 599 is the last width that keeps it to the side.
  EXPECT_FALSE(AppTheme::lightThemeForWidth(599).appBar.centerTitle);
  EXPECT_TRUE(AppTheme::lightThemeForWidth(600).appBar.centerTitle);
  EXPECT_FALSE(AppTheme::darkThemeForWidth(599).appBar.centerTitle);
  // Widths on the same side of 600 share one object and widths on different sides do not. Code
  // that keeps a reference to a theme relies on this.
  EXPECT_EQ(&AppTheme::lightThemeForWidth(700), &AppTheme::lightThemeForWidth(1900));
  EXPECT_NE(&AppTheme::lightThemeForWidth(599), &AppTheme::lightThemeForWidth(600));
  // The second argument is the system's own setting. It decides in system mode and is ignored when
  // the light mode is chosen.
  EXPECT_TRUE(AppTheme::isDark(ThemeMode::system, true));
  EXPECT_FALSE(AppTheme::isDark(ThemeMode::light, true));
}

TEST(ThemeNotifier, RestoresStoredModeAndStoresChanges) {
  const struct {
    // Empty means that nothing was ever stored. It leads to the system mode, as does text that
    // matches no mode: the match is case sensitive, so "Dark" is not dark.
    std::optional<QString> stored;
    ThemeMode mode;
  } cases[] = {
      {std::nullopt, ThemeMode::system},
      {QStringLiteral("dark"), ThemeMode::dark},
      {QStringLiteral("light"), ThemeMode::light},
      {QStringLiteral("Dark"), ThemeMode::system},
      {QStringLiteral("system"), ThemeMode::system},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a directory of its own, numbered by n, so no case can read a mode stored by
    // the one before.
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("theme-%1").arg(n++)) +
                                               QStringLiteral("/prefs.ini"));
    if (c.stored) prefs->setThemeMode(*c.stored);
    // The override has to be in place before the first read, because reading the theme provider
    // restores the stored mode.
    ProviderContainer container({preferencesProvider.overrideWithValue(prefs)});
    EXPECT_EQ(container.read(themeProvider).state(), c.mode);
  }

  auto prefs =
      std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("theme-toggle")) + QStringLiteral("/prefs.ini"));
  ProviderContainer container({preferencesProvider.overrideWithValue(prefs)});
  auto& notifier = container.read(themeProvider);
  ASSERT_EQ(notifier.state(), ThemeMode::system);
  // The walk from system to light, dark and back to system must notify three times. The listener
  // is added after the first read and must not be called for the state already there.
  int changes = 0;
  auto sub = container.listen(themeProvider, [&changes] { ++changes; });
  // The argument decides the outcome: false gives light and true gives dark, whatever the mode
  // was. Waiting for the task matters because the stored value is read right after.
  QCoro::waitFor(notifier.toggleTheme(false));
  EXPECT_EQ(notifier.state(), ThemeMode::light);
  // A new Preferences on the same path shows that the mode was stored and not just kept in the
  // notifier.
  EXPECT_EQ(Preferences(prefs->filePath()).themeMode(), QStringLiteral("light"));
  QCoro::waitFor(notifier.toggleTheme(true));
  EXPECT_EQ(Preferences(prefs->filePath()).themeMode(), QStringLiteral("dark"));
  QCoro::waitFor(notifier.setThemeMode(ThemeMode::system));
  EXPECT_EQ(Preferences(prefs->filePath()).themeMode(), QStringLiteral("system"));
  EXPECT_EQ(changes, 3);
}

}  // namespace

// Accents become text colours that read at 4.5:1 on the surface they sit on, keep
// their hue, and stay as they are when they already read.
TEST(TextColors, AnAccentIsDeepenedOrLightenedOnlyAsFarAsItsBackgroundNeeds) {
  const QColor white(0xFF, 0xFF, 0xFF);
  const QColor slate(0x1E, 0x29, 0x3B);
  struct Case {
    QColor accent;
    QColor background;
    // Tells whether the accent must be altered at all; a colour that already reads has to come
    // back equal.
    bool changes;
  };
  const Case cases[] = {
      {QColor(0x10, 0xB9, 0x81), white, true},   // the success green, 2.5:1 on white
      {QColor(0x10, 0xB9, 0x81), slate, false},  // already light enough on the dark slate
      {QColor(0x10, 0x70, 0xC5), white, false},  // the brand blue reads on white
      {QColor(0x10, 0x70, 0xC5), slate, true},   // but not on the dark slate
      {QColor(0xEF, 0x44, 0x44), white, true},  {QColor(0x0F, 0x17, 0x2A), white, false},
  };
  for (const Case& c : cases) {
    const QColor text = TextColors::readable(c.accent, c.background);
    EXPECT_GE(TextColors::contrast(text, c.background), 4.5) << c.accent.name().toStdString();
    // QColor's comparison also looks at the colour model, so an unchanged accent must come back in
    // RGB and not as an equal shade converted to HSL.
    EXPECT_EQ(text != c.accent, c.changes) << c.accent.name().toStdString() << " -> " << text.name().toStdString();
    if (c.changes) {
      // One step back would not read: the colour moved no further than needed.
      EXPECT_LT(TextColors::contrast(text, c.background), 5.2) << text.name().toStdString();
      // Hue runs from 0 to 1 here, so 0.03 allows a drift of about 11 degrees.
      EXPECT_NEAR(text.hslHueF(), c.accent.hslHueF(), 0.03) << text.name().toStdString();
    }
  }
  // A translucent tint counts as laid over what is below it.
  QColor tint(0x10, 0xB9, 0x81);
  tint.setAlphaF(0.14);
  const QColor onTint = TextColors::readable(QColor(0x10, 0xB9, 0x81), tint, white);
  // The blend is written out by hand so that the check does not lean on the code under test. For
  // red, 0x10 is about 0.063, and 1 - 0.14 * 0.937 gives about 0.87.
  const QColor tintOverWhite =
      QColor::fromRgbF(1 - 0.14f * (1 - tint.redF()), 1 - 0.14f * (1 - tint.greenF()), 1 - 0.14f * (1 - tint.blueF()));
  EXPECT_GE(TextColors::contrast(onTint, tintOverWhite), 4.5);
  // Black on white is the largest possible ratio, 1.05 / 0.05, which fixes the top of the scale.
  EXPECT_DOUBLE_EQ(TextColors::contrast(white, QColor(0, 0, 0)), 21.0);
}

// A text on an accent's tint reads whether the tint lies on the card or on the
// page, in either theme; a fill under white text deepens in its hue only when
// white does not read on it.
TEST(TextColors, ATintedTextReadsOnCardAndPageAndAFillCarriesWhiteText) {
  const QColor white(0xFF, 0xFF, 0xFF);
  for (const bool dark : {false, true}) {
    const ColorTokens& tokens = Tokens::of(dark);
    for (const QColor& accent : {QColor(0xF5, 0x9E, 0x0B), QColor(0x10, 0x70, 0xC5), QColor(0x8B, 0x5C, 0xF6)}) {
      const QColor tint = Tokens::withAlpha(accent, dark ? 0.2 : 0.12);
      // onTint is told the theme but not what lies under the tint, so its single answer must read
      // on both the card and the page tried below.
      const QColor text = TextColors::onTint(accent, tint, dark);
      for (const QColor& below : {tokens.raisedSurface, tokens.surface}) {
        EXPECT_GE(TextColors::contrast(text, Tokens::over(tint, below)), 4.5)
            << accent.name().toStdString() << (dark ? " dark" : " light");
      }
      EXPECT_NEAR(text.hslHueF(), accent.hslHueF(), 0.03) << accent.name().toStdString();
    }
  }
  struct Fill {
    QColor fill;
    bool deepens;
  };
  const Fill fills[] = {
      {QColor(0xF5, 0x9E, 0x0B), true},   // amber: 2.1:1 under white
      {QColor(0x10, 0xB9, 0x81), true},   // green: 2.5:1
      {QColor(0x0F, 0x17, 0x2A), false},  // the deep slate carries white as it is
  };
  for (const Fill& f : fills) {
    // Here the white text is fixed and the fill gives way, the reverse of the accents above.
    const QColor deep = TextColors::fillUnderWhite(f.fill);
    EXPECT_GE(TextColors::contrast(white, deep), 4.5) << f.fill.name().toStdString();
    EXPECT_EQ(deep != f.fill, f.deepens) << f.fill.name().toStdString();
    if (f.deepens) {
      // The upper bound catches a fill darkened more than needed; black, for instance, would pass
      // the 4.5 check alone.
      EXPECT_LT(TextColors::contrast(white, deep), 5.2) << deep.name().toStdString();
      EXPECT_NEAR(deep.hslHueF(), f.fill.hslHueF(), 0.03) << deep.name().toStdString();
    }
  }
}
