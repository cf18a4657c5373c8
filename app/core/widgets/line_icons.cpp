/*
 * Draws the line icons as vector strokes, so one description serves any size and colour.
 * LineIcons::paint() does the drawing: it fits a square into the box, then either scales the
 * painter to a 24-unit grid and hands over to the pen-grid functions, or computes each point
 * itself from fractions of the square. icon() and paintCached() run paint() once into a pixmap and
 * keep the result in static hashes, which have no lock and so belong to the GUI thread. IconView
 * calls paint() directly on each repaint.
 */
#include "core/widgets/line_icons.h"

#include "core/theme/theme_colors.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// The width is a twelfth of the icon, but not under 1.4: a 24-pixel icon gets 2.0, a 12-pixel one
// 1.4 instead of 1.0. The floor takes over below a size of 16.8.
QPen linePen(const QColor& color, double size) {
  return QPen(color, std::max(1.4, size / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The outline of a shield on the 24-unit grid.
QPainterPath lineIconsShield() {
  // Runs from the top tip over the right shoulder to the bottom point and back up the left side,
  // mirrored about x = 12 (19.5 and 4.5 both lie 7.5 away). closeSubpath() draws the last edge
  // back to the tip. shield, shieldSlash and shieldCheck share this outline.
  QPainterPath shield;
  shield.moveTo(12, 2.5);
  shield.lineTo(19.5, 5.5);
  shield.cubicTo(19.5, 13, 17, 18.5, 12, 21.5);
  shield.cubicTo(7, 18.5, 4.5, 13, 4.5, 5.5);
  shield.closeSubpath();
  return shield;
}

// The drawer audit's marks (drawn by lineIconsPaintAuditMark).
bool lineIconsAuditMark(LineIcon icon) {
  // This list must name the same icons as the cases of lineIconsPaintAuditMark(). An icon drawn
  // there but not listed here would not be sent to the pen grid, and one listed here without a
  // case there would come out blank.
  switch (icon) {
    case LineIcon::sealCheck:
    case LineIcon::shieldCheck:
    case LineIcon::arrowUpRight:
    case LineIcon::arrowDownRight:
    case LineIcon::arrowDownLeft:
    case LineIcon::arrowDownCircle:
    case LineIcon::plusCircle:
    case LineIcon::minusCircle:
    case LineIcon::exclamationCircle:
    case LineIcon::pieChart:
    case LineIcon::equalsSign:
    case LineIcon::moon:
    case LineIcon::stopCircle:
    case LineIcon::cart:
    case LineIcon::box:
    case LineIcon::openInNew:
    case LineIcon::printer:
    case LineIcon::aeroplane:
    case LineIcon::play:
    case LineIcon::banCircle:
    case LineIcon::infoCircle:
    case LineIcon::scissors:
    case LineIcon::imageBroken:
      return true;
    default:
      return false;
  }
}

// Expects the painter as LineIcons::paint() leaves it: scaled so that the icon spans 0 to 24 with
// y growing downwards, a round two-unit pen and no brush. Polygons and ellipses are therefore
// outlines, and lines beneath them stay visible.
void lineIconsPaintAuditMark(QPainter& p, LineIcon icon) {
  switch (icon) {
    case LineIcon::sealCheck: {
      QPolygonF seal;
      // 24 corners, 15 degrees apart, alternate between radius 9.5 and 8, which gives twelve
      // points around the rim. The outer ones reach 21.5, and with half the pen's width 22.5,
      // still inside the grid.
      for (int i = 0; i < 24; ++i) {
        const double a = i * M_PI / 12;
        const double r = i % 2 == 0 ? 9.5 : 8;
        seal << QPointF(12 + r * std::cos(a), 12 + r * std::sin(a));
      }
      p.drawPolygon(seal);
      p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(11, 15), QPointF(15.5, 9.5)}));
      break;
    }
    case LineIcon::shieldCheck: {
      p.drawPath(lineIconsShield());
      p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
      break;
    }
    case LineIcon::arrowUpRight:
      p.drawLine(QPointF(6, 18), QPointF(18, 6));
      p.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(18, 6), QPointF(18, 15)}));
      break;
    case LineIcon::arrowDownRight:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawPolyline(QPolygonF({QPointF(18, 9), QPointF(18, 18), QPointF(9, 18)}));
      break;
    case LineIcon::arrowDownLeft:
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(6, 18), QPointF(15, 18)}));
      break;
    case LineIcon::arrowDownCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 7.5), QPointF(12, 16));
      p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(12, 16), QPointF(15.5, 12.5)}));
      break;
    case LineIcon::plusCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 8), QPointF(12, 16));
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      break;
    case LineIcon::minusCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      break;
    case LineIcon::exclamationCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
      // With a round cap a point becomes a dot as wide as the pen, here two units. It depends on
      // the cap style set in paint().
      p.drawPoint(QPointF(12, 16.5));
      break;
    case LineIcon::pieChart:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      // Goes from the top of the circle (12 - 9 = 3) to the centre and on to its right edge (12 +
      // 9 = 21), marking off a quarter.
      p.drawPolyline(QPolygonF({QPointF(12, 3), QPointF(12, 12), QPointF(21, 12)}));
      // The end lies 6.4 units left of and below the centre, about 9.05 away, so the line stops on
      // the circle of radius 9.
      p.drawLine(QPointF(12, 12), QPointF(5.6, 18.4));
      break;
    case LineIcon::equalsSign:
      p.drawLine(QPointF(6, 9), QPointF(18, 9));
      p.drawLine(QPointF(6, 15), QPointF(18, 15));
      break;
    case LineIcon::moon: {
      QPainterPath moon;
      moon.moveTo(15, 3.5);
      // A path's arcTo() takes whole degrees, anticlockwise from three o'clock, while the
      // painter's drawArc() takes sixteenths of a degree. 70 degrees on this circle is about
      // (15.1, 3.5), next to the starting point, and the sweep of 260 ends at 330 degrees, at the
      // lower right.
      moon.arcTo(QRectF(3, 3, 18, 18), 70, 260);
      // The way back to the start bends inwards through the control point (9, 13) and cuts the
      // crescent out of the disc.
      moon.quadTo(9, 13, 15, 3.5);
      p.drawPath(moon);
      break;
    }
    case LineIcon::stopCircle: {
      QPolygonF octagon;
      for (int i = 0; i < 8; ++i) {
        // The offset of 22.5 degrees puts the corners on both sides of each axis, so the octagon
        // has flat sides at the top, bottom, left and right instead of standing on a corner.
        const double a = (i * 45 + 22.5) * M_PI / 180;
        octagon << QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
      }
      p.drawPolygon(octagon);
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      break;
    }
    case LineIcon::cart:
      // One open stroke: the handle at the left, down to the basket's floor, up its right side and
      // back along the rim. The rim ends on the slanting left side, so the basket looks closed
      // without a closing line.
      p.drawPolyline(QPolygonF({QPointF(2.5, 4), QPointF(5.5, 4), QPointF(8, 15.5), QPointF(18.5, 15.5),
                                QPointF(20.5, 7.5), QPointF(6.5, 7.5)}));
      p.drawEllipse(QPointF(9.5, 19.5), 1.5, 1.5);
      p.drawEllipse(QPointF(17, 19.5), 1.5, 1.5);
      break;
    case LineIcon::box:
      p.drawPolygon(QPolygonF({QPointF(12, 2.5), QPointF(20.5, 7), QPointF(20.5, 17), QPointF(12, 21.5),
                               QPointF(3.5, 17), QPointF(3.5, 7)}));
      // The three corners of the front edges and the upright below them split the hexagon into a
      // lid and two sides. The middle point (12, 11.5) has to be the same in both calls for the
      // edges to meet.
      p.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(12, 11.5), QPointF(20.5, 7)}));
      p.drawLine(QPointF(12, 11.5), QPointF(12, 21.5));
      break;
    case LineIcon::aeroplane:
      p.drawPolygon(
          QPolygonF({QPointF(12, 2.5), QPointF(13.5, 4.5), QPointF(13.5, 9.5), QPointF(21, 14), QPointF(21, 16),
                     QPointF(13.5, 13.5), QPointF(13.5, 18), QPointF(16, 20), QPointF(16, 21.5), QPointF(12, 20.5),
                     QPointF(8, 21.5), QPointF(8, 20), QPointF(10.5, 18), QPointF(10.5, 13.5), QPointF(3, 16),
                     QPointF(3, 14), QPointF(10.5, 9.5), QPointF(10.5, 4.5)}));
      break;
    case LineIcon::play:
      p.drawPolygon(QPolygonF({QPointF(7, 4.5), QPointF(19, 12), QPointF(7, 19.5)}));
      break;
    case LineIcon::banCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(5.6, 5.6), QPointF(18.4, 18.4));
      break;
    case LineIcon::infoCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
      p.drawPoint(QPointF(12, 7.5));
      break;
    case LineIcon::openInNew:
      p.drawPolyline(
          QPolygonF({QPointF(11, 4.5), QPointF(4.5, 4.5), QPointF(4.5, 19.5), QPointF(19.5, 19.5), QPointF(19.5, 13)}));
      p.drawLine(QPointF(11, 13), QPointF(20, 4));
      p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
      break;
    case LineIcon::printer:
      p.drawPolyline(QPolygonF({QPointF(7, 8), QPointF(7, 3.5), QPointF(17, 3.5), QPointF(17, 8)}));
      p.drawRoundedRect(QRectF(3.5, 8, 17, 8.5), 1.5, 1.5);
      p.drawRect(QRectF(7, 13.5, 10, 7));
      p.drawPoint(QPointF(17, 11));
      break;
    case LineIcon::scissors:
      p.drawEllipse(QPointF(6.5, 17.5), 3, 3);
      p.drawEllipse(QPointF(17.5, 17.5), 3, 3);
      // Each blade starts on the rim of its ring: (8.6, 15.4) is 2.1 units from the centre (6.5,
      // 17.5) on both axes, about 2.97 away for a radius of 3. The blades then cross on their way
      // to the opposite upper corners.
      p.drawLine(QPointF(8.6, 15.4), QPointF(18.5, 4));
      p.drawLine(QPointF(15.4, 15.4), QPointF(5.5, 4));
      break;
    case LineIcon::imageBroken:
      p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(3.5, 4), QPointF(3.5, 20), QPointF(9, 20)}));
      p.drawPolyline(QPolygonF({QPointF(14, 20), QPointF(20.5, 20), QPointF(20.5, 4), QPointF(15, 4)}));
      p.drawPolyline(QPolygonF({QPointF(12.5, 3), QPointF(10.5, 9), QPointF(13.5, 13), QPointF(11.5, 21)}));
      p.drawPolyline(QPolygonF({QPointF(3.5, 16), QPointF(7, 12.5), QPointF(10, 15)}));
      break;
    default:
      break;
  }
}

