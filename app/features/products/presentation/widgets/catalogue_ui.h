#pragma once

// Small pieces the catalogue screens share: their colours, a text label and the
// rounded badge that rows paint.

#include "core/theme/theme_colors.h"

#include <QColor>
#include <QString>

class QPainter;
class QRect;
class QLabel;
class QWidget;
struct TextStyle;

namespace CatalogueUi {

inline const QColor& kBlue = ThemeColors::Palette::kBrand;
inline const QColor& kGreen = ThemeColors::Palette::kGreen600;
inline const QColor& kRed = ThemeColors::Palette::kRed500;
inline const QColor& kAmber = ThemeColors::Palette::kAmber500;
inline const QColor& kTeal = ThemeColors::Palette::kTeal600;
inline const QColor& kPurple = ThemeColors::Palette::kViolet500;
inline const QColor& kPink = ThemeColors::Palette::kPink600;
inline const QColor& kOrange = ThemeColors::Palette::kOrange500;
inline const QColor& kEmerald = ThemeColors::Palette::kEmerald500;
// The ground of the scanners' neutral notices.
inline const QColor& kNearBlack = ThemeColors::Palette::Vivid::kGrey900;

QLabel* text(const QString& text, const TextStyle& style, QWidget* parent, bool wrap = false);

// A badge: the text in small bold letters of the colour on a light tint of it,
// with its left edge at `left` and centred on `centreY`; returns its width.
int paintBadge(QPainter& painter, int left, int centreY, const QString& text, const QColor& color, int fontSize = 10);
[[nodiscard]] int badgeWidth(const QString& text, int fontSize = 10);

}  // namespace CatalogueUi
