// The chart kit: the frame's axis and its selection by pointer and keys, the
// donut's and the stacked bar's geometry, the empty state, what assistive
// technology reads, and a picture of each view, light and dark.

#include "core/theme/app_theme.h"
#include "shared/widgets/charts/bar_chart_view.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_geometry.h"
#include "shared/widgets/charts/chart_tooltip.h"
#include "shared/widgets/charts/donut_ring.h"
#include "shared/widgets/charts/donut_view.h"
#include "shared/widgets/charts/grouped_columns_view.h"
#include "shared/widgets/charts/line_chart_view.h"
#include "shared/widgets/charts/meter_bar.h"
#include "shared/widgets/charts/ring_chart.h"
#include "shared/widgets/charts/sparkline.h"
#include "shared/widgets/charts/split_bar.h"
#include "shared/widgets/charts/stacked_bar_view.h"
#include "shared/widgets/charts/value_ring.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double kChartKitPi = std::numbers::pi;

// Both series carry five values, one for each day below; the tests rely on the highest being 83000
// and on index 1 being Tuesday.
QList<ChartSeries> chartKitSeries() {
  return {ChartSeries{QStringLiteral("Revenue"), QColor(0x38, 0xBD, 0xF8), {42000, 51000, 38000, 64000, 83000}},
          ChartSeries{QStringLiteral("Costs"), QColor(0xEF, 0x44, 0x44), {12000, 15000, 9000, 22000, 30000}}};
}

QStringList chartKitDays() {
  return {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
          QStringLiteral("Fri")};
}

// A width of 660 puts the plot between 45 and 645, so the five points stand 150 apart. The pointer
// test reckons with these positions, so changing the size here moves its targets. The caller owns
// the chart, which has no parent yet.
std::unique_ptr<ChartFrame> chartKitLine(int width = 660) {
  auto chart = std::make_unique<ChartFrame>(std::make_unique<LineChartView>(), false);
  chart->resize(width, 220);
  chart->setLabels(ChartFrame::Labels::atPoints);
  chart->setData(chartKitDays(), chartKitSeries());
  return chart;
}

