/*
 * Paints an antialiased ellipse without an outline that fills the widget's square, in the colour
 * given at construction.
 */
#include "core/widgets/color_dot.h"

#include <QPainter>

ColorDot::ColorDot(const QColor& color, int size, QWidget* parent) : QWidget(parent), m_color(color) {
  setFixedSize(size, size);
}

void ColorDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(m_color);
  p.drawEllipse(QRectF(rect()));
}
