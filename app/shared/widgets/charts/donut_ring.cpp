/*
 * Turns a tap into a segment by distance and angle, then into a new selection by the tap rule, and
 * sizes the square, all without state.
 */
#include "shared/widgets/charts/donut_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DonutRing {

namespace {

constexpr double kRingTurn = 2 * std::numbers::pi;

}  // namespace

// With y growing downwards atan2 runs clockwise from three o'clock, so a quarter turn is added to
// count from twelve. For side 200 and values {10, 90} of 100, a tap at (180, 100) is 80 from the
// centre, within 60 to 100, and a quarter turn round, past the first segment's tenth: segment 1.
Hit hitAt(double x, double y, double side, const QList<double>& values, double whole) {
  if (whole == 0 || values.isEmpty()) return {};
  const double r = side / 2;
  const double dx = x - r;
  const double dy = y - r;
  const double d = std::hypot(dx, dy);
  if (d < 0.6 * r || d > r) return {Hit::Kind::outside, -1};
  double theta = std::atan2(dy, dx);
  if (theta < 0) theta += kRingTurn;
  double phi = theta + std::numbers::pi / 2;
  if (phi >= kRingTurn) phi -= kRingTurn;
  double start = 0;
  for (int i = 0; i < values.size(); ++i) {
    const double end = start + values.at(i) / whole * kRingTurn;
    if (start <= phi && phi < end) return {Hit::Kind::segment, i};
    start = end;
  }
  return {Hit::Kind::miss, -1};
}

int afterTap(const Hit& hit, int selected, TapRule rule) {
  switch (hit.kind) {
    case Hit::Kind::nothing:
      return selected;
    case Hit::Kind::outside:
      return -1;
    case Hit::Kind::miss:
      return rule.missClears ? -1 : selected;
    case Hit::Kind::segment:
      return rule.segmentToggles && hit.index == selected ? -1 : hit.index;
  }
  return selected;
}

double side(double width, double wideFrom, double wideCap, double narrowCap) {
  return isWide(width, wideFrom) ? std::min(width * 0.35, wideCap) : std::min(width * 0.55, narrowCap);
}

}  // namespace DonutRing
