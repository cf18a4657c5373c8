#pragma once

// Named colours of the themes beside the semantic tokens (theme_tokens.h): shades
// that a few components share and that have no token of their own.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

namespace ThemeColors {

// Text and icons drawn on the brand colour or on a strong accent.
inline const QColor kOnAccent{0xFF, 0xFF, 0xFF};
// Shapes painted only for their coverage (masks, cut-outs): the colour is unused.
inline const QColor kMask{0x00, 0x00, 0x00};
// Black at the given opacity: the dimming behind drawers and sheets, shadows.
inline QColor scrim(int alpha) { return {0x00, 0x00, 0x00, alpha}; }
// White at the given opacity: highlights on dark fills.
inline QColor glow(int alpha) { return {0xFF, 0xFF, 0xFF, alpha}; }

// The brand blue as a hover, and the pale blue of focus rings.
inline const QColor kBrandHover{0x15, 0x65, 0xC0};
inline const QColor kFocusRing{0x93, 0xC5, 0xFD};
// A pale wash of the brand behind a selected row (light theme).
inline const QColor kBrandWash{0xED, 0xF5, 0xFD};
// A pale blue chip fill (light theme) and its dark counterpart.
inline QColor infoFill(bool isDark) { return isDark ? QColor(0x26, 0x2D, 0x37) : QColor(0xEF, 0xF6, 0xFF); }

// Hairlines between sections (a shade apart from the card border in the light theme).
inline QColor line(bool isDark) { return isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0); }
// Secondary texts of the navigation and lists (role labels, subtitles).
inline QColor secondaryText(bool isDark) { return isDark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B); }
// Body text and quiet icons (the body text styles' colour).
inline QColor bodyText(bool isDark) { return isDark ? QColor(0xCB, 0xD5, 0xE1) : QColor(0x47, 0x55, 0x69); }
// A quiet fill: placeholders, avatars without a picture.
inline QColor quietFill(bool isDark) { return isDark ? QColor(0x33, 0x41, 0x55) : QColor(0xF1, 0xF5, 0xF9); }
// The lightest fill of a row or tile on the light surface.
inline const QColor kSubtleFill{0xF8, 0xFA, 0xFC};
// The deep page colour of the dark theme (slate), behind raised surfaces.
inline const QColor kDeepSlate{0x0F, 0x17, 0x2A};
// The deep slate at the given opacity (faint fills and outlines on light surfaces).
inline QColor deepSlate(int alpha) { return {0x0F, 0x17, 0x2A, alpha}; }

// Dark blue text and icons of the dark theme (the secondary action's blue there).
inline const QColor kBrandOnDark{0x60, 0xA5, 0xFA};
// Green texts that keep 4.5:1 on the theme's surfaces.
inline QColor successText(bool isDark) { return isDark ? QColor(0x34, 0xD3, 0x99) : QColor(0x04, 0x78, 0x57); }
// An unfilled segment of a progress track.
inline QColor inactiveTrack(bool isDark) { return isDark ? QColor(0x47, 0x55, 0x69) : QColor(0xE2, 0xE8, 0xF0); }
// The default snack bar, the offline notice's red, and the ink of printed reports.
inline const QColor kSnackBar{0x32, 0x32, 0x32};
inline const QColor kOfflineRed{0xF4, 0x43, 0x36};
inline const QColor kPrintInk{0x1F, 0x29, 0x37};
// The white of a printed page, whatever the theme (the documents' previews).
inline const QColor kPaper{0xFF, 0xFF, 0xFF};
// Plain black: the ink of receipts and of documents on pre-printed stationery, and
// text on a bright amber notice.
inline const QColor kBlack{0x00, 0x00, 0x00};

