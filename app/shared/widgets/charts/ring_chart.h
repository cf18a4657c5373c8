#pragma once

// A donut a person taps: the chart frame over the kit's donut (slices) on a
// square of a given side, with a caption and a figure in its hole. A click is
// judged by the ring's rules (donut_ring.h) with the chart's own tap rule; Left,
// Right, Home, End and Escape walk the segments once it has the focus. Either
// way the new selection (a segment's position, -1 for none) goes to the
// callback; select() sets it without calling back. The widget is 2 pixels larger
// than the square on every side, for the selected segment's wider stroke.

#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/donut_ring.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DonutView;

class RingChart : public ChartFrame {
 public:
  static constexpr int kBleed = 2;

  RingChart(bool dark, DonutRing::TapRule rule, QWidget* parent = nullptr);

  // The segments in drawn order (each series' first value) and the amount the
  // whole ring stands for (none: their sum). A selection beyond them clears.
  void setSegments(QList<ChartSeries> segments, std::optional<double> whole = std::nullopt);
  void setSide(int side);
  // Without calling back.
  void setSelection(int index);
  void setCentre(const QString& caption, const QString& figure);
  void setOnSelect(std::function<void(int)> onSelect) { m_onSelect = std::move(onSelect); }

  [[nodiscard]] int side() const { return m_side; }
  // Where a point of the widget lands on the ring.
  [[nodiscard]] DonutRing::Hit hitAt(const QPointF& at) const;
  // A tap at a point of the widget, as a click there.
  void tapAt(const QPointF& at);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  DonutRing::TapRule m_rule;
  DonutView* m_donut;
  QList<double> m_values;
  std::optional<double> m_whole;
  int m_side = 0;
  bool m_quiet = false;
  std::function<void(int)> m_onSelect;
};