// Decides which of the two drawing ways paint() takes. A new pen-grid icon needs its name here (or
// in lineIconsAuditMark(), asked as the fallback) as well as a drawing case. Without the name,
// paint() goes on to its own switch, whose default draws nothing.
bool lineIconsOnPenGrid(LineIcon icon) {
  switch (icon) {
    case LineIcon::colorFilter:
    case LineIcon::arrowLeft:
    case LineIcon::arrowRight:
    case LineIcon::floppyDisk:
    case LineIcon::checkCircle:
    case LineIcon::padlock:
    case LineIcon::photo:
    case LineIcon::signature:
    case LineIcon::cloudUpload:
    case LineIcon::hourglass:
    case LineIcon::shieldSlash:
    case LineIcon::shield:
    case LineIcon::people:
    case LineIcon::eye:
    case LineIcon::eyeSlash:
    case LineIcon::bed:
    case LineIcon::sparkles:
    case LineIcon::funnel:
    case LineIcon::chatBubbles:
    case LineIcon::shoppingBag:
    case LineIcon::arrowRightCircle:
    case LineIcon::trayDown:
    case LineIcon::documentChart:
    case LineIcon::documentPdf:
    case LineIcon::table:
    case LineIcon::tag:
    case LineIcon::car:
    case LineIcon::briefcase:
      return true;
    default:
      return lineIconsAuditMark(icon);
  }
}

