#pragma once

// One rounded bar cut into two parts, left and right, in the ratio of two
// weights (each part a whole number of pixels, the right one taking what
// rounding leaves): the kit's stacked bar (split) in a chart frame. Its
// accessible description reads each part's share.

#include "shared/widgets/charts/chart_frame.h"

#include <QColor>
#include <QString>

class SplitBar : public ChartFrame {
 public:
  struct Part {
    QString name;
    QColor color;
  };

  SplitBar(Part left, Part right, int height, double radius, bool dark, QWidget* parent = nullptr);
  // The track shows where both weights are 0.
  void setTrack(const QColor& color);
  void setWeights(double left, double right);

  // The two parts' left and right edges across the bar, as drawn.
  [[nodiscard]] QList<std::pair<double, double>> parts() const;

 private:
  Part m_left;
  Part m_right;
};
