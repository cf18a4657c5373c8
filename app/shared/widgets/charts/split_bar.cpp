/*
 * Feeds two weights to a split-shaped stacked bar as two one-value series and reads the drawn
 * edges back from that same view. The static casts rest on the frame still holding the
 * StackedBarView handed to it in the constructor.
 */
#include "shared/widgets/charts/split_bar.h"

#include "shared/widgets/charts/chart_view.h"
#include "shared/widgets/charts/stacked_bar_view.h"

SplitBar::SplitBar(Part left, Part right, int height, double radius, bool dark, QWidget* parent)
    : ChartFrame(std::make_unique<StackedBarView>(StackedBarView::Shape::split, radius), dark, parent),
      m_left(std::move(left)),
      m_right(std::move(right)) {
  setFixedHeight(height);
  setTransitionDuration(0);
  // Sums the series when called, so the share follows the latest weights: 1 and 3 read 25.0% and
  // 75.0%. A zero total skips the division.
  setValueText([this](double v) {
    double total = 0;
    for (const ChartSeries& s : series()) total += s.valueAt(0);
    return total > 0 ? QString::number(v * 100 / total, 'f', 1) + QStringLiteral("%") : QStringLiteral("0%");
  });
  setWeights(0, 0);
}

void SplitBar::setTrack(const QColor& color) {
  static_cast<StackedBarView&>(view()).setTrack(color);
  update();
}

void SplitBar::setWeights(double left, double right) {
  setData({}, {ChartSeries{m_left.name, m_left.color, {left}}, ChartSeries{m_right.name, m_right.color, {right}}});
}

QList<std::pair<double, double>> SplitBar::parts() const {
  const QStringList& cats = categories();
  const QList<ChartSeries>& s = series();
  const ChartCanvas canvas{QSizeF(size()), plotRect(), cats, s, maximum(), selected(), style(), 1, std::nullopt, 1};
  return static_cast<const StackedBarView&>(view()).parts(canvas);
}
