#pragma once

// The design size that layout sizes are drawn against, chosen by the root view
// from the logical longest side of the first view:
//
//   below 600            375 x 812
//   600 to below 960     768 x 1024
//   960 to below 1280    1024 x 768
//   1280 and above       1440 x 900 (also for a side that is not a number)
//
// No view yet counts as a longest side of 812. The root view records its choice
// on itself; any view below it reads it with DesignSize::of. Nothing is scaled
// automatically: a view that gives sizes in design units converts them itself.

#include <QSize>

#include <optional>

class QWidget;

struct DesignSize {
  [[nodiscard]] static QSize forLongestSide(std::optional<double> longestSide);
  // The longest side of the view in logical pixels; none without a view or
  // while it has no size.
  [[nodiscard]] static std::optional<double> longestSideOf(const QWidget* view);

  static void record(QWidget* frame, QSize designSize);
  // The size recorded on the widget or its nearest ancestor; invalid when none.
  [[nodiscard]] static QSize of(const QWidget* widget);
};