// The brand's blue ramp of the start-up and sign-in artwork, palest to deepest
// (the deep ink of the setup tiles, kBlueInk, sits between bright and deep).
inline const QColor kBrandMist{0xF7, 0xFB, 0xFF};
inline const QColor kBrandPale{0xC8, 0xE4, 0xF8};
inline const QColor kBrandSoft{0x85, 0xB7, 0xEB};
inline const QColor kBrandBright{0x37, 0x8A, 0xDD};
inline const QColor kBrandDeep{0x0C, 0x44, 0x7C};
inline const QColor kBrandNight{0x04, 0x2C, 0x53};

// The tiles of the business setup steps: a pale wash and the deep ink on it.
inline const QColor kBlueWash{0xE6, 0xF1, 0xFB};
inline const QColor kBlueInk{0x18, 0x5F, 0xA5};
inline const QColor kGreenWash{0xE1, 0xF5, 0xEE};
inline const QColor kGreenInk{0x0F, 0x6E, 0x56};
inline const QColor kVioletWash{0xEE, 0xED, 0xFE};
inline const QColor kVioletInk{0x53, 0x4A, 0xB7};
inline const QColor kAmberWash{0xFA, 0xEE, 0xDA};
inline const QColor kAmberInk{0x85, 0x4F, 0x0B};

// Neutral greys of forms (step markers, dashed outlines, struck-through texts).
inline const QColor kGrey{0x9C, 0xA3, 0xAF};
inline const QColor kGreyLine{0xE5, 0xE7, 0xEB};
inline const QColor kGreyFill{0xF3, 0xF4, 0xF6};
inline const QColor kGreyBorder{0xD1, 0xD5, 0xDB};
inline const QColor kPaperFill{0xF9, 0xFA, 0xFB};

// The readable text of the branch chip: violet for all branches, blue for one.
inline QColor violetText(bool isDark) { return isDark ? QColor(0xCE, 0x93, 0xD8) : QColor(0x6A, 0x1B, 0x9A); }
inline QColor blueText(bool isDark) { return isDark ? QColor(0x93, 0xC5, 0xFD) : QColor(0x1D, 0x4E, 0xD8); }

