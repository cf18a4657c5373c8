#pragma once

// Painted card tables and cards (a list view's delegate draws every row): the
// row's card frame, and the cells of a row placed where AppCardTableHeader
// places its headings, so painted rows line up under the kit's header.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QFont;
class QPainter;

namespace CardTablePainter {

// The surface fill and the thin neutral border, a lighter brand border while
// hovered, a two-pixel brand border while it holds the keys.
void frame(QPainter& p, const QRect& card, bool isDark, bool hovered, bool focused, int radius = 12);

// The slots of a row `row` wide (the header's width): the number slot first,
// then one cell per flex, then the trailing slot of `trailingWidth` (an empty
// rectangle without one). Each slot leaves the header's eight pixels after its
// content.
[[nodiscard]] QList<QRect> cells(const QRect& row, const QList<int>& flexes, int trailingWidth);
// The columns of a painted row's content: a leading slot `leadWidth` wide (the
// row number), then one column per flex sharing the rest, the last one taking
// what the rounding leaves.
[[nodiscard]] QList<QRect> flexColumns(const QRect& content, int leadWidth, const QList<int>& flexes);
// A painted table's heading band: the brand tint across `band` (rounded, two
// pixels in at the top and bottom), each heading in the muted bold small text
// in its column, the last one at the right.
void headings(QPainter& p, const QRect& band, bool isDark, const QList<QRect>& columns, const QStringList& heads);

// A small rounded chip of the text on a tint of `color` (`alpha`), its left
// edge at `left` on the vertical centre `centerY`, at most `maxWidth` wide; its
// rectangle.
QRect chip(QPainter& p, const QString& text, const QFont& font, const QColor& color, const QColor& textColor, int left,
           int centerY, int maxWidth, double alpha = 0.12);

}  // namespace CardTablePainter
