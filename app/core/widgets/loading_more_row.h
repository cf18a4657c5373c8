#pragma once

// The one "loading more" row at the end of a paged list while its next page is
// on the way: a small turning ring centred in a row of kHeight. The list's model
// gives the row its accessible text ("Loading more items"); a delegate sizes
// it with kHeight and paints it with paint(). The view repaints the row while it
// shows (a timer of the list's own, or its model's updates) to turn the ring.

#include <QColor>

class QPainter;
class QRect;

namespace LoadingMoreRow {

inline constexpr int kHeight = 56;
inline constexpr int kRingDiameter = 24;

void paint(QPainter& painter, const QRect& row, const QColor& color);

}  // namespace LoadingMoreRow
