#pragma once

// The four key figures of the period (REVENUE, COLLECTED, EXPENSES,
// OUTSTANDING): each its amount, its change from the month before and a small
// trend line. With a month picked on the net profit card the cells show that
// month's figures instead (no change, no range). Four in a row above 600
// pixels, else two by two; the grid is as high as its rows. Built for one
// theme (the tab builds its cards again for the other).

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"
#include "features/analytics/presentation/widgets/pl/pl_sparkline_painters.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class PLKPICell;

class PLKPIsGrid : public QWidget {
 public:
  explicit PLKPIsGrid(bool dark, QWidget* parent = nullptr);

  void setData(const PLCardData& data, std::optional<int> highlighted);

  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

  // What one cell shows now (for tests).
  struct Shown {
    QString title;
    QString range;
    QString amount;
    QString change;  // empty while a month is picked
    QColor changeColor;
    QString tooltip;
    MiniSparklinePainter line;
  };
  [[nodiscard]] Shown shown(int cell) const;
  [[nodiscard]] int columns() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QList<PLKPICell*> m_cells;
};
