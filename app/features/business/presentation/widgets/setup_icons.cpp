/*
 * Draws line icons with QPainter, either straight into a caller's box or through a small widget
 * that remembers an icon and colour and calls the same function when it paints. The shapes are
 * given in a 24 by 24 grid; strokeIn() maps that grid onto the box, prepares the pen and restores
 * the painter afterwards, so the cases are nearly pure geometry. Y grows downwards, while arc
 * angles run counter-clockwise from three o'clock: in degrees for QPainterPath, in sixteenths of a
 * degree for drawArc().
 */
#include "features/business/presentation/widgets/setup_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include <functional>

namespace {

// Draws in a 24 x 24 grid scaled into the box.
void strokeIn(QPainter& p, const QRectF& box, const QColor& color, const std::function<void(QPainter&)>& draw) {
  // Paired with restore() below, so the caller's transform, pen and brush survive, as does any pen
  // change made inside draw.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  // The pen is scaled along with the shapes: in a 12 px box the 2.0 stroke comes out 1 px wide, in
  // a 48 px box 4 px. Width and height scale separately, so a box that is not square stretches the
  // icon.
  p.scale(box.width() / 24.0, box.height() / 24.0);
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  draw(p);
  p.restore();
}

}  // namespace

void SetupIcons::paint(QPainter& painter, SetupIcon icon, const QRectF& box, const QColor& color) {
  // Capturing color by reference is enough because strokeIn() runs the lambda before it returns.
  strokeIn(painter, box, color, [icon, &color](QPainter& p) {
    // There is no default case, so a new SetupIcon value paints nothing until it gets a case here.
    switch (icon) {
      case SetupIcon::building:
        p.drawRect(QRectF(5, 3, 14, 18));
        for (int row = 0; row < 3; ++row) {
          // With the round cap a point shows as a dot as wide as the pen. The rows fall at y 7, 11
          // and 15, above the door lines that start at 18.
          p.drawPoint(QPointF(9, 7 + row * 4));
          p.drawPoint(QPointF(15, 7 + row * 4));
        }
        p.drawLine(QPointF(10.5, 21), QPointF(10.5, 18));
        p.drawLine(QPointF(13.5, 21), QPointF(13.5, 18));
        break;
      case SetupIcon::house:
        p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(12, 3), QPointF(21, 11)}));
        p.drawPolyline(QPolygonF({QPointF(5.5, 9), QPointF(5.5, 21), QPointF(18.5, 21), QPointF(18.5, 9)}));
        p.drawRect(QRectF(10, 14, 4, 7));
        break;
      case SetupIcon::locationPin: {
        QPainterPath pin;
        pin.moveTo(12, 22);
        pin.cubicTo(12, 22, 4.5, 14.5, 4.5, 9.5);
        // Starts at the left end (4.5, 9.5), where the curve before it stopped, and sweeps
        // clockwise over the top to (19.5, 9.5), where the next curve begins. A positive sweep
        // would go round the bottom instead.
        pin.arcTo(QRectF(4.5, 2, 15, 15), 180, -180);
        pin.cubicTo(19.5, 14.5, 12, 22, 12, 22);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 9.5), 2.6, 2.6);
        break;
      }
      case SetupIcon::document:
        p.drawPolygon(
            QPolygonF({QPointF(6, 2.5), QPointF(14, 2.5), QPointF(19, 7.5), QPointF(19, 21.5), QPointF(6, 21.5)}));
        p.drawPolyline(QPolygonF({QPointF(14, 2.5), QPointF(14, 7.5), QPointF(19, 7.5)}));
        p.drawLine(QPointF(9, 12.5), QPointF(16, 12.5));
        p.drawLine(QPointF(9, 16.5), QPointF(16, 16.5));
        break;
      case SetupIcon::colorFilter:
        p.drawEllipse(QPointF(12, 8.5), 5.5, 5.5);
        p.drawEllipse(QPointF(8.5, 15), 5.5, 5.5);
        p.drawEllipse(QPointF(15.5, 15), 5.5, 5.5);
        break;
      case SetupIcon::arrowLeft:
        p.drawLine(QPointF(19, 12), QPointF(5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
      case SetupIcon::arrowRight:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
        break;
      case SetupIcon::floppyDisk:
        p.drawPolygon(
            QPolygonF({QPointF(4, 3.5), QPointF(17, 3.5), QPointF(20.5, 7), QPointF(20.5, 20.5), QPointF(4, 20.5)}));
        p.drawRect(QRectF(8, 3.5, 8, 5));
        p.drawRect(QRectF(7.5, 13, 9.5, 7.5));
        break;
      case SetupIcon::checkCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
        break;
      case SetupIcon::check:
        // Replaces the shared pen with a heavier one for this icon alone; strokeIn() restores the
        // painter afterwards.
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 7)}));
        break;
      case SetupIcon::pencil:
        p.drawPolygon(
            QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5), QPointF(19.5, 8), QPointF(8.5, 19)}));
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
      case SetupIcon::padlock:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        // Upper half of an ellipse centred at (12, 8.5). It ends at x 8 and x 16 on y 8.5, exactly
        // where the two straight sides start down to the body at y 11.
        p.drawArc(QRectF(8, 3.5, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 8.5), QPointF(8, 11));
        p.drawLine(QPointF(16, 8.5), QPointF(16, 11));
        p.drawLine(QPointF(12, 15), QPointF(12, 17));
        break;
      case SetupIcon::photo:
        p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
        p.drawEllipse(QPointF(8.5, 9.5), 1.8, 1.8);
        p.drawPolyline(
            QPolygonF({QPointF(3.5, 18), QPointF(9.5, 12.5), QPointF(13.5, 16), QPointF(16, 13.5), QPointF(20.5, 18)}));
        break;
      case SetupIcon::signature: {
        QPainterPath line;
        line.moveTo(3, 16);
        line.cubicTo(6, 6, 9, 4, 9.5, 8);
        line.cubicTo(10, 12, 7, 17, 9, 17);
        line.cubicTo(11, 17, 12, 12, 14, 12);
        line.cubicTo(15.5, 12, 15, 16, 17, 16);
        line.lineTo(21, 14);
        p.drawPath(line);
        p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
        break;
      }
      case SetupIcon::refresh:
        // Runs from 40 to 320 degrees, which leaves an 80 degree gap on the right; the arrow head
        // sits at the upper end of that gap.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 40 * 16, 280 * 16);
        p.drawPolyline(QPolygonF({QPointF(18.5, 3.5), QPointF(18.5, 8), QPointF(14, 8)}));
        break;
      case SetupIcon::cloudUpload: {
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        // Three clockwise arcs form the left side, the top and the right side; arcTo() joins them
        // with straight lines where their ends do not meet. The path is left open along the
        // bottom, where the upload arrow passes through.
        cloud.arcTo(QRectF(2, 10, 8, 8), 270, -180);
        cloud.arcTo(QRectF(6, 4, 11, 11), 160, -150);
        cloud.arcTo(QRectF(15, 9.5, 7, 8.5), 90, -180);
        p.drawPath(cloud);
        p.drawLine(QPointF(12, 20.5), QPointF(12, 12));
        p.drawPolyline(QPolygonF({QPointF(9, 14.5), QPointF(12, 11.5), QPointF(15, 14.5)}));
        break;
      }
      case SetupIcon::hourglass:
        p.drawLine(QPointF(6, 3), QPointF(18, 3));
        p.drawLine(QPointF(6, 21), QPointF(18, 21));
        p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(7, 6), QPointF(12, 12), QPointF(7, 18), QPointF(7, 21)}));
        p.drawPolyline(QPolygonF({QPointF(17, 3), QPointF(17, 6), QPointF(12, 12), QPointF(17, 18), QPointF(17, 21)}));
        break;
      case SetupIcon::shieldSlash: {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(19.5, 5.5);
        shield.cubicTo(19.5, 13, 17, 18.5, 12, 21.5);
        shield.cubicTo(7, 18.5, 4.5, 13, 4.5, 5.5);
        // Closes the left shoulder, from (4.5, 5.5) back to the tip at (12, 2.5).
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
      }
    }
  });
}

SetupIconView::SetupIconView(SetupIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color) {
  setFixedSize(size, size);
  // Lets clicks pass to the widget underneath, so an icon placed on a button or row does not
  // swallow them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupIconView::setIcon(SetupIcon icon, const QColor& color) {
  m_icon = icon;
  m_color = color;
  // Only a repaint is needed, as the size is fixed at construction and does not depend on the
  // icon.
  update();
}

void SetupIconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SetupIcons::paint(p, m_icon, QRectF(rect()), m_color);
}
