#pragma once

// The four key-figure tiles of the reconciliation history and of a session's
// short reports: each a small upper-case title with an icon at its right, the
// value in large bold type, a small badge in its accent colour and a one-line
// subtitle cut with an ellipsis. Wider than 700 logical pixels they stand in
// one row of equal widths, otherwise in two rows of two.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

struct AuditFigure {
  QString title;
  QString value;
  QString badge;
  QColor accent;  // the badge's colour
  LineIcon icon = LineIcon::dollarCircle;
  QColor iconColor;
  QString subtitle;
};

class AuditFigureTiles : public QWidget {
 public:
  static constexpr int kOneRowAbove = 700;

  AuditFigureTiles(const QList<AuditFigure>& figures, bool isDark, QWidget* parent = nullptr);

  // One row for a width above 700.
  [[nodiscard]] static bool oneRow(int width) { return width > kOneRowAbove; }
  [[nodiscard]] int rows() const { return m_rows; }
  // The labels of tile i: title, value, badge, subtitle.
  [[nodiscard]] QLabel* valueLabel(int i) const { return m_values.value(i); }
  [[nodiscard]] QLabel* badgeLabel(int i) const { return m_badges.value(i); }
  [[nodiscard]] QLabel* subtitleLabel(int i) const { return m_subtitles.value(i); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int width);

  QGridLayout* m_grid;
  QList<QWidget*> m_tiles;
  QList<QLabel*> m_values;
  QList<QLabel*> m_badges;
  QList<QLabel*> m_subtitles;
  int m_rows = 0;
};
