#pragma once

// A filled circle of one colour at a fixed size: a legend's or a row's dot.

#include <QColor>
#include <QWidget>

class ColorDot : public QWidget {
 public:
  ColorDot(const QColor& color, int size, QWidget* parent = nullptr);

  [[nodiscard]] const QColor& color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
};