// The icons drawn in a painter scaled to the 24-unit grid, with a two-unit pen.
void lineIconsPaintOnPenGrid(QPainter& p, LineIcon icon) {
  switch (icon) {
    case LineIcon::colorFilter:
      p.drawEllipse(QPointF(12, 8.5), 5.5, 5.5);
      p.drawEllipse(QPointF(8.5, 15), 5.5, 5.5);
      p.drawEllipse(QPointF(15.5, 15), 5.5, 5.5);
      break;
    case LineIcon::arrowLeft:
      p.drawLine(QPointF(19, 12), QPointF(5, 12));
      p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
      break;
    case LineIcon::arrowRight:
      p.drawLine(QPointF(5, 12), QPointF(19, 12));
      p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
      break;
    case LineIcon::floppyDisk:
      p.drawPolygon(
          QPolygonF({QPointF(4, 3.5), QPointF(17, 3.5), QPointF(20.5, 7), QPointF(20.5, 20.5), QPointF(4, 20.5)}));
      p.drawRect(QRectF(8, 3.5, 8, 5));
      p.drawRect(QRectF(7.5, 13, 9.5, 7.5));
      break;
    case LineIcon::checkCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
      break;
    case LineIcon::padlock:
      p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
      // drawArc() counts in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse.
      // Its rectangle runs from 3.5 to 13.5, so the half ends at y = 8.5, where the two upright
      // lines take over down to the body at 11.
      p.drawArc(QRectF(8, 3.5, 8, 10), 0, 180 * 16);
      p.drawLine(QPointF(8, 8.5), QPointF(8, 11));
      p.drawLine(QPointF(16, 8.5), QPointF(16, 11));
      p.drawLine(QPointF(12, 15), QPointF(12, 17));
      break;
    case LineIcon::photo:
      p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
      p.drawEllipse(QPointF(8.5, 9.5), 1.8, 1.8);
      p.drawPolyline(
          QPolygonF({QPointF(3.5, 18), QPointF(9.5, 12.5), QPointF(13.5, 16), QPointF(16, 13.5), QPointF(20.5, 18)}));
      break;
    case LineIcon::signature: {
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
    case LineIcon::cloudUpload: {
      QPainterPath cloud;
      cloud.moveTo(7, 18);
      // Negative sweeps run clockwise. This one goes from the bottom of the left puff round its
      // outer side to its top; the next passes over the big middle puff and the last comes down
      // the right one. arcTo() joins each arc to the point before it with a straight line.
      cloud.arcTo(QRectF(2, 10, 8, 8), 270, -180);
      cloud.arcTo(QRectF(6, 4, 11, 11), 160, -150);
      cloud.arcTo(QRectF(15, 9.5, 7, 8.5), 90, -180);
      // The path is left open between its ends at (7, 18) and (18.5, 18), which makes room for the
      // arrow's shaft through the bottom.
      p.drawPath(cloud);
      p.drawLine(QPointF(12, 20.5), QPointF(12, 12));
      p.drawPolyline(QPolygonF({QPointF(9, 14.5), QPointF(12, 11.5), QPointF(15, 14.5)}));
      break;
    }
    case LineIcon::hourglass:
      p.drawLine(QPointF(6, 3), QPointF(18, 3));
      p.drawLine(QPointF(6, 21), QPointF(18, 21));
      p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(7, 6), QPointF(12, 12), QPointF(7, 18), QPointF(7, 21)}));
      p.drawPolyline(QPolygonF({QPointF(17, 3), QPointF(17, 6), QPointF(12, 12), QPointF(17, 18), QPointF(17, 21)}));
      break;
    case LineIcon::shield:
    case LineIcon::shieldSlash: {
      p.drawPath(lineIconsShield());
      // Both shield icons share one outline, and only the slash tells them apart. The same scheme
      // serves eye and eyeSlash below, and wifi and wifiOff in paint().
      if (icon == LineIcon::shieldSlash) p.drawLine(QPointF(3, 3), QPointF(21, 21));
      break;
    }
    case LineIcon::people:
      p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
      // Only the upper half of the ellipse is drawn, as shoulders. The rectangle is 12 high from y
      // = 14, so they end at y = 20 although the rectangle itself reaches past the grid.
      p.drawArc(QRectF(2.5, 14, 13, 12), 0, 180 * 16);
      // The head behind is an arc from its lowest point anticlockwise over the right side and the
      // top to 140 degrees. The part towards the front person stays open, so the rear figure seems
      // to be partly hidden without any filling.
      p.drawArc(QRectF(13, 4.5, 7, 7), -90 * 16, 230 * 16);
      p.drawArc(QRectF(14.5, 14, 8, 10), 0, 110 * 16);
      break;
    case LineIcon::eye:
    case LineIcon::eyeSlash: {
      QPainterPath eye;
      eye.moveTo(2.5, 12);
      // A quadratic curve goes only halfway towards its control point: with the control at y = 3
      // the upper lid peaks at 7.5, and with 21 the lower one bottoms out at 16.5. The iris of
      // radius 3 fits between them with room to spare.
      eye.quadTo(12, 3, 21.5, 12);
      eye.quadTo(12, 21, 2.5, 12);
      p.drawPath(eye);
      p.drawEllipse(QPointF(12, 12), 3, 3);
      if (icon == LineIcon::eyeSlash) p.drawLine(QPointF(4, 20), QPointF(20, 4));
      break;
    }
    case LineIcon::bed:
      p.drawLine(QPointF(3, 5), QPointF(3, 19));
      p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(21, 16), QPointF(21, 19)}));
      p.drawRoundedRect(QRectF(5.5, 10, 5, 3.5), 1.5, 1.5);
      p.drawPolyline(
          QPolygonF({QPointF(12.5, 16), QPointF(12.5, 10), QPointF(18, 10), QPointF(21, 13), QPointF(21, 16)}));
      break;
    case LineIcon::sparkles: {
      // Each side runs from tip to tip with the star's centre as its control point, which pulls it
      // inwards and gives the pinched shape. With r = 7.5 the middle of a side lies only about 1.9
      // units from the centre on each axis. Sizes go through r, so one lambda draws both stars.
      const auto star = [&p](QPointF c, double r) {
        QPainterPath path;
        path.moveTo(c.x(), c.y() - r);
        path.quadTo(c, QPointF(c.x() + r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() + r));
        path.quadTo(c, QPointF(c.x() - r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() - r));
        p.drawPath(path);
      };
      star(QPointF(10, 13), 7.5);
      star(QPointF(18.5, 5.5), 3);
      break;
    }
    case LineIcon::funnel:
      p.drawPolygon(QPolygonF({QPointF(3.5, 4.5), QPointF(20.5, 4.5), QPointF(14, 12.5), QPointF(14, 19.5),
                               QPointF(10, 17.5), QPointF(10, 12.5)}));
      break;
    case LineIcon::chatBubbles: {
      // The front bubble at the bottom left, the one behind it peeking out above.
      QPainterPath front;
      front.addRoundedRect(QRectF(2.5, 9, 13, 9), 3, 3);
      p.drawPath(front);
      p.drawPolyline(QPolygonF({QPointF(5.5, 18), QPointF(4.5, 21.5), QPointF(9, 18)}));
      p.drawPolyline(QPolygonF({QPointF(8.5, 6), QPointF(8.5, 5), QPointF(10.5, 3), QPointF(19.5, 3), QPointF(21.5, 5),
                                QPointF(21.5, 11), QPointF(19.5, 13), QPointF(18.5, 13)}));
      p.drawLine(QPointF(19.5, 13), QPointF(20.5, 16));
      break;
    }
    case LineIcon::shoppingBag:
      p.drawPolygon(QPolygonF({QPointF(5, 8), QPointF(19, 8), QPointF(20, 21), QPointF(4, 21)}));
      // The half arc ends at half the height of its rectangle, 3 + 9 / 2 = 7.5. The two lines
      // below start there and run past the bag's edge at y = 8, so that the handle seems to hang
      // over the front.
      p.drawArc(QRectF(8.5, 3, 7, 9), 0, 180 * 16);
      p.drawLine(QPointF(8.5, 7.5), QPointF(8.5, 11));
      p.drawLine(QPointF(15.5, 7.5), QPointF(15.5, 11));
      break;
    case LineIcon::arrowRightCircle:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawLine(QPointF(7.5, 12), QPointF(16, 12));
      p.drawPolyline(QPolygonF({QPointF(12.5, 8.5), QPointF(16, 12), QPointF(12.5, 15.5)}));
      break;
    case LineIcon::trayDown:
      p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(3, 19.5), QPointF(21, 19.5), QPointF(21, 13)}));
      p.drawPolyline(QPolygonF(
          {QPointF(3, 13), QPointF(8, 13), QPointF(9.5, 15.5), QPointF(14.5, 15.5), QPointF(16, 13), QPointF(21, 13)}));
      p.drawLine(QPointF(12, 3), QPointF(12, 11));
      p.drawPolyline(QPolygonF({QPointF(8.5, 7.5), QPointF(12, 11), QPointF(15.5, 7.5)}));
      break;
    case LineIcon::documentChart:
      p.drawPolygon(
          QPolygonF({QPointF(5, 2.5), QPointF(14.5, 2.5), QPointF(19, 7), QPointF(19, 21.5), QPointF(5, 21.5)}));
      p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7), QPointF(19, 7)}));
      p.drawLine(QPointF(9, 18), QPointF(9, 14));
      p.drawLine(QPointF(12, 18), QPointF(12, 11));
      p.drawLine(QPointF(15, 18), QPointF(15, 15.5));
      break;
    case LineIcon::documentPdf: {
      p.drawPolygon(
          QPolygonF({QPointF(5, 2.5), QPointF(14.5, 2.5), QPointF(19, 7), QPointF(19, 21.5), QPointF(5, 21.5)}));
      p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7), QPointF(19, 7)}));
      QFont f;
      // The size is in grid units and grows with the painter's scale: in a 48-pixel icon the
      // letters are set at 12 pixels. Leaving the painter with this font does no harm, as paint()
      // restores its state afterwards.
      f.setPixelSize(6);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(5, 11, 14, 8), Qt::AlignCenter, QStringLiteral("PDF"));
      break;
    }
    case LineIcon::table:
      p.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2, 2);
      p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
      p.drawLine(QPointF(3, 14.5), QPointF(21, 14.5));
      p.drawLine(QPointF(9.5, 9.5), QPointF(9.5, 19.5));
      break;
    case LineIcon::tag:
      p.drawPolygon(
          QPolygonF({QPointF(3, 3), QPointF(11.5, 3), QPointF(21, 12.5), QPointF(12.5, 21), QPointF(3, 11.5)}));
      p.drawEllipse(QPointF(7.5, 7.5), 1.5, 1.5);
      break;
    case LineIcon::car:
      // The body is left open along the bottom from x = 5 to 19. The wheels, 2 units in radius
      // around 7 and 17, cover 5 to 9 and 15 to 19, and the line that follows bridges 9 to 15.
      // Moving a wheel means moving these ends too.
      p.drawPolyline(
          QPolygonF({QPointF(5, 17), QPointF(3, 17), QPointF(3, 12.5), QPointF(5.5, 11), QPointF(8, 6.5),
                     QPointF(15.5, 6.5), QPointF(18.5, 11), QPointF(21, 12), QPointF(21, 17), QPointF(19, 17)}));
      p.drawLine(QPointF(9, 17), QPointF(15, 17));
      p.drawLine(QPointF(5.5, 11), QPointF(18.5, 11));
      p.drawEllipse(QPointF(7, 17), 2, 2);
      p.drawEllipse(QPointF(17, 17), 2, 2);
      break;
    case LineIcon::briefcase:
      p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
      p.drawPolyline(QPolygonF({QPointF(8.5, 7), QPointF(8.5, 4), QPointF(15.5, 4), QPointF(15.5, 7)}));
      p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
      break;
    default:
      // Completes the chain for icons that lineIconsOnPenGrid() accepted through its own default.
      // The painter passes on unchanged, with the same scale and pen.
      lineIconsPaintAuditMark(p, icon);
      break;
  }
}

}  // namespace