// The fixed shades behind the screens' own accents (statuses, categories,
// badges, charts) that are no token: a cool scale by hue and depth (50 the
// palest, 900 the deepest) and a brighter one (Vivid) of the same layout. A
// screen names the shade it paints with; the meaning stays with the screen.
namespace Palette {
// The brand blue (the brand token) for tables of named shades.
inline const QColor kBrand{0x10, 0x70, 0xC5};
inline const QColor kSlate50{0xF8, 0xFA, 0xFC};
inline const QColor kSlate100{0xF1, 0xF5, 0xF9};
inline const QColor kSlate200{0xE2, 0xE8, 0xF0};
inline const QColor kSlate300{0xCB, 0xD5, 0xE1};
inline const QColor kSlate400{0x94, 0xA3, 0xB8};
inline const QColor kSlate500{0x64, 0x74, 0x8B};
inline const QColor kSlate600{0x47, 0x55, 0x69};
inline const QColor kSlate700{0x33, 0x41, 0x55};
inline const QColor kSlate800{0x1E, 0x29, 0x3B};
inline const QColor kSlate900{0x0F, 0x17, 0x2A};
inline const QColor kGray100{0xF3, 0xF4, 0xF6};
inline const QColor kGray200{0xE5, 0xE7, 0xEB};
inline const QColor kGray400{0x9C, 0xA3, 0xAF};
inline const QColor kGray500{0x6B, 0x72, 0x80};
inline const QColor kGray700{0x37, 0x41, 0x51};
inline const QColor kGray800{0x1F, 0x29, 0x37};
inline const QColor kZinc700{0x3F, 0x3F, 0x46};
inline const QColor kRed50{0xFE, 0xF2, 0xF2};
inline const QColor kRed100{0xFE, 0xE2, 0xE2};
inline const QColor kRed200{0xFE, 0xCA, 0xCA};
inline const QColor kRed300{0xFC, 0xA5, 0xA5};
inline const QColor kRed400{0xF8, 0x71, 0x71};
inline const QColor kRed500{0xEF, 0x44, 0x44};
inline const QColor kRed600{0xDC, 0x26, 0x26};
inline const QColor kRed700{0xB9, 0x1C, 0x1C};
inline const QColor kRed900{0x7F, 0x1D, 0x1D};
inline const QColor kRed950{0x45, 0x0A, 0x0A};
inline const QColor kOrange50{0xFF, 0xF7, 0xED};
inline const QColor kOrange100{0xFF, 0xED, 0xD5};
inline const QColor kOrange200{0xFE, 0xD7, 0xAA};
inline const QColor kOrange300{0xFD, 0xBA, 0x74};
inline const QColor kOrange400{0xFB, 0x92, 0x3C};
inline const QColor kOrange500{0xF9, 0x73, 0x16};
inline const QColor kOrange600{0xEA, 0x58, 0x0C};
inline const QColor kOrange700{0xC2, 0x41, 0x0C};
inline const QColor kOrange800{0x9A, 0x34, 0x12};
inline const QColor kAmber100{0xFE, 0xF3, 0xC7};
inline const QColor kAmber300{0xFC, 0xD3, 0x4D};
inline const QColor kAmber500{0xF5, 0x9E, 0x0B};
inline const QColor kAmber600{0xD9, 0x77, 0x06};
inline const QColor kAmber700{0xB4, 0x53, 0x09};
inline const QColor kGreen100{0xDC, 0xFC, 0xE7};
inline const QColor kGreen300{0x86, 0xEF, 0xAC};
inline const QColor kGreen400{0x4A, 0xDE, 0x80};
inline const QColor kGreen600{0x16, 0xA3, 0x4A};
inline const QColor kGreen700{0x15, 0x80, 0x3D};
inline const QColor kEmerald100{0xD1, 0xFA, 0xE5};
inline const QColor kEmerald300{0x6E, 0xE7, 0xB7};
inline const QColor kEmerald500{0x10, 0xB9, 0x81};
inline const QColor kEmerald600{0x05, 0x96, 0x69};
inline const QColor kEmerald700{0x04, 0x78, 0x57};
inline const QColor kEmerald800{0x06, 0x5F, 0x46};
inline const QColor kTeal400{0x2D, 0xD4, 0xBF};
inline const QColor kTeal600{0x0D, 0x94, 0x88};
inline const QColor kTeal700{0x0F, 0x76, 0x6E};
inline const QColor kCyan700{0x0E, 0x74, 0x90};
inline const QColor kSky100{0xE0, 0xF2, 0xFE};
inline const QColor kSky300{0x7D, 0xD3, 0xFC};
inline const QColor kSky400{0x38, 0xBD, 0xF8};
inline const QColor kSky700{0x03, 0x69, 0xA1};
inline const QColor kBlue100{0xDB, 0xEA, 0xFE};
inline const QColor kBlue200{0xBF, 0xDB, 0xFE};
inline const QColor kBlue300{0x93, 0xC5, 0xFD};
inline const QColor kBlue400{0x60, 0xA5, 0xFA};
inline const QColor kBlue500{0x3B, 0x82, 0xF6};
inline const QColor kBlue600{0x25, 0x63, 0xEB};
inline const QColor kBlue700{0x1D, 0x4E, 0xD8};
inline const QColor kBlue900{0x1E, 0x3A, 0x8A};
inline const QColor kIndigo50{0xEE, 0xF2, 0xFF};
inline const QColor kIndigo300{0xA5, 0xB4, 0xFC};
inline const QColor kIndigo500{0x63, 0x66, 0xF1};
inline const QColor kIndigo700{0x43, 0x38, 0xCA};
inline const QColor kViolet300{0xC4, 0xB5, 0xFD};
inline const QColor kViolet500{0x8B, 0x5C, 0xF6};
inline const QColor kViolet600{0x7C, 0x3A, 0xED};
inline const QColor kPurple500{0xA8, 0x55, 0xF7};
inline const QColor kPink600{0xDB, 0x27, 0x77};

namespace Vivid {
inline const QColor kRed500{0xF4, 0x43, 0x36};
inline const QColor kRed600{0xE5, 0x39, 0x35};
inline const QColor kRed700{0xD3, 0x2F, 0x2F};
inline const QColor kRed800{0xC6, 0x28, 0x28};
inline const QColor kRed400{0xEF, 0x53, 0x50};
inline const QColor kRedAccent{0xFF, 0x52, 0x52};
inline const QColor kOrange500{0xFF, 0x98, 0x00};
inline const QColor kOrange600{0xFB, 0x8C, 0x00};
inline const QColor kOrange800{0xEF, 0x6C, 0x00};
inline const QColor kDeepOrange500{0xFF, 0x57, 0x22};
inline const QColor kOrange900{0xE6, 0x51, 0x00};
inline const QColor kAmber500{0xFF, 0xC1, 0x07};
inline const QColor kAmber700{0xFF, 0xA0, 0x00};
inline const QColor kGreen50{0xE8, 0xF5, 0xE9};
inline const QColor kGreen500{0x4C, 0xAF, 0x50};
inline const QColor kGreen600{0x43, 0xA0, 0x47};
inline const QColor kGreen800{0x2E, 0x7D, 0x32};
inline const QColor kGreen900{0x1B, 0x5E, 0x20};
inline const QColor kBlue500{0x21, 0x96, 0xF3};
inline const QColor kBlue600{0x1E, 0x88, 0xE5};
inline const QColor kBlue800{0x15, 0x65, 0xC0};
inline const QColor kCyan500{0x00, 0xBC, 0xD4};
inline const QColor kTeal500{0x00, 0x96, 0x88};
inline const QColor kTeal800{0x00, 0x69, 0x5C};
inline const QColor kPurple500{0x9C, 0x27, 0xB0};
inline const QColor kIndigo500{0x3F, 0x51, 0xB5};
inline const QColor kBlueGrey500{0x60, 0x7D, 0x8B};
inline const QColor kGrey100{0xF5, 0xF5, 0xF5};
inline const QColor kGrey200{0xEE, 0xEE, 0xEE};
inline const QColor kGrey300{0xE0, 0xE0, 0xE0};
inline const QColor kGrey400{0xBD, 0xBD, 0xBD};
inline const QColor kGrey500{0x9E, 0x9E, 0x9E};
inline const QColor kGrey600{0x75, 0x75, 0x75};
inline const QColor kGrey700{0x61, 0x61, 0x61};
inline const QColor kGrey800{0x42, 0x42, 0x42};
inline const QColor kGrey900{0x21, 0x21, 0x21};
}  // namespace Vivid
}  // namespace Palette

