#pragma once

// The scrolling columns of the document form pages: on a tablet in landscape or
// a desktop window two columns sharing the width 3 : 2 (or the page's own
// ratio), each scrolling on its
// own; otherwise one scrolling column. The page hands in its sections once; on
// every change of width they are placed again (the date cards side by side
// while the column holding them is wide enough for both).

#include <QList>
#include <QWidget>

class QBoxLayout;
class QScrollArea;

class DocumentFormColumns : public QWidget {
 public:
  explicit DocumentFormColumns(QWidget* parent = nullptr);

  // The sections of the wide form's two columns and of the narrow form's one,
  // top to bottom; `dates` lays out the date cards.
  void setSections(QList<QWidget*> left, QList<QWidget*> right, QList<QWidget*> narrow, QBoxLayout* dates);

  // The share of the width of each of the two columns (3 : 2 unless set).
  void setColumnRatio(int left, int right);
  [[nodiscard]] bool isTwoColumns() const { return m_twoColumns; }
  // The left (or only) column's scroll area.
  [[nodiscard]] QScrollArea* mainScroll() const { return m_leftScroll; }
  // Scrolls the left column until the section's top stands at `alignment` of
  // the visible height (0: the top), over `durationMs` (nothing while the
  // section is hidden).
  void scrollTo(QWidget* section, double alignment = 0.0, int durationMs = 400);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QScrollArea* m_leftScroll = nullptr;
  QScrollArea* m_rightScroll = nullptr;
  QBoxLayout* m_leftColumn = nullptr;
  QBoxLayout* m_rightColumn = nullptr;
  QBoxLayout* m_dates = nullptr;
  QList<QWidget*> m_left;
  QList<QWidget*> m_right;
  QList<QWidget*> m_narrow;
  bool m_twoColumns = false;
  bool m_placed = false;
  int m_leftShare = 3;
  int m_rightShare = 2;
};