// Draws one icon in the largest square centred in the box, so a box that isn't square doesn't
// distort it. The painter's pen, brush, font, transform and hints are changed freely between
// save() and restore(). Both ways out must restore, or the caller's next drawing would inherit
// them.
void LineIcons::paint(QPainter& p, LineIcon icon, const QRectF& box, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(box.width(), box.height());
  // For a box of 40 by 24 the side is 24 and the square starts 8 to the right of the box's left
  // edge.
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  // Takes fractions of the square: (0, 0) is its top left corner and (1, 1) its bottom right. The
  // painter isn't scaled on this way, so points come out in the caller's coordinates.
  const auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
  // The same on a 24-unit grid.
  const auto g = [&](double x, double y) { return at(x / 24.0, y / 24.0); };
  // The length of one grid unit, for radii and pen widths, since g() only converts points. At a
  // side of 48 it is 2, so a radius written as 9 * u is 18.
  const double u = s / 24;
  if (lineIconsOnPenGrid(icon)) {
    // Move first, then scale: the other way round the offset would be multiplied by the scale as
    // well.
    p.translate(r.topLeft());
    p.scale(s / 24.0, s / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    lineIconsPaintOnPenGrid(p, icon);
    p.restore();
    return;
  }
  p.setPen(linePen(color, s));
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case LineIcon::warning: {
      QPainterPath tri;
      tri.moveTo(at(0.5, 0.1));
      tri.lineTo(at(0.94, 0.86));
      tri.lineTo(at(0.06, 0.86));
      tri.closeSubpath();
      // A pen in the fill colour with round joins softens the corners of the solid triangle and
      // widens it by half the pen's width.
      p.setPen(QPen(color, s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(color);
      p.drawPath(tri);
      // The exclamation mark goes on after the filled triangle, in a contrasting colour of its
      // own. Drawn earlier, it would be covered.
      p.setPen(QPen(ThemeColors::kOnAccent, s / 10.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(at(0.5, 0.38), at(0.5, 0.58));
      p.drawPoint(at(0.5, 0.72));
      break;
    }
    case LineIcon::check:
      p.drawPolyline(QPolygonF({at(0.2, 0.52), at(0.42, 0.72), at(0.8, 0.3)}));
      break;
    case LineIcon::close:
      p.drawLine(at(0.25, 0.25), at(0.75, 0.75));
      p.drawLine(at(0.75, 0.25), at(0.25, 0.75));
      break;
    case LineIcon::chevronDown:
      p.drawPolyline(QPolygonF({at(0.28, 0.4), at(0.5, 0.62), at(0.72, 0.4)}));
      break;
    case LineIcon::chevronUp:
      p.drawPolyline(QPolygonF({at(0.28, 0.6), at(0.5, 0.38), at(0.72, 0.6)}));
      break;
    case LineIcon::chevronLeft:
      p.drawPolyline(QPolygonF({at(0.6, 0.28), at(0.38, 0.5), at(0.6, 0.72)}));
      break;
    case LineIcon::chevronRight:
      p.drawPolyline(QPolygonF({at(0.4, 0.28), at(0.62, 0.5), at(0.4, 0.72)}));
      break;
    case LineIcon::calendar:
      p.drawRoundedRect(QRectF(at(0.14, 0.2), at(0.86, 0.86)), s * 0.08, s * 0.08);
      p.drawLine(at(0.14, 0.4), at(0.86, 0.4));
      p.drawLine(at(0.34, 0.12), at(0.34, 0.28));
      p.drawLine(at(0.66, 0.12), at(0.66, 0.28));
      break;
    case LineIcon::building:
      p.drawRect(QRectF(at(0.2, 0.14), at(0.8, 0.88)));
      for (double y : {0.3, 0.48, 0.66}) {
        p.drawLine(at(0.35, y), at(0.42, y));
        p.drawLine(at(0.58, y), at(0.65, y));
      }
      break;
    case LineIcon::search:
      p.drawEllipse(QRectF(at(0.16, 0.16), at(0.66, 0.66)));
      p.drawLine(at(0.6, 0.6), at(0.84, 0.84));
      break;
    case LineIcon::gear: {
      const QPointF c = r.center();
      p.drawEllipse(c, s * 0.14, s * 0.14);
      p.drawEllipse(c, s * 0.3, s * 0.3);
      // Eight teeth, 45 degrees apart, start on the outer ring at 0.3 of the side and stick out to
      // 0.42, which stays short of the square's edge at 0.5.
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * s * 0.3, c + QPointF(std::cos(a), std::sin(a)) * s * 0.42);
      }
      break;
    }
    case LineIcon::document: {
      QPainterPath page;
      page.moveTo(at(0.22, 0.1));
      page.lineTo(at(0.6, 0.1));
      page.lineTo(at(0.8, 0.3));
      page.lineTo(at(0.8, 0.9));
      page.lineTo(at(0.22, 0.9));
      page.closeSubpath();
      p.drawPath(page);
      p.drawLine(at(0.34, 0.5), at(0.68, 0.5));
      p.drawLine(at(0.34, 0.68), at(0.68, 0.68));
      break;
    }
    case LineIcon::listBullet:
      for (double y : {0.28, 0.5, 0.72}) {
        // Only the ellipse uses the brush; drawLine() ignores it. The bullets come out solid, and
        // the lines look the same with or without it.
        p.setBrush(color);
        p.drawEllipse(at(0.2, y), s * 0.04, s * 0.04);
        p.drawLine(at(0.36, y), at(0.84, y));
      }
      break;
    case LineIcon::listNumber: {
      QFont f;
      // The fraction is cut off: a 24-pixel icon gives 6.72 and so a 6-pixel font. The digits are
      // centred in boxes of 0.28 of the side around each line's height, which keeps them level
      // with the lines.
      f.setPixelSize(static_cast<int>(s * 0.28));
      f.setBold(true);
      p.setFont(f);
      int n = 1;
      for (double y : {0.26, 0.5, 0.74}) {
        p.drawText(QRectF(at(0.06, y - 0.14), at(0.32, y + 0.14)), Qt::AlignCenter, QString::number(n++));
        p.drawLine(at(0.4, y), at(0.86, y));
      }
      break;
    }
    case LineIcon::square:
      p.drawRoundedRect(QRectF(at(0.2, 0.2), at(0.8, 0.8)), s * 0.08, s * 0.08);
      break;
    case LineIcon::indent:
      p.drawLine(at(0.16, 0.2), at(0.84, 0.2));
      p.drawLine(at(0.46, 0.4), at(0.84, 0.4));
      p.drawLine(at(0.46, 0.6), at(0.84, 0.6));
      p.drawLine(at(0.16, 0.8), at(0.84, 0.8));
      p.drawPolyline(QPolygonF({at(0.16, 0.36), at(0.3, 0.5), at(0.16, 0.64)}));
      break;
    case LineIcon::layers: {
      QPainterPath top;
      top.moveTo(at(0.5, 0.16));
      top.lineTo(at(0.88, 0.36));
      top.lineTo(at(0.5, 0.56));
      top.lineTo(at(0.12, 0.36));
      top.closeSubpath();
      p.drawPath(top);
      p.drawPolyline(QPolygonF({at(0.12, 0.52), at(0.5, 0.72), at(0.88, 0.52)}));
      p.drawPolyline(QPolygonF({at(0.12, 0.68), at(0.5, 0.88), at(0.88, 0.68)}));
      break;
    }
    case LineIcon::qrScanner:
      p.drawPolyline(QPolygonF({at(0.12, 0.32), at(0.12, 0.12), at(0.32, 0.12)}));
      p.drawPolyline(QPolygonF({at(0.68, 0.12), at(0.88, 0.12), at(0.88, 0.32)}));
      p.drawPolyline(QPolygonF({at(0.12, 0.68), at(0.12, 0.88), at(0.32, 0.88)}));
      p.drawPolyline(QPolygonF({at(0.68, 0.88), at(0.88, 0.88), at(0.88, 0.68)}));
      p.drawRect(QRectF(at(0.3, 0.3), at(0.46, 0.46)));
      p.drawRect(QRectF(at(0.54, 0.3), at(0.7, 0.46)));
      p.drawRect(QRectF(at(0.3, 0.54), at(0.46, 0.7)));
      p.drawPoint(at(0.62, 0.62));
      break;
    case LineIcon::star: {
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is straight up because y grows downwards, and goes on in
        // steps of 36 degrees. Even steps are tips at 0.42 of the side and odd ones the notches at
        // 0.18.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rad = (i % 2 == 0 ? 0.42 : 0.18) * s;
        star << r.center() + QPointF(std::cos(a), std::sin(a)) * rad;
      }
      p.setBrush(color);
      p.drawPolygon(star);
      break;
    }
    case LineIcon::person:
      p.drawEllipse(at(0.5, 0.34), s * 0.16, s * 0.16);
      // The ellipse reaches from 0.58 to 1.1, beyond the square, but only its upper half is drawn,
      // and that ends at its middle, 0.84.
      p.drawArc(QRectF(at(0.2, 0.58), at(0.8, 1.1)), 0, 180 * 16);
      break;
    case LineIcon::cameraOff:
      p.drawRoundedRect(QRectF(at(0.1, 0.3), at(0.7, 0.78)), s * 0.06, s * 0.06);
      p.drawPolyline(QPolygonF({at(0.7, 0.46), at(0.9, 0.34), at(0.9, 0.74), at(0.7, 0.62)}));
      p.drawLine(at(0.1, 0.14), at(0.9, 0.9));
      break;
    case LineIcon::cube: {
      QPolygonF top({at(0.5, 0.12), at(0.86, 0.3), at(0.5, 0.48), at(0.14, 0.3)});
      p.drawPolygon(top);
      p.drawPolyline(QPolygonF({at(0.14, 0.3), at(0.14, 0.7), at(0.5, 0.88), at(0.86, 0.7), at(0.86, 0.3)}));
      p.drawLine(at(0.5, 0.48), at(0.5, 0.88));
      break;
    }
    case LineIcon::archive:
      p.drawRect(QRectF(at(0.12, 0.16), at(0.88, 0.34)));
      p.drawPolyline(QPolygonF({at(0.18, 0.34), at(0.18, 0.86), at(0.82, 0.86), at(0.82, 0.34)}));
      p.drawLine(at(0.4, 0.5), at(0.6, 0.5));
      break;
    case LineIcon::bell: {
      QPainterPath path;
      path.moveTo(g(5, 17));
      path.lineTo(g(19, 17));
      path.lineTo(g(17.5, 14.5));
      path.lineTo(g(17.5, 10));
      path.cubicTo(g(17.5, 6.5), g(15, 4), g(12, 4));
      path.cubicTo(g(9, 4), g(6.5, 6.5), g(6.5, 10));
      path.lineTo(g(6.5, 14.5));
      path.closeSubpath();
      p.drawPath(path);
      // Starting at 180 degrees, the sweep runs anticlockwise through the bottom, so this is the
      // lower half of the circle: the clapper hanging under the bell's rim, with its ends at y =
      // 19.5.
      p.drawArc(QRectF(g(10, 17.5), g(14, 21.5)), 180 * 16, 180 * 16);
      break;
    }
    case LineIcon::menu:
      for (double y : {7.0, 12.0, 17.0}) p.drawLine(g(4, y), g(20, y));
      break;
    case LineIcon::wifi:
    case LineIcon::wifiOff: {
      // The arcs share the centre (12, 19), where the dot sits, and open upwards: the largest
      // peaks at 19 - 12 = 7. The two larger arcs span 45 to 135 degrees, the smallest 50 to 130.
      for (double radius : {4.0, 8.0, 12.0}) {
        const QRectF arc(g(12 - radius, 19 - radius), g(12 + radius, 19 + radius));
        if (radius < 5) {
          p.drawArc(arc, 50 * 16, 80 * 16);
        } else {
          p.drawArc(arc, 45 * 16, 90 * 16);
        }
      }
      p.setBrush(color);
      p.drawEllipse(g(12, 19), 1.2 * u, 1.2 * u);
      if (icon == LineIcon::wifiOff) p.drawLine(g(4, 4), g(20, 20));
      break;
    }
    case LineIcon::clock:
      p.drawEllipse(g(12, 12), 8.5 * u, 8.5 * u);
      p.drawPolyline(QPolygonF({g(12, 7), g(12, 12), g(15.5, 14)}));
      break;
    case LineIcon::clearCircle: {
      // Without a pen the disc has exactly the radius of 10 units; an outline would add half its
      // width. The cross needs a pen again, set after the disc is drawn.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawEllipse(g(12, 12), 10 * u, 10 * u);
      // The cross has its own minimum width, 1.2, which applies when the side is under 14.4.
      QPen cross(ThemeColors::kOnAccent, std::max(1.2, 2.0 * u), Qt::SolidLine, Qt::RoundCap);
      p.setPen(cross);
      p.drawLine(g(8.5, 8.5), g(15.5, 15.5));
      p.drawLine(g(15.5, 8.5), g(8.5, 15.5));
      break;
    }
    case LineIcon::dollarCircle: {
      p.drawEllipse(g(12, 12), 9 * u, 9 * u);
      // Starts from the painter's current font, so the sign takes over the caller's family;
      // listNumber starts from a default font instead.
      QFont f = p.font();
      f.setPixelSize(static_cast<int>(12 * u));
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(g(4, 4), g(20, 20)), Qt::AlignCenter, QStringLiteral("$"));
      break;
    }
    case LineIcon::creditCard:
      p.drawRoundedRect(QRectF(g(3, 6), g(21, 18)), 2 * u, 2 * u);
      p.drawLine(g(3, 10), g(21, 10));
      p.drawLine(g(6, 14.5), g(10, 14.5));
      break;
    case LineIcon::swapArrows:
      p.drawLine(g(4, 8), g(18, 8));
      p.drawPolyline(QPolygonF({g(15, 5), g(18, 8), g(15, 11)}));
      p.drawLine(g(20, 16), g(6, 16));
      p.drawPolyline(QPolygonF({g(9, 13), g(6, 16), g(9, 19)}));
      break;
    case LineIcon::questionCircle: {
      p.drawEllipse(g(12, 12), 9 * u, 9 * u);
      QPainterPath q;
      q.moveTo(g(9.5, 9.5));
      q.cubicTo(g(9.5, 6.5), g(14.5, 6.5), g(14.5, 9.5));
      q.cubicTo(g(14.5, 11.5), g(12, 11.5), g(12, 14));
      p.drawPath(q);
      p.drawPoint(g(12, 17));
      break;
    }
    case LineIcon::trash: {
      p.setBrush(color);
      // The outline is drawn around the fill, so the can is half a pen wider on each side than
      // these coordinates say. The lid at y = 6 still keeps a gap to the can's top at y = 8.
      p.drawRect(QRectF(g(7, 8), g(17, 20)));
      p.drawLine(g(5, 6), g(19, 6));
      p.drawLine(g(10, 4), g(14, 4));
      break;
    }
    case LineIcon::plus:
      p.drawLine(g(12, 5), g(12, 19));
      p.drawLine(g(5, 12), g(19, 12));
      break;
    case LineIcon::refresh:
      // Three quarters of a circle, open at the top right, the arrow head at its end.
      p.drawArc(QRectF(g(4, 4), g(20, 20)), 60 * 16, 300 * 16);
      // The head sits at the 60-degree end of the arc: with a radius of 8 around (12, 12) that is
      // x = 12 + 4 = 16 and y = 12 - 6.9 = 5.1. A change to the arc's start or radius has to move
      // this middle point along.
      p.drawPolyline(QPolygonF({g(15, 3), g(16, 5.1), g(13.8, 6.5)}));
      break;
    case LineIcon::wrench: {
      // The open jaw at the top right, the handle down to the bottom left.
      p.drawArc(QRectF(g(12, 3), g(21, 12)), 200 * 16, 250 * 16);
      p.drawLine(g(13.4, 10.6), g(4.5, 19.5));
      p.drawLine(g(15.6, 12.6), g(6.5, 21.5));
      p.drawArc(QRectF(g(3.5, 18.5), g(7.5, 22.5)), 45 * 16, 180 * 16);
      break;
    }
    case LineIcon::desktop:
      p.drawRoundedRect(QRectF(g(3, 4), g(21, 16)), 1.5 * u, 1.5 * u);
      p.drawLine(g(12, 16), g(12, 20));
      p.drawLine(g(8, 20), g(16, 20));
      break;
    case LineIcon::barChart:
      p.drawLine(g(4, 20), g(20, 20));
      p.drawLine(g(7, 20), g(7, 12));
      p.drawLine(g(12, 20), g(12, 5));
      p.drawLine(g(17, 20), g(17, 9));
      break;
    case LineIcon::ellipsis:
      // Filled dots without a pen keep their radius of 1.8 units exactly. With linePen() each
      // would grow by a unit or more and the gaps would shrink.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (double x : {6.0, 12.0, 18.0}) p.drawEllipse(g(x, 12), 1.8 * u, 1.8 * u);
      break;
    case LineIcon::personPlus:
      p.drawEllipse(g(9.5, 8), 3.8 * u, 3.8 * u);
      p.drawArc(QRectF(g(2.5, 14.5), g(16.5, 27)), 0, 180 * 16);
      p.drawLine(g(19, 7), g(19, 13));
      p.drawLine(g(16, 10), g(22, 10));
      break;
    case LineIcon::house:
      p.drawPolyline(QPolygonF({g(3, 11), g(12, 3.5), g(21, 11)}));
      p.drawPolyline(QPolygonF({g(5.5, 9.5), g(5.5, 20), g(18.5, 20), g(18.5, 9.5)}));
      p.drawRect(QRectF(g(10, 14), g(14, 20)));
      break;
    case LineIcon::plusSquare:
      p.drawRoundedRect(QRectF(g(4, 4), g(20, 20)), 3 * u, 3 * u);
      p.drawLine(g(12, 8.5), g(12, 15.5));
      p.drawLine(g(8.5, 12), g(15.5, 12));
      break;
    case LineIcon::share:
      p.drawLine(g(8, 11), g(16, 6.5));
      p.drawLine(g(8, 13), g(16, 17.5));
      p.drawEllipse(g(6, 12), 2.6 * u, 2.6 * u);
      p.drawEllipse(g(18, 5.5), 2.6 * u, 2.6 * u);
      p.drawEllipse(g(18, 18.5), 2.6 * u, 2.6 * u);
      break;
    case LineIcon::chatBubble: {
      QPainterPath bubble;
      bubble.addEllipse(QRectF(g(3, 3.5), g(21, 18)));
      p.drawPath(bubble);
      p.drawPolyline(QPolygonF({g(6.5, 15.5), g(4, 21), g(10, 17.6)}));
      break;
    }
    case LineIcon::mail:
      p.drawRoundedRect(QRectF(g(3, 5.5), g(21, 18.5)), 2 * u, 2 * u);
      p.drawPolyline(QPolygonF({g(3.5, 6.5), g(12, 13), g(20.5, 6.5)}));
      break;
    case LineIcon::phone: {
      QPainterPath handset;
      handset.moveTo(g(6.5, 3.5));
      handset.lineTo(g(9.5, 3.5));
      handset.lineTo(g(10.5, 8));
      handset.lineTo(g(8.5, 9.5));
      handset.cubicTo(g(9.5, 12), g(12, 14.5), g(14.5, 15.5));
      handset.lineTo(g(16, 13.5));
      handset.lineTo(g(20.5, 14.5));
      handset.lineTo(g(20.5, 17.5));
      handset.cubicTo(g(20.5, 19.5), g(19, 20.5), g(17, 20.5));
      handset.cubicTo(g(10, 20), g(4, 14), g(3.5, 7));
      handset.cubicTo(g(3.5, 5), g(4.5, 3.5), g(6.5, 3.5));
      p.drawPath(handset);
      break;
    }
    case LineIcon::mapPin: {
      QPainterPath pin;
      pin.moveTo(g(12, 21.5));
      pin.cubicTo(g(6, 15), g(5, 12), g(5, 9.5));
      // Clockwise from the left, over the top, to the right of a circle around (12, 9.5). The arc
      // begins and ends at (5, 9.5) and (19, 9.5), where the side curves arrive straight up and
      // down, so the joins show no corner. The small circle below shares the centre.
      pin.arcTo(QRectF(g(5, 2.5), g(19, 16.5)), 180, -180);
      pin.cubicTo(g(19, 12), g(18, 15), g(12, 21.5));
      p.drawPath(pin);
      p.drawEllipse(g(12, 9.5), 2.5 * u, 2.5 * u);
      break;
    }
    case LineIcon::pencil:
      p.drawRoundedRect(QRectF(g(3, 5), g(17, 21)), 2 * u, 2 * u);
      p.drawPolyline(QPolygonF({g(10, 14), g(19, 5), g(21, 7), g(12, 16), g(9.5, 16.5), g(10, 14)}));
      break;
    case LineIcon::ellipsisVertical:
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      for (double y : {6.0, 12.0, 18.0}) p.drawEllipse(g(12, y), 1.8 * u, 1.8 * u);
      break;
    case LineIcon::history:
      // The negative sweep goes clockwise from the left, a little below the middle, over the top
      // and right to the lowest point. That leaves a gap of 70 degrees at the lower left, and the
      // arrow head sits near the arc's start, pointing back anticlockwise.
      p.drawArc(QRectF(g(3.5, 3.5), g(20.5, 20.5)), 200 * 16, -290 * 16);
      p.drawPolyline(QPolygonF({g(2.5, 9.5), g(4.5, 13), g(7.5, 10.5)}));
      p.drawPolyline(QPolygonF({g(12, 7.5), g(12, 12), g(15, 14)}));
      break;
    case LineIcon::sidebar:
      p.drawRoundedRect(QRectF(g(3, 5), g(21, 19)), 2 * u, 2 * u);
      p.drawLine(g(9, 5), g(9, 19));
      break;
    case LineIcon::grid:
      for (double x : {4.0, 13.0}) {
        // Tiles 7 units wide starting at 4 and 13 cover 4 to 11 and 13 to 20, so the margins are 4
        // on all sides and the gap is 2.
        for (double y : {4.0, 13.0}) p.drawRoundedRect(QRectF(g(x, y), g(x + 7, y + 7)), 1.5 * u, 1.5 * u);
      }
      break;
    case LineIcon::keyboard:
      p.drawRoundedRect(QRectF(g(2.5, 6), g(21.5, 18)), 2 * u, 2 * u);
      // Points drawn with the round cap serve as keys. The second row is shifted by 1.5 units to
      // the right, for the staggered look of a keyboard.
      for (double x : {6.0, 9.5, 13.0, 16.5}) p.drawPoint(g(x, 9.5));
      for (double x : {7.5, 11.0, 14.5, 18.0}) p.drawPoint(g(x, 12.3));
      p.drawLine(g(8, 15), g(16, 15));
      break;
    case LineIcon::pause:
      p.drawLine(g(9, 5), g(9, 19));
      p.drawLine(g(15, 5), g(15, 19));
      break;
    default:  // drawn on the pen grid above
      break;
  }
  p.restore();
}

