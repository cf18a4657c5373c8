#pragma once

// "DAILY CASH RECONCILIATION TREND": expected against counted cash, one group
// of two bars per trend point (oldest first), on the chart kit's frame. Each
// group is max(28, available width ÷ (points × 1.6)) wide with 4 on each side;
// the strip scrolls sideways when the groups do not fit. A bar is its value ÷
// the largest value (1000 when that is 0), held between 0.04 and 1, times 100
// pixels. A tap (or the arrow keys) selects a group, whose counted cash shows
// above its bars; a tap on the selected group clears it.

#include "features/cash_drawer/presentation/providers/cash_drawer_history_provider.h"

#include <QList>
#include <QString>
#include <QWidget>

class ChartFrame;
class MouseHorizontalScroll;
class HistoryTrendView;

class HistoryTrendChart : public QWidget {
 public:
  static constexpr int kChartHeight = 160;

  HistoryTrendChart(QList<DrawerTrendPoint> points, QString currencyCode, bool isDark, QWidget* parent = nullptr);

  // The scale: the largest expected or counted cash; 1000 when that is 0.
  [[nodiscard]] static double scaleOf(const QList<DrawerTrendPoint>& points);

  [[nodiscard]] ChartFrame* frame() const { return m_frame; }
  [[nodiscard]] MouseHorizontalScroll* strip() const { return m_strip; }
  // The group width at the strip's present width.
  [[nodiscard]] double groupWidth() const;
  // The bars' heights of point k (expected, counted).
  [[nodiscard]] std::pair<double, double> barHeights(int k) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  QList<DrawerTrendPoint> m_points;
  ChartFrame* m_frame = nullptr;
  HistoryTrendView* m_view = nullptr;
  MouseHorizontalScroll* m_strip = nullptr;
};