TEST(ChartKit, AxisTicksFromATable) {
  struct Case {
    const char* what;
    // Without a value the axis takes its top from the data: 4000 for the second case, which gives
    // quarters of 1000.
    std::optional<double> maximum;
    QList<double> values;
    int divisions;
    QList<double> ticks;
  };
  const Case cases[] = {
      {"a given top in thirds", 90000, {42000, 83000}, 3, {0, 30000, 60000, 90000}},
      {"the largest value in quarters", std::nullopt, {1000, 4000, 2500}, 4, {0, 1000, 2000, 3000, 4000}},
      {"nothing above zero scales to one", std::nullopt, {0, -5}, 2, {0, 0.5, 1}},
      {"a value that is no number is left out", std::nullopt, {std::nan(""), 300}, 3, {0, 100, 200, 300}},
      {"no divisions, no gridlines", std::nullopt, {10}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new chart for each case, so that a given maximum or an axis from one row cannot carry over
    // to the next.
    ChartFrame chart(std::make_unique<LineChartView>(), false);
    chart.resize(660, 220);
    chart.setMaximum(c.maximum);
    // The prefix and the one decimal make the text differ from the plain number, so the test sees
    // that this function wrote it: 30000 reads Rs.30000.0.
    chart.setAxis(c.divisions, [](double v) { return QStringLiteral("Rs.") + QString::number(v, 'f', 1); });
    QStringList categories;
    // One category for each value, including the one that is no number, keeps both lists the same
    // length.
    for (qsizetype k = 0; k < c.values.size(); ++k) categories << QString::number(k);
    chart.setData(categories, {ChartSeries{QStringLiteral("Revenue"), QColor(0x38, 0xBD, 0xF8), c.values}});
    const QList<ChartTick> ticks = chart.ticks();
    // In the case of no divisions the list is empty, so the loop below does not run and its
    // division by zero is not reached.
    ASSERT_EQ(ticks.size(), c.ticks.size());
    // The plot runs from 15 (top) to 195 (bottom) on a chart 220 high.
    for (qsizetype j = 0; j < ticks.size(); ++j) {
      EXPECT_DOUBLE_EQ(ticks[j].value, c.ticks[j]);
      // Ticks run from the bottom up, as y grows downwards: three divisions give 195, 135, 75 and
      // 15.
      EXPECT_DOUBLE_EQ(ticks[j].y, 195 - 180.0 * j / c.divisions);
      EXPECT_EQ(ticks[j].text, QStringLiteral("Rs.") + QString::number(c.ticks[j], 'f', 1));
    }
  }
}

// The two shapes leave their gaps differently. Slices give up 0.01 at each end, but one too short
// for that keeps its full length. Arcs give up 0.075 at each end and do not fall below a sweep of
// 0.01. Start and sweep are radians.
TEST(ChartKit, DonutSliceAnglesFromATable) {
  using Arc = DonutView::Arc;
  struct Case {
    const char* what;
    DonutView::Shape shape;
    QList<double> values;
    // An arc names its value by index, so a skipped zero does not renumber the rest: {0, 2} gives
    // one arc for item 1.
    QList<Arc> arcs;  // clockwise from twelve o'clock
  };
  // In the tiny arc case, 1 of 100001 is far less than the gap of 0.15, so its sweep becomes 0.01.
  // The next arc then starts at 0.075 + 0.01 + 0.15 = 0.235, later than its share alone would put
  // it.
  const Case cases[] = {
      {"slices a hair apart",
       DonutView::Shape::slices,
       {1, 3},
       {{0, 0.01, kChartKitPi / 2 - 0.02}, {1, kChartKitPi / 2 + 0.01, 1.5 * kChartKitPi - 0.02}}},
      {"a sliver keeps its length and no gap",
       DonutView::Shape::slices,
       {1, 999},
       {{0, 0, 2 * kChartKitPi / 1000}, {1, 2 * kChartKitPi / 1000 + 0.01, 2 * kChartKitPi * 999 / 1000 - 0.02}}},
      {"a zero slice draws nothing", DonutView::Shape::slices, {0, 2}, {{1, 0.01, 2 * kChartKitPi - 0.02}}},
      {"nothing to share", DonutView::Shape::slices, {0, 0}, {}},
      {"arcs with a gap of 0.15 between them",
       DonutView::Shape::arcs,
       {300, 100},
       {{0, 0.075, 1.5 * kChartKitPi - 0.15}, {1, 0.075 + 1.5 * kChartKitPi - 0.15 + 0.15, 0.5 * kChartKitPi - 0.15}}},
      {"one arc fills the ring", DonutView::Shape::arcs, {500, 0}, {{0, 0, 2 * kChartKitPi}}},
      {"a tiny arc is at least a sliver",
       DonutView::Shape::arcs,
       {1, 100000},
       {{0, 0.075, 0.01}, {1, 0.235, 2 * kChartKitPi * 100000 / 100001 - 0.15}}},
      {"a sum not above zero draws nothing", DonutView::Shape::arcs, {-1, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<Arc> arcs = DonutView::arcsOf(c.shape, c.values);
    // Stops here on a different count, since the loop indexes both lists.
    ASSERT_EQ(arcs.size(), c.arcs.size());
    for (qsizetype i = 0; i < arcs.size(); ++i) {
      EXPECT_EQ(arcs[i].item, c.arcs[i].item);
      EXPECT_NEAR(arcs[i].start, c.arcs[i].start, 1e-12);
      EXPECT_NEAR(arcs[i].sweep, c.arcs[i].sweep, 1e-12);
    }
  }
  // The last gap of two arcs, back to the start, is 0.15 too.
  const QList<Arc> two = DonutView::arcsOf(DonutView::Shape::arcs, {300, 100});
  // Adds a whole turn to the first start to get past twelve o'clock: 0.075 + 2π less the end of
  // the second arc, 2π - 0.075, leaves 0.15.
  EXPECT_NEAR(two[0].start + 2 * kChartKitPi - (two[1].start + two[1].sweep), 0.15, 1e-12);
}

// A point at an angle clockwise from twelve o'clock and a distance from the
// centre of a square of side 200.
std::pair<double, double> chartKitRingPoint(double angle, double d) {
  // Sine goes with x and cosine is taken off y, because the angle starts at the top and y grows
  // downwards. Angle 0 at distance 80 is (100, 20), a quarter turn is (180, 100).
  return {100 + d * std::sin(angle), 100 - d * std::cos(angle)};
}

// Two steps are tested in a row: hitAt turns a point into a segment, a miss on the open ring or a
// point outside it, and afterTap turns that hit and the present selection into the next one.
TEST(ChartKit, RingTapsFromATable) {
  using DonutRing::Hit;
  using Kind = DonutRing::Hit::Kind;
  // By default a second tap on a segment clears it and a tap on the open part keeps the selection.
  // The other rule turns both round.
  const DonutRing::TapRule toggles;
  const DonutRing::TapRule selects{.segmentToggles = false, .missClears = true};
  const auto deg = [](double d) { return d * kChartKitPi / 180; };
  struct Case {
    const char* what;
    QList<double> values;
    // May be larger than the sum of the values, which leaves part of the ring open, or not above
    // zero, where no segment can be hit.
    double whole;
    std::pair<double, double> point;
    DonutRing::TapRule rule;
    int selected;
    Hit hit;
    int after;
  };
  // At a side of 200 the ring lies between distances 60 and 100 from the centre, both edges
  // included. A tap outside it clears the selection under the default rule, unlike a miss on the
  // open part. An empty hit, from no values or a zero whole, leaves the selection as it was, even
  // an index such as 3 that has no segment.
  const Case cases[] = {
      // Slices of 1 and 3: the first covers [0, 90°) clockwise from twelve o'clock.
      {"just right of 12 o'clock", {1, 3}, 4, chartKitRingPoint(0.01, 80), toggles, -1, {Kind::segment, 0}, 0},
      {"3 o'clock and beyond", {1, 3}, 4, chartKitRingPoint(deg(90) + 0.01, 80), toggles, -1, {Kind::segment, 1}, 1},
      {"the selected slice again", {1, 3}, 4, chartKitRingPoint(0.3, 80), toggles, 0, {Kind::segment, 0}, -1},
      {"the selected slice again, kept", {1, 3}, 4, chartKitRingPoint(0.3, 80), selects, 0, {Kind::segment, 0}, 0},
      {"the hole", {1, 3}, 4, {100, 100}, toggles, 1, {Kind::outside, -1}, -1},
      {"just inside the hole", {1, 3}, 4, chartKitRingPoint(1.0, 59.9), toggles, 1, {Kind::outside, -1}, -1},
      {"the inner edge counts", {1, 3}, 4, chartKitRingPoint(0.2, 60), toggles, -1, {Kind::segment, 0}, 0},
      {"the outer edge counts", {1, 3}, 4, chartKitRingPoint(0.2, 100), toggles, -1, {Kind::segment, 0}, 0},
      {"a corner", {1, 3}, 4, {0, 0}, toggles, 0, {Kind::outside, -1}, -1},
      // 600 and 400: the first segment runs from twelve o'clock to 216°.
      {"half past one", {600, 400}, 1000, chartKitRingPoint(deg(45), 80), toggles, -1, {Kind::segment, 0}, 0},
      {"just before 216°", {600, 400}, 1000, chartKitRingPoint(deg(215.9), 80), toggles, -1, {Kind::segment, 0}, 0},
      {"just past 216°", {600, 400}, 1000, chartKitRingPoint(deg(216.1), 80), toggles, -1, {Kind::segment, 1}, 1},
      // 900 of 1000 leaves 36° open before twelve o'clock.
      {"the open part, kept", {500, 400}, 1000, chartKitRingPoint(deg(340), 80), toggles, 1, {Kind::miss, -1}, 1},
      {"the open part, cleared", {500, 400}, 1000, chartKitRingPoint(deg(340), 80), selects, 1, {Kind::miss, -1}, -1},
      // A whole below zero: no angle is on a segment.
      {"a negative whole", {100}, -200, chartKitRingPoint(deg(10), 80), toggles, -1, {Kind::miss, -1}, -1},
      {"nothing to hit", {}, 0, chartKitRingPoint(0.2, 80), toggles, 3, {}, 3},
      {"a zero whole", {0, 0}, 0, chartKitRingPoint(0.2, 80), toggles, 1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The side must stay 200, as chartKitRingPoint places its points around a centre at (100,
    // 100).
    const Hit hit = DonutRing::hitAt(c.point.first, c.point.second, 200, c.values, c.whole);
    EXPECT_EQ(hit, c.hit);
    EXPECT_EQ(DonutRing::afterTap(hit, c.selected, c.rule), c.after);
  }
}

// Up to and including wideFrom the side is 0.55 of the width, capped at 180; above it, 0.35 of the
// width, capped at wideCap. So 300 gives 165, and 501 gives 175.35. The cap of 200 does not apply
// to the narrow layout: a width of 500 still stops at 180.
TEST(ChartKit, RingSidesFromATable) {
  struct Case {
    double width, wideFrom, wideCap, side;
    bool wide;
  };
  const Case cases[] = {
      {550, 550, 180, 180, false},    // 302.5 capped, above the legend
      {551, 550, 180, 180, true},     // 192.85 capped, beside it
      {400, 550, 180, 180, false},    // 220 capped
      {300, 550, 180, 165, false},    //
      {500, 500, 200, 180, false},    // 275 capped
      {501, 500, 200, 175.35, true},  //
      {600, 500, 200, 200, true},     // 210 capped
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DonutRing::side(c.width, c.wideFrom, c.wideCap), c.side, 1e-9) << c.width;
    EXPECT_EQ(DonutRing::isWide(c.width, c.wideFrom), c.wide) << c.width;
  }
}

// A given whole above the sum leaves the ring open; the tapped ring, the bars
// and the value ring draw what they are given.
TEST(ChartKit, RingWholeBarsAndValueRing) {
  // 900 of 1000 covers nine tenths of a turn. The second slice ends 0.01 before that mark, which
  // is its half of the gap, so the test adds it back.
  const QList<DonutView::Arc> open = DonutView::arcsOf(DonutView::Shape::slices, {450, 450}, 1000);
  ASSERT_EQ(open.size(), 2);
  EXPECT_NEAR(open[1].start + open[1].sweep + 0.01, 0.9 * 2 * kChartKitPi, 1e-12);
  // A whole below zero gives no arcs, even though the value itself is above zero.
  EXPECT_TRUE(DonutView::arcsOf(DonutView::Shape::slices, {450}, -1).isEmpty());

  RingChart ring(false, DonutRing::TapRule{.segmentToggles = false, .missClears = true});
  ring.setSide(200);
  // The widget is 2 pixels larger on each side than the ring, so every click below adds 2 to the
  // ring's own coordinates.
  EXPECT_EQ(ring.size(), QSize(204, 204));
  ring.setSegments(
      {ChartSeries{QStringLiteral("Rent"), Qt::red, {500}}, ChartSeries{QStringLiteral("Fuel"), Qt::blue, {400}}},
      1000);
  // Collects what the callback is told, so that a call too many shows as well as a wrong index.
  QList<int> told;
  ring.setOnSelect([&](int i) { told << i; });
  const auto [x, y] = chartKitRingPoint(kChartKitPi / 2, 80);
  QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(int(x) + 2, int(y) + 2));
  // The second click hits the same segment, which this rule keeps selected. The callback stays
  // silent as nothing changed, which is why 0 appears once in the list.
  QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(int(x) + 2, int(y) + 2));
  // 1.9π is 342°, past the 324° where the 900 of 1000 end, so the click falls on the open part and
  // clears the selection.
  const auto [ox, oy] = chartKitRingPoint(1.9 * kChartKitPi, 80);
  QTest::mouseClick(&ring, Qt::LeftButton, {}, QPoint(int(ox) + 2, int(oy) + 2));
  EXPECT_EQ(told, (QList<int>{0, -1}));
  // A selection set by code does not call back: the list still holds the two entries made by
  // clicks.
  ring.setSelection(1);
  EXPECT_EQ(ring.selected(), 1);
  EXPECT_EQ(told.size(), 2);

  // Both widgets hold what they show between 0 and 1, so 1.25 fills them and -0.5 leaves them
  // empty.
  for (const auto& [fraction, shown] : {std::pair{0.25, 0.25}, {1.25, 1.0}, {-0.5, 0.0}}) {
    MeterBar bar(MeterBar::Look{Qt::green, Qt::gray, 4, 5}, fraction);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), shown);
    ValueRing valueRing(ValueRing::Look{140, 12, Qt::blue, Qt::gray}, fraction);
    EXPECT_DOUBLE_EQ(valueRing.shownFraction(), shown);
  }
  SplitBar split({QStringLiteral("Profit"), Qt::green}, {QStringLiteral("Cost"), Qt::gray}, 14, 7, false);
  split.resize(200, 14);
  // Weights are shares of their own sum: 37 of 100 on a width of 200 ends at 74. The second number
  // of a part is its right edge, not its width, so the last one reads 200.
  split.setWeights(37, 63);
  const QList<std::pair<double, double>> parts = split.parts();
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].second, 74);
  EXPECT_EQ(parts[1].second, 200);
}

