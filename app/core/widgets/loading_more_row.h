#pragma once

// The one "loading more" row at the end of a paged list while its next page is
// on the way. Its model answers the row through text() (the list's own words,
// "Loading more items", for display and assistive technology); its delegate
// sizes it and paints it here: a small turning ring centred in a row of
// kHeight, or, in the document lists, the words themselves in a row of
// kCaptionHeight. The view repaints the row while it shows (a timer of the
// list's own, or its model's updates) to turn the ring.

#include <QColor>
#include <QVariant>

class QPainter;
class QRect;
class QString;

namespace LoadingMoreRow {

inline constexpr int kHeight = 56;
inline constexpr int kRingDiameter = 24;
inline constexpr int kCaptionHeight = 48;

// What the row answers for `role`: `said` for the display and accessible texts,
// nothing for the others.
[[nodiscard]] QVariant text(int role, const QString& said);

// The turning ring centred in the row.
void paint(QPainter& painter, const QRect& row, const QColor& color);
// The words with a trailing ellipsis, centred in the row in the list's muted text.
void paintCaption(QPainter& painter, const QRect& row, const QString& said, const QColor& color);

}  // namespace LoadingMoreRow
