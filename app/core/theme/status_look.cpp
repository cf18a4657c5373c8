/*
 * Turns a status role into the colours it is painted with, and builds the ready-made look of a
 * voided record. A role gives either one solid colour or a pale fill with its text. The two
 * mappings are separate switches, so a new role needs a case in both, or it comes out grey.
 * Nothing here keeps state.
 */
#include "core/theme/status_look.h"

#include "core/theme/accent_colors.h"
#include "core/theme/document_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

namespace StatusLooks {

// Needs no status enum or look table: known is set directly, not by matching a spelling.
ShownStatus voided() {
  ShownStatus v;
  v.label = QStringLiteral("Void");
  v.role = StatusRole::voided;
  v.icon = LineIcon::close;
  v.wire = QStringLiteral("void");
  v.known = true;
  return v;
}

// The theme can change only the four token roles and voided; the other roles return one constant
// for both themes.
QColor color(StatusRole role, bool isDark) {
  const ColorTokens& t = Tokens::of(isDark);
  switch (role) {
    case StatusRole::brand:
      return t.brand;
    case StatusRole::success:
      return t.success;
    case StatusRole::warning:
      return t.warning;
    case StatusRole::danger:
      return t.danger;
    case StatusRole::info:
      return ThemeColors::Palette::kTeal600;
    case StatusRole::accent:
      return ThemeColors::Palette::kViolet500;
    case StatusRole::voided:
      return DocumentColors::voided(isDark);
    case StatusRole::sky:
      return AccentColors::kSky;
    case StatusRole::teal:
      return AccentColors::kTeal;
    case StatusRole::indigo:
      return AccentColors::kBookingScheduled;
    case StatusRole::orange:
      return AccentColors::kDeepOrange;
    case StatusRole::green:
      return AccentColors::kBookingCheckedIn;
    case StatusRole::slate:
      return AccentColors::kBlueGrey;
    case StatusRole::neutral:
      break;
  }
  return DocumentColors::kNeutral;
}

namespace {

// QColor's QRgb constructor ignores the alpha byte, so a value such as 0x1D4ED8 still gives an
// opaque colour.
struct StatusLookPalePair {
  QRgb lightText, lightFill, darkText, darkBase;
};

StatusLookPalePair statusLookPalePair(StatusRole role) {
  switch (role) {
    case StatusRole::brand:
      return {0x1D4ED8, 0xEFF6FF, 0x93C5FD, 0x3B82F6};
    case StatusRole::success:
      return {0x047857, 0xECFDF5, 0x6EE7B7, 0x10B981};
    case StatusRole::warning:
      return {0xB45309, 0xFFFBEB, 0xFCD34D, 0xF59E0B};
    case StatusRole::danger:
      return {0xB91C1C, 0xFEF2F2, 0xFCA5A5, 0xEF4444};
    case StatusRole::accent:
      return {0x6D28D9, 0xF5F3FF, 0xC4B5FD, 0x8B5CF6};
    // These two share a pale pair, although color() reads their solid shades from different
    // constants.
    case StatusRole::info:
    case StatusRole::teal:
      return {0x0F766E, 0xF0FDFA, 0x5EEAD4, 0x14B8A6};
    case StatusRole::sky:
      return {0x0369A1, 0xF0F9FF, 0x7DD3FC, 0x0EA5E9};
    case StatusRole::indigo:
      return {0x4338CA, 0xEEF2FF, 0xA5B4FC, 0x6366F1};
    case StatusRole::orange:
      return {0xC2410C, 0xFFF7ED, 0xFDBA74, 0xF97316};
    case StatusRole::green:
      return {0x15803D, 0xF0FDF4, 0x86EFAC, 0x22C55E};
    case StatusRole::slate:
      return {0x334155, 0xF1F5F9, 0xCBD5E1, 0x64748B};
    case StatusRole::neutral:
    case StatusRole::voided:
      break;
  }
  // Neutral and voided share this grey pair; only color() tells them apart.
  return {0x4B5563, 0xF3F4F6, 0xD1D5DB, 0x6B7280};
}

}  // namespace

PaleColors pale(StatusRole role, bool isDark) {
  const StatusLookPalePair p = statusLookPalePair(role);
  if (!isDark) return {QColor(p.lightFill), QColor(p.lightText)};
  QColor base(p.darkBase);
  // At a quarter opacity the surface below shows through, so the text's real contrast depends on
  // what the fill lies on.
  base.setAlphaF(0.25);
  return {base, QColor(p.darkText)};
}

}  // namespace StatusLooks