TEST(ChartKit, StackedPartsAndColumnMarkers) {
  ChartFrame split(std::make_unique<StackedBarView>(StackedBarView::Shape::split, 6), false);
  split.resize(101, 12);
  split.setData(
      {}, {ChartSeries{QStringLiteral("Margin"), Qt::green, {7}}, ChartSeries{QStringLiteral("Cost"), Qt::gray, {3}}});
  // The frame owns the view and gives out its base type; the cast holds because the frame was
  // built with a StackedBarView.
  const auto& splitView = static_cast<const StackedBarView&>(split.view());
  // A canvas put together by hand lets the test ask for the parts without painting the chart. Its
  // size has to match the one given to the frame.
  ChartCanvas canvas{QSizeF(101, 12),    split.plotRect(),
                     split.categories(), split.series(),
                     split.maximum(),    -1,
                     split.style(),      1,
                     std::nullopt,       1};
  // Whole pixels, the last part taking what rounding leaves.
  EXPECT_EQ(splitView.parts(canvas), (QList<std::pair<double, double>>{{0, 70}, {70, 101}}));

  ChartFrame pill(std::make_unique<StackedBarView>(StackedBarView::Shape::pills, 3), false);
  pill.resize(320, 6);
  // A maximum of 1 makes the value a share of the whole bar: 0.35 of 320 is 112. Left to the data,
  // the single value would be the top itself.
  pill.setMaximum(1.0);
  pill.setData({}, {ChartSeries{QStringLiteral("Share"), Qt::blue, {0.35}}});
  ChartCanvas pillCanvas{QSizeF(320, 6),    pill.plotRect(),
                         pill.categories(), pill.series(),
                         pill.maximum(),    -1,
                         pill.style(),      1,
                         std::nullopt,      1};
  const auto parts = static_cast<const StackedBarView&>(pill.view()).parts(pillCanvas);
  ASSERT_EQ(parts.size(), 1);
  EXPECT_NEAR(parts[0].second, 112, 1e-9);

  // The selected column's markers: heights within 5 pixels merge, an
  // emphasised series taking the place; the connectors spread over the panel.
  using Height = LineChartView::ColumnHeight;
  // 100 and 103 are 3 apart and merge; the emphasised yellow one gives both its height and its
  // colour. The result comes sorted from the top of the plot, so 40 is first although it was given
  // last.
  const QList<Height> merged =
      LineChartView::distinctHeights({{100, Qt::red, false}, {103, Qt::yellow, true}, {40, Qt::blue, false}});
  ASSERT_EQ(merged.size(), 2);
  EXPECT_DOUBLE_EQ(merged[0].y, 40);
  EXPECT_DOUBLE_EQ(merged[1].y, 103);
  EXPECT_EQ(merged[1].color, QColor(Qt::yellow));
  EXPECT_EQ(LineChartView::anchorHeights(merged), (QList<double>{43, 110}));
  EXPECT_EQ(LineChartView::anchorHeights({{150, Qt::red, false}}), (QList<double>{112}));
  // The anchors are spread evenly and do not follow the heights: the middle one is half way
  // between 39 and 110, at 74.5, although its marker stands at 50.
  EXPECT_EQ(LineChartView::anchorHeights({{1, Qt::red, false}, {50, Qt::red, false}, {90, Qt::red, false}}),
            (QList<double>{39, 74.5, 110}));
  // Equal heights merge; a later series that is not emphasised leaves the entry.
  const QList<Height> same = LineChartView::distinctHeights({{60, Qt::red, false}, {60, Qt::blue, false}});
  ASSERT_EQ(same.size(), 1);
  // The height is the same either way, so the colour is what shows that the first entry stayed.
  EXPECT_EQ(same[0].color, QColor(Qt::red));
}

