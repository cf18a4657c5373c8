#pragma once

// Columns of side-by-side bars: one column per category, each series one bar
// of it, bottom-aligned above the column's label and as high as its value's
// share of the maximum (never below a sliver, so a zero still shows). Level
// lines cross the plot behind them. The selected column stands on a faint
// rounded panel with its bars at full strength and its label bold in the
// accent; the other columns' bars are dimmed. A point anywhere in a column, its
// empty room included, is that column.

#include "shared/widgets/charts/chart_view.h"

#include <QColor>
#include <QStringList>

class GroupedColumnsView : public ChartView {
 public:
  struct Look {
    Look() {}
    double gap = 1.5;              // between the bars of a column
    double radius = 4;             // of the bars' top corners
    double lowestFraction = 0.02;  // of the bar room, for 0, negative and tiny values
    double dimmedOpacity = 0.7;    // bars of the columns not selected
    QMarginsF columnInset{2, 4, 2, 4};
    double labelGap = 8;   // between the bars and the label under them
    double labelSize = 9;  // pixels
    int levelLines = 4;    // spread from the plot's top to its bottom
    double selectedRadius = 8;
    QMarginsF insets{0, 8, 0, 8};  // around the plot
  };

  GroupedColumnsView() = default;
  explicit GroupedColumnsView(const Look& look) : m_look(look) {}

  // The labels under the columns (an empty one leaves its column unlabelled);
  // the categories stay the columns' names for the description.
  void setLabels(QStringList labels) { m_labels = std::move(labels); }

  [[nodiscard]] QMarginsF insets() const override { return m_look.insets; }
  void paint(QPainter& painter, const ChartCanvas& canvas) const override;
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& canvas) const override;
  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& canvas) const override;

  // Where the bar of series s in column k stands.
  [[nodiscard]] QRectF barRect(const ChartCanvas& canvas, int series, int k) const;
  // The room the bars of column k stand in (above the label).
  [[nodiscard]] QRectF barArea(const ChartCanvas& canvas, int k) const;

 private:
  [[nodiscard]] double labelHeight() const;

  Look m_look;
  QStringList m_labels;
};
