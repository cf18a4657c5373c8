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

}  // namespace chartgeometry