// The share of the picture's pixels that are not the first pixel's colour.
double chartKitInked(const QImage& image, const QRect& area) {
  // The top left pixel stands for the background, so callers must choose an area whose corner is
  // blank; otherwise the share is counted against the wrong colour.
  const QRgb background = image.pixel(area.topLeft());
  int count = 0;
  // QRect gives the last row and column inside the area, hence the comparison with <=.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) != background ? 1 : 0;
  }
  return double(count) / double(area.width() * area.height());
}

// Columns share the plot while each gets 56 pixels, else they are 56 and scroll;
// a bar is its value's share of the top, never below a sliver.
TEST(ChartKit, ColumnWidthsAndBarHeights) {
  // 500 / 8 is 62.5 and is used as it is, 560 / 10 meets the limit exactly, and 500 / 10 would be
  // 50 and is raised to 56, which makes ten columns 560 wide.
  EXPECT_DOUBLE_EQ(chartgeometry::columnWidth(8, 500), 62.5);
  EXPECT_DOUBLE_EQ(chartgeometry::columnWidth(10, 560), 56);
  EXPECT_DOUBLE_EQ(chartgeometry::columnWidth(10, 500), 56);
  EXPECT_DOUBLE_EQ(chartgeometry::columnWidth(1, 300), 300);
  struct Case {
    double value;
    double top;
    double fraction;
  };
  // 1 of 100 would be 0.01 and is raised to 0.02, as are zero and negative values. A top of zero
  // gives the sliver too, so no division by it shows through.
  for (const Case& c : {Case{50, 100, 0.5}, Case{1, 100, 0.02}, Case{0, 100, 0.02}, Case{-40, 100, 0.02},
                        Case{100, 100, 1}, Case{30, 0, 0.02}}) {
    EXPECT_DOUBLE_EQ(chartgeometry::barFraction(c.value, c.top), c.fraction) << c.value << " of " << c.top;
  }

  // Four bars side by side in a column, bottom-aligned above its label; a click
  // anywhere in a column picks it and a second click keeps it.
  auto view = std::make_unique<GroupedColumnsView>();
  // Kept before the pointer is moved into the frame, which owns the view from then on; it stays
  // usable while the chart lives.
  GroupedColumnsView* columns = view.get();
  ChartFrame chart(std::move(view), false);
  chart.resize(400, 180);
  chart.setPointer(ChartFrame::Pointer::pick);
  chart.setTransitionDuration(0);
  const QList<ChartSeries> series{{"Revenue", QColor(0x10, 0x70, 0xC5), {100, 50}},
                                  {"Expenses", QColor(0xEF, 0x44, 0x44), {0, 25}}};
  chart.setData({"Jan", "Feb"}, series);
  // Fixes the top at 100 to match the canvas below, so that heights can be read as per cent of the
  // area.
  chart.setMaximum(100);
  const ChartCanvas canvas{QSizeF(chart.size()),
                           chart.plotRect(),
                           chart.categories(),
                           chart.series(),
                           100,
                           -1,
                           chart.style(),
                           1,
                           std::nullopt,
                           1};
  const QRectF area = columns->barArea(canvas, 1);
  // The series comes first and the category second: this is Revenue in Feb, 50 of 100 and
  // therefore half the area, while Expenses with 25 takes a quarter.
  const QRectF revenue = columns->barRect(canvas, 0, 1);
  const QRectF expenses = columns->barRect(canvas, 1, 1);
  EXPECT_DOUBLE_EQ(revenue.bottom(), area.bottom());
  EXPECT_DOUBLE_EQ(revenue.height(), area.height() / 2);
  EXPECT_DOUBLE_EQ(expenses.height(), area.height() / 4);
  EXPECT_DOUBLE_EQ(expenses.left() - revenue.right(), 1.5);
  // Expenses in Jan are zero and still draw a sliver of 2 per cent.
  EXPECT_DOUBLE_EQ(columns->barRect(canvas, 1, 0).height(), area.height() * 0.02);
  // At a width of 400 the second column takes the right half. The point lies near the top, above
  // its half-high bar, so the column is hit and not the bar.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_EQ(chart.selected(), 1);
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_EQ(chart.selected(), 1);
  chart.setFocus();
  // Escape leaves the selection alone with this pointer setting, while with hover, tested further
  // down, it clears it.
  QTest::keyClick(&chart, Qt::Key_Escape);
  EXPECT_EQ(chart.selected(), 1);
  QTest::keyClick(&chart, Qt::Key_Left);
  EXPECT_EQ(chart.selected(), 0);
}

