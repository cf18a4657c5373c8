#pragma once

// A rounded rectangle filled and outlined, painted through a small pixmap cache.
// List delegates paint the same card behind every row; stroking an antialiased
// rounded outline is among the costliest things a raster painter does, so each
// look and size is rendered once and then copied. The copy is the same pixels
// as painting directly (same coverage, source-over), to rounding.

#include <QColor>

class QPainter;
class QRect;

namespace RoundedFrame {

struct Look {
  QColor fill;    // no fill when invalid or transparent
  QColor border;  // no outline when invalid
  qreal borderWidth = 1;
  qreal radius = 12;
  qreal inset = 0;  // the shape's rectangle lies this far inside the bounds
};

// Paints the look's shape in `bounds` (inset by `look.inset`) with `p`'s render
// hints. Falls back to painting directly under a transform that is not a whole-
// pixel move, where a copied pixmap would not land on the same pixels.
void paint(QPainter& p, const QRect& bounds, const Look& look);

// The same shape painted directly, without the cache.
void paintDirect(QPainter& p, const QRect& bounds, const Look& look);

}  // namespace RoundedFrame