// Answers a shared icon for this shape, colour and size, drawing it on first use. The size is in
// logical pixels and the picture holds twice as many each way, so it stays sharp on a display with
// a ratio of 2.
QIcon LineIcons::icon(LineIcon icon, const QColor& color, int size) {
  // Every button and tab of a screen asks for its icon as the screen is made;
  // the same few icons in the same few colours are drawn once and shared.
  static QHash<quint64, QIcon> icons;
  // Packs colour, icon and size into 32, 16 and 16 bits, with no overlap. Opaque black, icon
  // number 1 and size 20 give 0xff00000000010014. A size above 65535 would wrap, and the alpha is
  // part of the colour.
  const quint64 key = (quint64(color.rgba()) << 32) | (quint64(quint16(icon)) << 16) | quint16(size);
  if (const auto it = icons.constFind(key); it != icons.constEnd()) return *it;
  QPixmap pm(size * 2, size * 2);
  // Set before the painter opens on the pixmap, so that drawing is in logical units: for size 20
  // the pixmap is 40 by 40, yet paint() gets a box of 20 by 20.
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paint(p, icon, QRectF(0, 0, size, size), color);
  // The painter must let go of the pixmap before the pixmap is copied into the icon below.
  p.end();
  // The bound keeps a long session's odd colours from piling up.
  if (icons.size() >= 256) icons.clear();
  return *icons.insert(key, QIcon(pm));
}

