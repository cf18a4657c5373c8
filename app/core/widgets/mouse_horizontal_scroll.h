#pragma once

// A sideways scroller for the desktop: the mouse wheel's vertical movement
// scrolls it sideways (down towards the end, by the wheel's delta in logical
// pixels, clamped at both ends, at once; at an end, or when the content fits, the
// wheel goes on to the page beneath), and a mouse drag moves the content as
// a touch drag would. A purely sideways wheel or trackpad movement is left to the
// scroller's own handling. It starts at the content's start.

#include <QMargins>
#include <QScrollArea>

class MouseHorizontalScroll : public QScrollArea {
 public:
  explicit MouseHorizontalScroll(QWidget* child, QMargins insets = {}, QWidget* parent = nullptr);

  [[nodiscard]] int offset() const;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  // The wheel step in logical pixels for one event: its pixel delta when the
  // device gives one, else 60 pixels per notch of 120; positive is downwards.
  [[nodiscard]] static int verticalDeltaOf(const QWheelEvent& event);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_pressed = false;
  bool m_dragging = false;
  double m_pressX = 0;
  int m_pressOffset = 0;
};
