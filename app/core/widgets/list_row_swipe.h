#pragma once

// The delete drag of a painted list's rows, in the look of the kit's swipeable
// card: a row dragged from its end towards its start shows the red delete mark
// behind it (the delegate paints it at the offset RowDrag holds); released past
// 40 % of its width it asks to delete (the row never goes by itself) and slides
// back. Delete on the current row asks the same. A drag is no tap: the view
// does not open the row under it.

#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;
class QPainter;
class QRectF;
class QVariantAnimation;

// The row being dragged and how far (negative: towards the start), held for the
// delegate that paints it.
class RowDrag {
 public:
  virtual ~RowDrag() = default;
  void setDrag(int row, int offset) {
    m_dragRow = row;
    m_dragOffset = offset;
  }
  [[nodiscard]] int dragRow() const { return m_dragRow; }
  [[nodiscard]] int dragOffset() const { return m_dragOffset; }
  // The drag offset of the row (0 for any other).
  [[nodiscard]] int offsetOf(int row) const { return row == m_dragRow ? m_dragOffset : 0; }

  // The red mark behind a dragged card of the box and corner radius.
  static void paintBehind(QPainter& p, const QRectF& box, double radius);

 private:
  int m_dragRow = -1;
  int m_dragOffset = 0;
};

class ListRowSwipe : public QObject {
 public:
  static constexpr double kDismissThreshold = 0.4;

  ListRowSwipe(QAbstractItemView* view, RowDrag* drag, std::function<bool(int)> canDeleteRow,
               std::function<void(int)> onDelete);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setOffset(int row, int offset);
  void slideBack();

  QAbstractItemView* m_view;
  RowDrag* m_drag;
  std::function<bool(int)> m_canDelete;
  std::function<void(int)> m_onDelete;
  QVariantAnimation* m_slide;
  QPoint m_pressAt;
  int m_pressRow = -1;
  bool m_dragging = false;
};
