/*
 * Joins the chart frame, which holds the selection, to the ring's own hit and tap rules. A left
 * click becomes a hit on the ring, then a new selection, and the frame's change signal passes it
 * to the callback. Selections set by code take the same path with the callback muted.
 */
#include "shared/widgets/charts/ring_chart.h"

#include "shared/widgets/charts/donut_view.h"

#include <QMouseEvent>

namespace {

std::unique_ptr<DonutView> ringChartDonut() {
  auto view = std::make_unique<DonutView>(DonutView::Shape::slices, RingChart::kBleed);
  view->setCached(true);
  return view;
}

}  // namespace

// The cast holds because the frame's view is the donut built in this same call.
RingChart::RingChart(bool dark, DonutRing::TapRule rule, QWidget* parent)
    : ChartFrame(ringChartDonut(), dark, parent), m_rule(rule), m_donut(static_cast<DonutView*>(&view())) {
  // The pointer gives the keys and the focus; clicks are judged here.
  setPointer(Pointer::toggle);
  setTransitionDuration(0);
  connect(this, &ChartFrame::selectionChanged, this, [this](int index) {
    if (!m_quiet && m_onSelect) m_onSelect(index);
  });
}

void RingChart::setSegments(QList<ChartSeries> segments, std::optional<double> whole) {
  m_values.clear();
  for (const ChartSeries& s : segments) m_values.append(s.valueAt(0));
  m_whole = whole;
  m_donut->setWhole(whole);
  m_quiet = true;
  // Read before the data is replaced and selected again afterwards, all while muted, so new
  // segments never reach the callback as a choice.
  const int kept = selected();
  setData({}, std::move(segments));
  select(kept);
  m_quiet = false;
}

void RingChart::setSide(int side) {
  m_side = std::max(0, side);
  setFixedSize(m_side + 2 * kBleed, m_side + 2 * kBleed);
}

void RingChart::setSelection(int index) {
  m_quiet = true;
  select(index);
  m_quiet = false;
}

void RingChart::setCentre(const QString& caption, const QString& figure) {
  m_donut->setCentre(caption, figure);
  update();
}

DonutRing::Hit RingChart::hitAt(const QPointF& at) const {
  double sum = 0;
  for (double v : m_values) sum += v;
  // Shifts the point by the bleed, so (2, 2) in the widget is the square's corner.
  return DonutRing::hitAt(at.x() - kBleed, at.y() - kBleed, m_side, m_values, m_whole.value_or(sum));
}

void RingChart::tapAt(const QPointF& at) { select(DonutRing::afterTap(hitAt(at), selected(), m_rule)); }

// Accepted without calling the frame's handler, so the press selects nothing and the release
// decides.
void RingChart::mousePressEvent(QMouseEvent* event) { event->accept(); }

void RingChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) tapAt(event->position());
  event->accept();
}
