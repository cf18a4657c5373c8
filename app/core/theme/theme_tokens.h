#pragma once

// The semantic colours of the light and dark themes. A screen asks for the
// tokens of its widget's theme (Tokens::of(widget)) and names what it paints
// with (raised surface, muted text, danger), never a colour value: the values
// live here and in the theme that is built from them.
//
//   surface        the page background behind cards and lists
//   raisedSurface  cards, panels, sheets, inputs and app bars
//   border         card outlines, dividers, input borders
//   text           headings and strong text
//   mutedText      secondary text (keeps 4.5:1 on both surfaces)
//   brand          the brand blue: filled buttons, links, selection
//   success        done, paid, balanced
//   warning        needs a look
//   danger         errors and destructive actions (as an accent; texts take
//                  TextColors::error, which reads at 4.5:1)
//
// Brand, success, warning and danger are the same in both themes: code with no
// theme at hand reads them from Tokens::light(). `isDark` says which theme the
// tokens are: Tokens::of(widget).isDark is how a widget asks for its theme.
//
// Corners and gaps come from the same place: Radius and Spacing below, in
// logical pixels.

#include <QColor>

class QWidget;

struct ColorTokens {
  QColor surface;
  QColor raisedSurface;
  QColor border;
  QColor text;
  QColor mutedText;
  QColor brand;
  QColor success;
  QColor warning;
  QColor danger;
  bool isDark = false;
};

// Corner radii, smallest to largest.
namespace Radius {
inline constexpr int tiny = 4;      // tags, bars, small marks
inline constexpr int small = 6;     // chips, small buttons, tiles
inline constexpr int field = 8;     // inputs and menus
inline constexpr int control = 10;  // buttons, lists, drop-down panels
inline constexpr int card = 12;     // cards and panels
inline constexpr int large = 16;    // dialogs and sheets
inline constexpr int pill = 999;    // fully rounded ends
}  // namespace Radius

// The gaps between and around things.
namespace Spacing {
inline constexpr int xs = 4;
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
}  // namespace Spacing

namespace Tokens {

[[nodiscard]] const ColorTokens& light();
[[nodiscard]] const ColorTokens& dark();
[[nodiscard]] const ColorTokens& of(bool isDark);
// The tokens of the theme the widget is drawn in (ThemeBrightness::isDark).
[[nodiscard]] const ColorTokens& of(const QWidget* widget);

// The colour at the given opacity (0 to 1).
[[nodiscard]] QColor withAlpha(QColor color, double alpha);
// `top` laid over the opaque `below`: the one opaque colour the two make (an
// opaque fill is much cheaper to paint than a blended one).
[[nodiscard]] QColor over(const QColor& top, const QColor& below);
// "rgba(r, g, b, a)" of a colour, for a style sheet.
[[nodiscard]] QString rgba(const QColor& color);
// The same with its opacity replaced.
[[nodiscard]] QString rgba(const QColor& color, double alpha);
// The colour a fraction t (0 to 1) of the way from a to b, alpha included.
[[nodiscard]] QColor blend(const QColor& a, const QColor& b, double t);
// "#rrggbb" of a colour, for a style sheet.
[[nodiscard]] QString css(const QColor& color);

}  // namespace Tokens
