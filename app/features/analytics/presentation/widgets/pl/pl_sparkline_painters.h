#pragma once

// The two trend lines of the profit-and-loss cards, both the chart kit's
// sparkline in a style of their own: a key figure's mini line (60 × 20, filled
// or dashed) and the net profit card's profit band. Each tells whether a new
// set of inputs needs a repaint.

#include <QColor>
#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

struct MiniSparklinePainter {
  QList<double> series;
  QColor color;
  bool dashed = false;
  std::optional<int> highlighted;
  bool dark = false;

  void paint(QPainter& painter, const QSizeF& size) const;
  [[nodiscard]] bool shouldRepaint(const MiniSparklinePainter& old) const;
};

struct NetProfitSparklinePainter {
  QList<double> series;
  QColor color;
  bool dark = false;
  std::optional<int> highlighted;

  void paint(QPainter& painter, const QSizeF& size) const;
  // The two layers of paint(): the line with its fill, then the guide and dot.
  void paintLine(QPainter& painter, const QSizeF& size) const;
  void paintMarker(QPainter& painter, const QSizeF& size) const;
  [[nodiscard]] bool shouldRepaint(const NetProfitSparklinePainter& old) const;
  // Whether the line itself differs (not only the picked month).
  [[nodiscard]] bool lineDiffers(const NetProfitSparklinePainter& old) const;
};
