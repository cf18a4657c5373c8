#pragma once

// The colours and fonts charts draw with, taken from the theme's tokens for the
// light or the dark theme: one set for the frame, its views and its tooltip.

#include <QColor>
#include <QFont>

struct ChartStyle {
  bool dark = false;
  QColor grid;          // the dashed gridlines
  QColor axisText;      // the amounts beside the gridlines
  QColor categoryText;  // the labels under the points
  QColor accent;        // the selected label, the default series colour
  QColor mutedText;     // slot labels and the empty state
  QColor strongText;    // a donut's centre figure
  QColor track;         // what a ring or a bar fills up
  QColor hoverLine;     // the dashed column of the selected point
  QColor markerCentre;  // the centre of each point's dot
  QColor hoverCentre;   // the centre of the selected point's ring
  QColor panel;         // the tooltip panel
  QColor panelBorder;
  QColor panelText;
  QColor panelMutedText;
  QColor focusRing;

  [[nodiscard]] static ChartStyle of(bool dark);
  // The small labels of axes and points (9 px) in a weight.
  [[nodiscard]] static QFont labelFont(int weight);
};
