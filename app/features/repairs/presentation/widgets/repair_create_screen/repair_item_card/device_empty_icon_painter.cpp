/*
 * Draws a small line icon in fixed units and scales it to whatever area the caller gives.
 * DeviceEmptyIcon fixes its own size to those units, so on the widget one unit is one logical
 * pixel.
 */
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/device_empty_icon_painter.h"

#include <QPainter>

QPainterPath DeviceEmptyIconPainter::housing() {
  QPainterPath path;
  // The tray: from the lower part's top corners up to a narrower top edge.
  path.moveTo(3, 14);
  path.lineTo(7, 4);
  path.quadTo(8, 2, 10, 2);
  path.lineTo(30, 2);
  path.quadTo(32, 2, 33, 4);
  path.lineTo(37, 14);
  // The lower half: a rectangle with rounded corners.
  path.lineTo(37, 23);
  path.quadTo(37, 26, 34, 26);
  path.lineTo(6, 26);
  path.quadTo(3, 26, 3, 23);
  path.closeSubpath();
  return path;
}

void DeviceEmptyIconPainter::paint(QPainter& p, const QRectF& area) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(area.topLeft());
  // The two axes scale separately, so an area of another ratio distorts the drawing. The pen
  // scales too: in an 80 × 56 area the factor is 2 and the stroke of 2 becomes 4 wide.
  p.scale(area.width() / kWidth, area.height() / kHeight);
  p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(housing());
  p.drawLine(QPointF(3, 14), QPointF(37, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(m_color);
  p.drawEllipse(QPointF(9, 20), 1.6, 1.6);
  p.drawEllipse(QPointF(14, 20), 1.6, 1.6);
  p.restore();
}

DeviceEmptyIcon::DeviceEmptyIcon(const QColor& color, QWidget* parent) : QWidget(parent), m_painter(color) {
  setFixedSize(DeviceEmptyIconPainter::kWidth, DeviceEmptyIconPainter::kHeight);
}

void DeviceEmptyIcon::setColor(const QColor& color) {
  // The painter has no colour setter, so it is replaced whole, and update() schedules the repaint.
  m_painter = DeviceEmptyIconPainter(color);
  update();
}

void DeviceEmptyIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_painter.paint(p, QRectF(rect()));
}