namespace {

// Holds everything that changes the pixels of a cached picture, and nothing about where it is
// drawn, so one picture serves every row of a list. A new input to the drawing must be added both
// here and in qHash().
struct LineIconKey {
  int icon;
  int width;
  int height;
  // Part of the key because the same logical size needs a different number of pixels on a screen
  // with another ratio.
  qreal dpr;
  QRgb color;
  bool operator==(const LineIconKey&) const = default;
};

// Takes in the same fields that the defaulted comparison uses, so equal keys have equal hashes.
// QHash finds it by argument lookup, which is why it stands in the namespace of the key.
size_t qHash(const LineIconKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.icon, k.width, k.height, k.dpr, k.color);
}

// Tells whole numbers from fractions with a small tolerance, since products with the device ratio
// carry rounding errors. At a ratio of 1.25 a left edge of 4 gives 5 and passes, while 3 gives
// 3.75 and doesn't.
bool lineIconWhole(qreal v) { return std::abs(v - std::round(v)) < 1e-9; }

// A few icons in a few colours and sizes per list; the bound keeps a long
// session's odd ones from piling up.
constexpr int kLineIconCacheEntries = 256;

}  // namespace

// Draws like paint(), but copies a stored picture when that can land exactly on device pixels. Off
// the pixel grid, or under a scale or rotation, the copy would be resampled and look soft, so
// those cases are drawn afresh.
void LineIcons::paintCached(QPainter& p, LineIcon icon, const QRect& box, const QColor& color) {
  const QPaintDevice* device = p.device();
  const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
  const QTransform& t = p.worldTransform();
  // A transform type up to TxTranslate means no scaling, rotation or shear. The offset and the
  // box's corner are then each checked in device pixels, after multiplying by the ratio.
  const bool wholePixels = t.type() <= QTransform::TxTranslate && lineIconWhole(t.dx() * dpr) &&
                           lineIconWhole(t.dy() * dpr) && lineIconWhole(box.left() * dpr) &&
                           lineIconWhole(box.top() * dpr);
  // An empty box would ask for a pixmap without pixels. Reduced opacity and other composition
  // modes also go straight to paint(), so the stored pictures are only ever blended in the plain
  // way.
  if (!wholePixels || box.isEmpty() || p.opacity() < 1.0 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver) {
    paint(p, icon, QRectF(box), color);
    return;
  }
  static QHash<LineIconKey, QPixmap> pixmaps;
  const LineIconKey key{int(icon), box.width(), box.height(), dpr, color.rgba()};
  auto it = pixmaps.constFind(key);
  if (it == pixmaps.constEnd()) {
    // Pixmaps have whole pixels, so a fractional size is rounded: 15 logical pixels at a ratio of
    // 1.5 are 22.5 and become 23.
    QPixmap pixmap(QSize(int(std::lround(box.width() * dpr)), int(std::lround(box.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends this painter before the pixmap is copied into the hash, as p.end()
      // does in icon().
      QPainter q(&pixmap);
      paint(q, icon, QRectF(0, 0, box.width(), box.height()), color);
    }
    // Emptying the hash invalidates its iterators, so it has to come before the insert that gives
    // `it` its new value.
    if (pixmaps.size() >= kLineIconCacheEntries) pixmaps.clear();
    it = pixmaps.insert(key, pixmap);
  }
  // The pixmap knows its device ratio, so it covers the box's logical size when placed by its top
  // left corner alone.
  p.drawPixmap(box.topLeft(), *it);
}

// A fixed square widget that shows one icon. Mouse events pass through it to the widget beneath,
// so an icon placed on a button or a clickable card doesn't swallow the click.
IconView::IconView(LineIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(color) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setColor(const QColor& color) {
  m_color = color;
  // Only asks for a repaint; the new colour shows when the event loop delivers the paint event.
  // Several changes in a row usually end in a single repaint.
  update();
}

void IconView::setIcon(LineIcon icon) {
  m_icon = icon;
  update();
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawn straight onto the widget with no cache, so there is no stored picture to renew after
  // setIcon() or setColor(), and changing colours often doesn't fill the shared hashes.
  LineIcons::paint(p, m_icon, QRectF(rect()), m_color);
}
