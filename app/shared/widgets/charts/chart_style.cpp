#include "shared/widgets/charts/chart_style.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

ChartStyle ChartStyle::of(bool dark) {
  ChartStyle s;
  s.dark = dark;
  s.grid = dark ? ThemeColors::glow(15) : ThemeColors::scrim(10);
  // The axes' figures and dates are read: the muted text colour, which keeps
  // 4.5:1 on the card (the chart's own grey and the faint white did not).
  s.axisText = PanelParts::mutedText(dark);
  s.categoryText = PanelParts::mutedText(dark);
  s.accent = Tokens::light().brand;
  s.mutedText = PanelParts::mutedText(dark);
  s.strongText = PanelParts::strongText(dark);
  s.track = dark ? ThemeColors::glow(31) : ThemeColors::Palette::kSlate100;
  s.hoverLine = dark ? ThemeColors::glow(89) : ThemeColors::scrim(89);
  s.markerCentre = dark ? ThemeColors::Palette::kSlate800 : ThemeColors::kOnAccent;
  s.hoverCentre = dark ? Tokens::light().text : ThemeColors::kOnAccent;
  s.panel = dark ? Tokens::light().text : ThemeColors::Palette::kSlate800;
  s.panel.setAlphaF(dark ? 0.94 : 0.95);
  s.panelBorder = ThemeColors::glow(30);
  s.panelText = ThemeColors::kOnAccent;
  s.panelMutedText = ThemeColors::Palette::kSlate300;
  s.focusRing = ThemeColors::kFocusRing;
  return s;
}

QFont ChartStyle::labelFont(int weight) {
  return AppTextStyles::bodySmall(false).withSize(9).withWeight(weight).font();
}
