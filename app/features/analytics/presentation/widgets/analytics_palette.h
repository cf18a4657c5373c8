#pragma once

// The colours the finance hub gives a meaning: each series of the
// profit-and-loss cards keeps one, good figures are green and bad ones red, and
// each kind of statement line has its shade.

#include "features/analytics/domain/pl_statement.h"

#include "core/theme/accent_colors.h"
#include "core/theme/chart_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

#include <QColor>

namespace analyticspalette {
inline const QColor& kRevenue = ThemeColors::Palette::kBrand;  // also the selected item
inline const QColor& kExpenses = ThemeColors::Palette::kRed500;
inline const QColor& kProductCost = ThemeColors::Palette::Vivid::kOrange900;
inline const QColor& kOutsourced = ThemeColors::Palette::Vivid::kPurple500;
inline const QColor& kGood = ThemeColors::Palette::kEmerald500;
inline const QColor& kBad = ThemeColors::Palette::kRed500;
inline const QColor& kOutstanding = ThemeColors::Palette::Vivid::kAmber500;
inline const QColor& kInvoice = ThemeColors::Palette::Vivid::kCyan500;
inline const QColor& kRepair = ThemeColors::Palette::Vivid::kBlue500;
inline const QColor& kWarning = ThemeColors::Palette::Vivid::kOrange500;
// Amber of a count still to collect, grey of a void one.
inline const QColor& kPartial = ThemeColors::Palette::Vivid::kAmber500;
inline const QColor& kAmber = ThemeColors::Palette::Vivid::kAmber700;
inline const QColor& kVoid = ThemeColors::Palette::Vivid::kGrey500;
inline const QColor& kBlue = ThemeColors::Palette::Vivid::kBlue500;
inline const QColor& kAzure = AccentColors::kBrandLight;

// The shade of a statement or breakdown line.
inline QColor inkColor(PLStatement::Ink ink, bool dark) {
  using PLStatement::Ink;
  switch (ink) {
    case Ink::text:
      return Tokens::of(dark).text;
    case Ink::income:
    case Ink::received:
      return kGood;
    case Ink::invoice:
      return kBlue;
    case Ink::brand:
      return kRevenue;
    case Ink::refund:
      return kBad;
    case Ink::expenses:
      return ChartColors::kDeepOrange;
    case Ink::outstanding:
      return kAmber;
    case Ink::productCost:
      return kProductCost;
    case Ink::outsourced:
      return kOutsourced;
    case Ink::partial:
      return kPartial;
    case Ink::voided:
      return kVoid;
  }
  return Tokens::of(dark).text;
}
}  // namespace analyticspalette
