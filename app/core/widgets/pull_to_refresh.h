#pragma once

#include <QObject>

#include <functional>

class QAbstractScrollArea;
class QEvent;
class QWidget;

// Pull-to-refresh on a scrolling area: wheeling up past its top (240 units) or
// dragging down from the top by 90 pixels. Other widgets that stand for the
// area's top (an empty panel) can be watched too. With touch on, a finger
// scrolls the area (QScroller) and a drag that pulls its top down past the edge
// by kTouchPull pixels or more (the finger goes about twice as far), let go, is
// a pull; that works also when the content is shorter than the area.
class PullToRefresh : public QObject {
 public:
  static constexpr int kWheelPull = 240;
  static constexpr int kDragPull = 90;
  static constexpr int kTouchPull = 40;

  PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull, QObject* parent);
  void watch(QWidget* alwaysAtTop);
  void enableTouch();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool atTop(QObject* watched) const;

  QAbstractScrollArea* m_area;
  std::function<void()> m_onPull;
  int m_wheel = 0;
  bool m_dragging = false;
  double m_dragStartY = 0;
  double m_touchPull = 0;  // the farthest the top was pulled past its edge in this gesture
};
