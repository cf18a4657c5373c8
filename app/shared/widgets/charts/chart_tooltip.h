#pragma once

// The dark panel beside a chart's selected item: a title (with a calendar mark
// when it is a date) over one line per figure, each with its colour's dot.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

struct ChartTooltipRow {
  QString label;
  QString amount;
  QColor color;
};

struct ChartTooltipContent {
  QString title;
  bool dated = false;
  QList<ChartTooltipRow> rows;
};

class ChartTooltip : public QWidget {
 public:
  ChartTooltip(int width, bool dark, QWidget* parent);
  void showContent(const ChartTooltipContent& content);
  // The lines as shown ("Revenue: Rs.1,300.00", ...), the title first.
  [[nodiscard]] QStringList lines() const { return m_lines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
  ChartTooltipContent m_content;
  QStringList m_lines;
};
