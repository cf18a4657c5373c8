#pragma once

// Where a chart puts things, as plain numbers: point k of n across a plot, a
// value's height in it, the point nearest a pointer. The frame, the views and
// the callers that place things beside a chart share these.

#include <algorithm>
#include <cmath>
#include <optional>

namespace chartgeometry {

// The line view's plot insets: room for the amounts on the left and the labels
// below.
inline constexpr double kLineLeft = 45;
inline constexpr double kLineTop = 15;
inline constexpr double kLineRight = 15;
inline constexpr double kLineBottom = 25;

// Point k of n spread over [left, left + width]; the left edge when n < 2.
[[nodiscard]] inline double pointX(int k, int n, double left, double width) {
  if (n < 2) return left;
  return left + double(k) / double(n - 1) * width;
}

// A value's height over a plot whose bottom is at `bottom` and which is
// `height` high (the bottom line when the maximum is not above 0).
[[nodiscard]] inline double valueY(double value, double maxValue, double bottom, double height) {
  if (!(maxValue > 0)) return bottom;
  return bottom - value / maxValue * height;
}

// The point nearest x across [left, left + width] of n points; none when the
// plot has no room or there are fewer than two points.
[[nodiscard]] inline std::optional<int> nearestPoint(double x, double left, double width, int n) {
  if (width <= 0 || n <= 1) return std::nullopt;
  const double ratio = std::min(std::max((x - left) / width, 0.0), 1.0);
  return static_cast<int>(std::floor(ratio * (n - 1) + 0.5));
}

// The width of each of n columns across a plot: the plot's share when every
// column gets at least `narrowest`, else `narrowest` (and the columns scroll).
[[nodiscard]] inline double columnWidth(int n, double plotWidth, double narrowest = 56) {
  if (n <= 0) return plotWidth;
  return double(n) * narrowest > plotWidth ? narrowest : plotWidth / double(n);
}

// A bar's height as a share of its room: value / top, kept between `lowest`
// and 1 (a zero, negative or tiny value still shows a sliver; all bars stand at
// `lowest` when the top is not above 0).
[[nodiscard]] inline double barFraction(double value, double top, double lowest = 0.02) {
  if (!(top > 0)) return lowest;
  return std::clamp(value / top, lowest, 1.0);
}

}  // namespace chartgeometry