// The sparkline: values between the lowest and the highest, a flat series at
// mid height, the inset kept above and below.
TEST(ChartKit, SparklinePoints) {
  // An inset of 4 in a height of 20 leaves y from 16 for the lowest value up to 4 for the highest;
  // three points divide the width of 60 into steps of 30.
  const QRectF box(0, 0, 60, 20);
  const QList<QPointF> rising = Sparkline::points({10, 20, 30}, box, 4);
  ASSERT_EQ(rising.size(), 3);
  EXPECT_EQ(rising[0], QPointF(0, 16));
  EXPECT_EQ(rising[1], QPointF(30, 10));
  EXPECT_EQ(rising[2], QPointF(60, 4));
  // Equal values have no range to divide by, so both points go to mid height, 10.
  const QList<QPointF> flat = Sparkline::points({5, 5}, box, 4);
  EXPECT_EQ(flat[0].y(), 10);
  EXPECT_EQ(flat[1].y(), 10);
  // A single point stands at the left edge, and mid height stays 10 with the larger inset.
  EXPECT_EQ(Sparkline::points({7}, box, 8).front(), QPointF(0, 10));
  EXPECT_TRUE(Sparkline::points({}, box, 4).isEmpty());
}

TEST(ChartKit, AChartWithNoDataShowsItsEmptyState) {
  QWidget root;
  AppTheme::apply(&root, AppTheme::lightTheme(&root));
  root.resize(400, 210);
  auto* bars = new ChartFrame(std::make_unique<BarChartView>(), false, &root);
  bars->resize(400, 210);
  bars->setLabels(ChartFrame::Labels::inSlots);
  bars->setEmptyText(QStringLiteral("Nothing sold in this range"));
  // Sets no categories and no series, which is what brings up the text; the same text also becomes
  // the description for assistive technology.
  bars->setData({}, {});
  root.show();
  EXPECT_FALSE(bars->hasData());
  EXPECT_EQ(bars->accessibleDescription(), "Nothing sold in this range");
  const QImage empty = bars->grab().toImage();
  // The text stands in the middle; nothing is drawn where the bars would be.
  EXPECT_GT(chartKitInked(empty, QRect(100, 95, 200, 20)), 0.02);
  // Exactly zero, since an axis line or label left in this strip would count as ink.
  EXPECT_EQ(chartKitInked(empty, QRect(0, 150, 400, 30)), 0);
  testui::saveScreenshot(bars, QStringLiteral("chart_kit_empty_light"));

  // Set before the data, so that the grab below catches bars at full height and not at the start
  // of their growth.
  bars->setTransitionDuration(0);
  bars->setData({QStringLiteral("Mon"), QStringLiteral("Tue")},
                {ChartSeries{QStringLiteral("Revenue"), QColor(0x19, 0x76, 0xD2), {10, 20}}});
  EXPECT_TRUE(bars->hasData());
  EXPECT_GT(chartKitInked(bars->grab().toImage(), QRect(0, 150, 400, 30)), 0.02);

  // A donut of nothing but zeros has no data either.
  ChartFrame ring(std::make_unique<DonutView>(DonutView::Shape::slices), false);
  // A slice is there, but its value is zero and there is nothing to share out, so the frame must
  // judge by the values and not by the number of series.
  ring.setData({}, {ChartSeries{QStringLiteral("Cash"), Qt::green, {0}}});
  EXPECT_FALSE(ring.hasData());
}

