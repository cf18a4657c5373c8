#pragma once

// A horizontal slider over whole steps: a rounded track filled in the brand
// colour up to a white knob with a brand ring. The arrow keys move it a step
// (Page Up and Down by a tenth, Home and End to the ends), the wheel only while it
// has the focus; assistive technology reads it as a slider with its value.
// Callers map the steps to their own values.

#include <QSlider>

class AppSlider : public QSlider {
 public:
  // steps + 1 positions, 0 to steps.
  explicit AppSlider(int steps, QWidget* parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override { return {200, 28}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {60, 28}; }
  // Where the knob's centre lies for a position (for tests that drag it).
  [[nodiscard]] QPoint knobCentre(int position) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  [[nodiscard]] int positionAt(double x) const;
  [[nodiscard]] double trackLeft() const;
  [[nodiscard]] double trackWidth() const;
};
