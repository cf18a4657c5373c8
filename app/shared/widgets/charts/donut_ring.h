#pragma once

// The rules of a donut chart that a person taps, as plain numbers: where a tap
// lands on the ring, what the selection becomes after it, and how large the
// chart's square is for the width it gets. The ring is the chart kit's donut
// (DonutView, slices): it runs from 0.6 to 1 of the radius, its first segment
// starts at twelve o'clock and the segments follow clockwise, each taking its
// value's share of the whole.

#include <QList>

namespace DonutRing {

struct Hit {
  enum class Kind {
    nothing,  // the whole is 0 or there is no segment: a tap does nothing
    outside,  // in the hole or beyond the ring (its edges count as on it)
    miss,     // on the ring but on no segment (an open ring, a whole below 0)
    segment,
  };
  Kind kind = Kind::nothing;
  int index = -1;  // the segment's position, for Kind::segment
  friend bool operator==(const Hit&, const Hit&) = default;
};

// The tap at (x, y) in a square of `side` (y growing downwards) on the ring of
// `values` against `whole`.
[[nodiscard]] Hit hitAt(double x, double y, double side, const QList<double>& values, double whole);

struct TapRule {
  // A tap on the selected segment clears it (else it stays selected).
  bool segmentToggles = true;
  // A tap on the ring that hits no segment clears the selection (else nothing).
  bool missClears = false;
};

// The selection after a tap: a tap outside the ring clears it, a segment takes
// it (by the rule on a second tap), a miss by the rule, nothing leaves it.
[[nodiscard]] int afterTap(const Hit& hit, int selected, TapRule rule);

// The square's side for the width the chart gets: min(0.35 of it, wideCap)
// above `wideFrom` (the legend then stands beside it), else min(0.55 of it,
// narrowCap) above the legend.
[[nodiscard]] double side(double width, double wideFrom, double wideCap, double narrowCap = 180);
[[nodiscard]] inline bool isWide(double width, double wideFrom) { return width > wideFrom; }

}  // namespace DonutRing
