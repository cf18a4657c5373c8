#pragma once

// One series of a chart: its name, its colour and one value per category. Line
// and bar views draw each series across the categories; the stacked bar and the
// donut take each series as one part of the whole (its first value).

#include <QColor>
#include <QList>
#include <QString>

struct ChartSeries {
  QString name;
  QColor color;
  QList<double> values;
  // Where the hovered column merges close markers, an emphasised series keeps
  // the merged place (the figure people read first).
  bool emphasised = false;

  [[nodiscard]] double valueAt(qsizetype k) const { return k >= 0 && k < values.size() ? values.at(k) : 0.0; }
};