TEST(ChartKit, ThePointerAndTheKeysSelect) {
  QWidget root;
  root.resize(660, 220);
  // The unique_ptr gives up the chart here and the next line makes root its parent, so root
  // deletes it. In between nobody owns it.
  auto* chart = chartKitLine().release();
  chart->setParent(&root);
  chart->setPointer(ChartFrame::Pointer::hover);
  root.show();
  chart->show();
  QSignalSpy changes(chart, &ChartFrame::selectionChanged);
  // Five points over a plot from 45 to 645: point 3 stands at 495.
  QTest::mouseMove(chart, QPoint(490, 100));
  ASSERT_EQ(chart->selected(), 3);
  // Lets the repaint for the new selection happen first; otherwise it would be counted after the
  // next move and look like an extra one.
  QApplication::processEvents();
  const int paints = chart->paintCount();
  QTest::mouseMove(chart, QPoint(500, 120));  // the same point: no repaint
  QApplication::processEvents();
  EXPECT_EQ(chart->paintCount(), paints);
  // Still the one change from the first move, so listeners are not told again about the same
  // point.
  EXPECT_EQ(changes.count(), 1);

  chart->setFocus(Qt::TabFocusReason);
  struct Step {
    Qt::Key key;
    int selected;
  };
  // The steps build on each other. Right at the last point stays there and does not wrap round to
  // 0, and Left with nothing selected enters from the end, at 4.
  for (const Step& step : {Step{Qt::Key_Home, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_End, 4}, Step{Qt::Key_Right, 4},
                           Step{Qt::Key_Left, 3}, Step{Qt::Key_Escape, -1}, Step{Qt::Key_Left, 4}}) {
    QTest::keyClick(chart, step.key);
    EXPECT_EQ(chart->selected(), step.selected) << QTest::toString(step.key);
  }

  // A donut toggles: a slice, the same slice again, a slice and then the hole.
  auto* ring = new ChartFrame(std::make_unique<DonutView>(DonutView::Shape::slices), false, &root);
  ring->setGeometry(0, 0, 200, 200);
  ring->setPointer(ChartFrame::Pointer::toggle);
  ring->setData(
      {}, {ChartSeries{QStringLiteral("Cash"), Qt::green, {1}}, ChartSeries{QStringLiteral("Card"), Qt::blue, {3}}});
  ring->show();
  // 3 o'clock is exactly where the first slice's quarter ends; the border belongs to the slice
  // that begins there.
  QTest::mouseClick(ring, Qt::LeftButton, {}, QPoint(180, 100));  // 3 o'clock: the second slice
  EXPECT_EQ(ring->selected(), 1);
  QTest::mouseClick(ring, Qt::LeftButton, {}, QPoint(180, 100));
  EXPECT_EQ(ring->selected(), -1);
  QTest::mouseClick(ring, Qt::LeftButton, {}, QPoint(120, 20));  // just right of 12 o'clock
  EXPECT_EQ(ring->selected(), 0);
  // The centre lies in the hole, and a click there clears the slice selected just before.
  QTest::mouseClick(ring, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(ring->selected(), -1);

  // Bars with the `tooltip` pointer show the item's text over a bar only.
  auto* bars = new ChartFrame(std::make_unique<BarChartView>(), false, &root);
  bars->setGeometry(0, 0, 400, 210);
  bars->setTransitionDuration(0);
  bars->setPointer(ChartFrame::Pointer::tooltip);
  bars->setItemText([](int i) { return QStringLiteral("Day %1").arg(i + 1); });
  bars->setData({QStringLiteral("Mon"), QStringLiteral("Tue")}, {ChartSeries{QStringLiteral("Revenue"), {}, {10, 20}}});
  bars->show();
  // Mon and Tue each take half of the 400 pixels. The value of 20 is the largest, so Tue's bar
  // reaches down through this point in the right half.
  QHelpEvent overBar(QEvent::ToolTip, QPoint(300, 170), bars->mapToGlobal(QPoint(300, 170)));
  QApplication::sendEvent(bars, &overBar);
  EXPECT_EQ(QToolTip::text(), "Day 2");
  // Near the left edge and high up, away from both bars.
  QHelpEvent beside(QEvent::ToolTip, QPoint(10, 40), bars->mapToGlobal(QPoint(10, 40)));
  QApplication::sendEvent(bars, &beside);
  // Qt may take the tip down with a short delay, so the test waits, and accepts either an empty
  // text or a tip that is no longer visible.
  EXPECT_TRUE(testui::waitUntil([] { return QToolTip::text().isEmpty() || !QToolTip::isVisible(); }));
  // The item texts also serve as the description, one after another, in place of the series and
  // values.
  EXPECT_EQ(bars->accessibleDescription(), "Day 1; Day 2");
}

TEST(ChartKit, AssistiveTechnologyReadsEachSeries) {
  auto chart = chartKitLine();
  chart->setAccessibleName(QStringLiteral("Sales this week"));
  // Set after the data, so the description has to be made anew when the text function changes and
  // not only when data arrives.
  chart->setValueText([](double v) { return QStringLiteral("Rs.") + QString::number(v, 'f', 0); });
  chart->show();
  // Asks through Qt's accessibility layer, as a screen reader would, and not through the widget's
  // own getters. Qt keeps the interface, so the test does not delete it.
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(chart.get());
  ASSERT_NE(a11y, nullptr);
  EXPECT_EQ(a11y->text(QAccessible::Name), "Sales this week");
  EXPECT_EQ(a11y->text(QAccessible::Description),
            "Revenue: Mon Rs.42000, Tue Rs.51000, Wed Rs.38000, Thu Rs.64000, Fri Rs.83000; "
            "Costs: Mon Rs.12000, Tue Rs.15000, Wed Rs.9000, Thu Rs.22000, Fri Rs.30000");
  // The description goes through one series after another; an item's text cuts the other way and
  // gives every series at one category.
  EXPECT_EQ(chart->itemText(4), "Fri: Revenue Rs.83000, Costs Rs.30000");
  // The parts of a whole read one by one.
  ChartFrame ring(std::make_unique<DonutView>(DonutView::Shape::arcs), false);
  ring.setValueText([](double v) { return QString::number(v, 'f', 0); });
  ring.setData({}, {ChartSeries{QStringLiteral("Costs"), Qt::red, {300}},
                    ChartSeries{QStringLiteral("Profit"), Qt::green, {100}}});
  EXPECT_EQ(ring.accessibleDescription(), "Costs: 300; Profit: 100");
}

TEST(ChartKit, EachViewLightAndDark) {
  for (const bool dark : {false, true}) {
    QWidget root;
    // The theme goes onto the root before the charts are made, and each frame is also told dark by
    // its own argument. Both must agree, or a picture would mix the two.
    AppTheme::apply(&root, dark ? AppTheme::darkTheme(&root) : AppTheme::lightTheme(&root));
    auto* grid = new QGridLayout(&root);
    grid->setSpacing(16);
    auto* line = new ChartFrame(std::make_unique<LineChartView>(), dark, &root);
    line->setFixedSize(520, 220);
    line->setLabels(ChartFrame::Labels::atPoints);
    line->setAxis(3, [](double v) { return QString::number(v / 1000, 'f', 0) + QStringLiteral("K"); });
    // Called with the selected index, which must lie within the days and the values, as both are
    // read with at(). The numbers are written plainly here, so the axis format in thousands does
    // not reach the panel.
    line->setTooltipPanel(150, [&](int i) {
      ChartTooltipContent content;
      content.title = chartKitDays().at(i);
      for (const ChartSeries& s : chartKitSeries())
        content.rows.append({s.name, QString::number(s.values.at(i)), s.color});
      return content;
    });
    line->setData(chartKitDays(), chartKitSeries());
    // Follows setData, since index 1 has to exist by then; this selection is what makes the panel
    // appear.
    line->select(1);
    grid->addWidget(line, 0, 0, 1, 2);

    auto* bars = new ChartFrame(std::make_unique<BarChartView>(), dark, &root);
    bars->setFixedSize(320, 210);
    bars->setTransitionDuration(0);
    bars->setLabels(ChartFrame::Labels::inSlots);
    bars->setData(chartKitDays(), chartKitSeries());
    grid->addWidget(bars, 1, 0);

    // Made without a parent; the grid takes it over in addLayout further down.
    auto* column = new QVBoxLayout;
    auto* ring = new ChartFrame(std::make_unique<DonutView>(DonutView::Shape::slices, 2), dark, &root);
    ring->setFixedSize(164, 164);
    // The view draws the text it is given and adds nothing up: 42000 + 18500 + 7500 is 68000, so
    // changing a slice means changing this text too.
    static_cast<DonutView&>(ring->view()).setCentre(QStringLiteral("TOTAL"), QStringLiteral("Rs. 68,000"));
    ring->setData({}, {ChartSeries{QStringLiteral("Cash"), QColor(0x4C, 0xAF, 0x50), {42000}},
                       ChartSeries{QStringLiteral("Card"), QColor(0x21, 0x96, 0xF3), {18500}},
                       ChartSeries{QStringLiteral("Cheque"), QColor(0xFF, 0x98, 0x00), {7500}}});
    column->addWidget(ring);
    auto* arcs = new ChartFrame(std::make_unique<DonutView>(DonutView::Shape::arcs), dark, &root);
    arcs->setFixedSize(90, 90);
    arcs->setData({}, {ChartSeries{QStringLiteral("Costs"), QColor(0xEF, 0x44, 0x44), {300}},
                       ChartSeries{QStringLiteral("Profit"), QColor(0x10, 0xB9, 0x81), {100}}});
    column->addWidget(arcs);
    auto* stacked = new ChartFrame(std::make_unique<StackedBarView>(StackedBarView::Shape::split, 6), dark, &root);
    stacked->setFixedSize(180, 12);
    stacked->setData({}, {ChartSeries{QStringLiteral("Margin"), QColor(0x10, 0xB9, 0x81), {62}},
                          ChartSeries{QStringLiteral("Cost"), QColor(0x64, 0x74, 0x8B), {38}}});
    column->addWidget(stacked);
    grid->addLayout(column, 1, 1);
    root.show();
    // The layout gives the charts their places when events run, so the panel's state and position
    // are read after this.
    QApplication::processEvents();
    ASSERT_TRUE(line->tooltipPanel()->isVisible());
    EXPECT_EQ(line->tooltipPanel()->lines(), (QStringList{"Tue", "Revenue: 51000", "Costs: 15000"}));
    // The panel stands beside the selected point, inside the chart.
    EXPECT_TRUE(line->rect().contains(line->tooltipPanel()->geometry()));
    // Each theme saves under its own name, so the second pass does not write over the first
    // picture.
    testui::saveScreenshot(&root, QStringLiteral("chart_kit_views_") + (dark ? "dark" : "light"));
  }
}

}  // namespace