// Outlines of inputs and controls, the off track of a switch, unfilled dots.
inline QColor controlOutline(bool isDark) { return isDark ? Palette::kSlate600 : Palette::kSlate300; }
// A soft hover behind quiet buttons (slate at 18 %).
inline QColor quietHover(double alpha = 0.18) {
  QColor c = Palette::kSlate400;
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

// The background of full pages that lie on white in the light theme and on the
// page colour (the surface token) in the dark theme.
inline QColor plainPage(bool isDark) { return isDark ? Tokens::dark().surface : Tokens::light().raisedSurface; }

// The raised cards of the sign-in pages in the dark theme (a warm charcoal).
inline const QColor kCharcoalCard{0x2A, 0x2A, 0x2C};

// The deep navy at the foot of the dark theme's language page gradient.
inline const QColor kDeepNavy{0x13, 0x1A, 0x2E};

// The quiet grey of chart axis labels on the light theme.
inline const QColor kChartLabel{0x8A, 0x94, 0xA6};

// The row numbers of tables and lists: dark grey, or white at 60 % on the dark theme.
inline QColor rowNumber(bool isDark) {
  QColor c = isDark ? kOnAccent : Palette::Vivid::kGrey700;
  if (isDark) c.setAlphaF(0.6f);
  return c;
}

// The mid grey of disabled filled buttons and empty-state marks (either theme).
inline const QColor kMidGrey{0x80, 0x80, 0x80};
// The deep blue focus ring of filled buttons on the sale screens.
inline const QColor kDeepFocus{0x0B, 0x3D, 0x91};
// The amber of a sale kept offline, waiting to be sent.
inline const QColor kOfflineAmber{0xB2, 0x6A, 0x00};

// The checkout's note chips and cash field: the pale blue of a chosen note (dark
// theme) and its deep text (light theme), and the read-only field's fill.
inline const QColor kChosenNoteDark{0x1E, 0x3A, 0x5F};
inline const QColor kChosenNoteInk{0x0B, 0x4F, 0x8C};
inline QColor readOnlyFill(bool isDark) { return isDark ? QColor(0x2A, 0x36, 0x48) : QColor(0xEE, 0xF2, 0xF6); }
// The deep red-orange of the checkout's short payment.
inline const QColor kShortfallOrange{0xC6, 0x3D, 0x13};

// The gold of a location's default mark, and the deep gold of a warehouse's text.
inline const QColor kDefaultGold{0xB4, 0x83, 0x00};
inline const QColor kDeepGold{0x8D, 0x6E, 0x00};

// A raised tile on a dark panel (calendar days, template cards), beside the
// subtle fill it takes on the light theme.
inline QColor raisedTile(bool isDark) { return isDark ? QColor(0x27, 0x34, 0x49) : kSubtleFill; }
// The network indicator: online green and offline red.
inline const QColor kOnlineGreen{0x69, 0xF0, 0xAE};
// The pale grounds of the toast cards' icons: info, success, error and warning.
inline const QColor kToastInfoFill{0xE7, 0xEE, 0xFD};
inline const QColor kToastSuccessFill{0xE3, 0xF8, 0xEA};
inline const QColor kToastErrorFill{0xFC, 0xEA, 0xEA};
inline const QColor kToastWarningFill{0xFD, 0xF2, 0xDE};

// A closed filter chip: its fill and outline (the text takes the text token).
inline QColor chipFill(bool isDark) { return isDark ? Palette::kSlate800 : Palette::Vivid::kGrey100; }
inline QColor chipOutline(bool isDark) { return isDark ? Palette::kSlate700 : Palette::Vivid::kGrey200; }

// The near-black text of notices on the light theme.
inline const QColor kNoticeText{0x1A, 0x1A, 0x1A};

// The round marks of the social links on printed documents, in each network's colour.
namespace Social {
inline const QColor kFacebook{0x18, 0x77, 0xF2};
inline const QColor kInstagram{0xE1, 0x30, 0x6C};
inline const QColor kTikTok{0x01, 0x01, 0x01};
inline const QColor kYouTube{0xFF, 0x00, 0x00};
inline const QColor kWhatsApp{0x25, 0xD3, 0x66};
inline const QColor kCall{0x1E, 0x88, 0xE5};
}  // namespace Social

// "#aarrggbb" of a colour (its opacity kept), or at an opacity of 0 to 255, for a
// style sheet (Tokens::rgba gives the same as "rgba(...)" with a fractional opacity).
inline QString argb(const QColor& color) { return color.name(QColor::HexArgb); }
inline QString argb(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color.name(QColor::HexArgb);
}

// A thin vertical scroll bar for menus and sheets.
inline QString thinScrollBarStyle(bool isDark) {
  return QStringLiteral(
             "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px; }"
             "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
             "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
             "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
      .arg(line(isDark).name());
}

}  // namespace ThemeColors
