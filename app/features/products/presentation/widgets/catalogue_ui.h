#pragma once

// Small pieces the catalogue screens share: their colours, a busy spinner, a
// centred message page (with an optional action button) and the rounded badge
// that rows paint.

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;
class QPushButton;
class QRect;
class QLabel;
struct TextStyle;

namespace CatalogueUi {

inline const QColor kBlue{0x10, 0x70, 0xC5};
inline const QColor kGreen{0x16, 0xA3, 0x4A};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kAmber{0xF5, 0x9E, 0x0B};
inline const QColor kTeal{0x0D, 0x94, 0x88};
inline const QColor kPurple{0x8B, 0x5C, 0xF6};
inline const QColor kPink{0xDB, 0x27, 0x77};
inline const QColor kOrange{0xF9, 0x73, 0x16};
inline const QColor kEmerald{0x10, 0xB9, 0x81};
// The ground of the scanners' neutral notices.
inline const QColor kNearBlack{0x21, 0x21, 0x21};

[[nodiscard]] QColor muted(bool isDark);
[[nodiscard]] QColor strong(bool isDark);
[[nodiscard]] QColor surface(bool isDark);
[[nodiscard]] QColor border(bool isDark);
[[nodiscard]] QColor background(bool isDark);

QLabel* text(const QString& text, const TextStyle& style, QWidget* parent, bool wrap = false);

// A badge: the text in small bold letters of the colour on a light tint of it,
// with its left edge at `left` and centred on `centreY`; returns its width.
int paintBadge(QPainter& painter, int left, int centreY, const QString& text, const QColor& color, int fontSize = 10);
[[nodiscard]] int badgeWidth(const QString& text, int fontSize = 10);

// A page with an icon, a title, a line under it and, when given, a button; the
// button is returned through `button`.
QWidget* messagePage(LineIcon icon, const QColor& iconColor, const QString& title, const QString& line, bool isDark,
                     QWidget* parent, const QString& buttonText = {}, QPushButton** button = nullptr);

}  // namespace CatalogueUi
