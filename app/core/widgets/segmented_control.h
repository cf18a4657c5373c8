#pragma once

// A segmented control: a track holding checkable, mutually exclusive push
// buttons (the segments). The chosen segment is filled with the primary colour
// and its text is white and bold, the others are plain text on the track, so which one
// is on reads at a glance in both themes (the fill keeps 3:1 against the track,
// every text 4.5:1 against what is behind it).

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace SegmentedControl {

QWidget* track(bool isDark, QWidget* parent);
QPushButton* addSegment(QWidget* track, const QString& text);
// The track's colour (the idle segments' background).
[[nodiscard]] QColor trackColor(bool isDark);

}  // namespace SegmentedControl
