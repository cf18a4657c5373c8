/*
 * Draws the menu pictures as vector paths and delivers them as pixmaps, icons or a widget.
 * NavIcons::pixmap prepares a transparent image, scales its painter and passes a Pen to draw,
 * whose switch composes the chosen icon from strokes, bodies and cut-outs. Cut-outs erase pixels
 * that are already there, so an icon's body must be drawn before its details. NavIconView stores
 * the icon, form, colour and angle and renders a new pixmap at each paint; nothing is cached.
 */
#include "features/navigation/presentation/widgets/navigation_icons.h"

#include "core/theme/theme_colors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws in 24 × 24 units. The outline is stroked; in the filled form the main
// shape is filled and its inner lines are cut out of it.
struct Pen {
  // Held by reference, so the painter must outlive the Pen.
  QPainter& p;
  bool filled;
  QColor color;

  void stroke(const QPainterPath& path, double width = 1.8) {
    // Clears the brush left by an earlier body or solid call, which would otherwise fill this path
    // too.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
  // The body of a shape: filled in the filled form, outlined otherwise.
  void body(const QPainterPath& path) {
    if (filled) {
      // The filled form keeps the 1.8 outline, so both forms reach 0.9 beyond the path and the
      // icon does not change size when selected.
      p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(color);
      p.drawPath(path);
    } else {
      stroke(path);
    }
  }
  // Lines inside a body: cut out in the filled form.
  void detail(const QPainterPath& path, double width = 1.8) {
    if (filled) {
      // DestinationOut removes what is already painted according to the alpha of the pen, so the
      // hue of kMask has no effect. It needs a target with an alpha channel, which pixmap
      // provides. The restore brings back normal painting for the strokes that follow.
      p.save();
      p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
      p.setPen(QPen(ThemeColors::kMask, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      p.restore();
    } else {
      stroke(path, width);
    }
  }
  // Ignores the form and draws no outline, so the shape ends exactly at its path.
  void solid(const QPainterPath& path) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
  }
};

QPainterPath rounded(double x, double y, double w, double h, double r) {
  QPainterPath path;
  path.addRoundedRect(QRectF(x, y, w, h), r, r);
  return path;
}
// Joins the points in order as one subpath. It closes only if the last point repeats the first,
// though a fill treats an open path as closed.
QPainterPath line(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& pt : points) {
    if (first) path.moveTo(pt);
    else path.lineTo(pt);
    first = false;
  }
  return path;
}
QPainterPath circle(double cx, double cy, double r) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), r, r);
  return path;
}
QPainterPath document() { return line({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}, {6, 3}}); }
QPainterPath shieldShape() {
  QPainterPath path;
  path.moveTo(12, 3);
  path.lineTo(19, 6);
  // The two curves mirror each other about x = 12: control point 16.5 on the right matches 7.5 on
  // the left, and both meet at the tip (12, 21).
  path.cubicTo(19, 13, 16.5, 18, 12, 21);
  path.cubicTo(7.5, 18, 5, 13, 5, 6);
  path.closeSubpath();
  return path;
}
QPainterPath calendarBody() { return rounded(4, 5, 16, 15, 2.5); }

// May switch d.filled on for the rest of an icon, so a Pen should serve a single call. There is no
// default case: an enumerator without a case leaves the image empty.
void draw(Pen& d, NavIcon icon) {
  switch (icon) {
    case NavIcon::grid:
      // Tiles span 4 to 11 and 13 to 20. The 2 unit gap less two half strokes of 0.9 leaves 0.2
      // visible between them.
      for (double x : {4.0, 13.0})
        for (double y : {4.0, 13.0}) d.body(rounded(x, y, 7, 7, 1.8));
      break;
    case NavIcon::documentLines:
      d.body(document());
      d.detail(line({{9, 12}, {16, 12}}));
      d.detail(line({{9, 16}, {16, 16}}));
      break;
    case NavIcon::documentBlank:
      d.body(document());
      d.detail(line({{14, 3}, {14, 8}, {19, 8}}), 1.4);
      break;
    case NavIcon::barChart:
      // Each bar's y and height add up to 20, which gives them a common base line: 12 + 8, 6 + 14,
      // 9 + 11.
      d.body(rounded(4, 12, 4, 8, 1));
      d.body(rounded(10, 6, 4, 14, 1));
      d.body(rounded(16, 9, 4, 11, 1));
      break;
    case NavIcon::archive:
      d.body(rounded(3, 4, 18, 5, 1.5));
      // The box is open at the top, where the lid's lower edge at y = 9 completes it; in the
      // filled form the fill closes it along that same edge.
      d.body(line({{5, 9}, {5, 20}, {19, 20}, {19, 9}}));
      d.detail(line({{10, 13}, {14, 13}}));
      break;
    case NavIcon::shieldLock:
      d.body(shieldShape());
      d.detail(rounded(9.5, 11, 5, 4.5, 1), 1.4);
      d.detail(line({{10.5, 11}, {10.5, 9.5}, {13.5, 9.5}, {13.5, 11}}), 1.4);
      break;
    case NavIcon::documentChart:
      d.body(document());
      d.detail(line({{9, 18}, {9, 15}}));
      d.detail(line({{12.5, 18}, {12.5, 11}}));
      d.detail(line({{16, 18}, {16, 13}}));
      break;
    case NavIcon::dollar:
      // The two forms differ in geometry: a disc with a smaller sign cut out of it, or the bare
      // sign drawn larger.
      if (d.filled) {
        d.solid(circle(12, 12, 9.5));
        d.detail(line({{12, 6}, {12, 18}}), 1.6);
        d.detail(line({{15, 9}, {11, 9}, {9.5, 10.5}, {11, 12}, {13, 12}, {14.5, 13.5}, {13, 15}, {9, 15}}), 1.6);
      } else {
        d.stroke(line({{12, 3}, {12, 21}}));
        d.stroke(line({{16.5, 7}, {10.5, 7}, {8, 9.5}, {10.5, 12}, {13.5, 12}, {16, 14.5}, {13.5, 17}, {7.5, 17}}));
      }
      break;
    case NavIcon::stack:
      // The back square is outlined in both forms. When filled, the front one is painted over the
      // overlap from 9 to 15, so it must come second.
      d.stroke(rounded(3, 3, 12, 12, 2));
      d.body(rounded(9, 9, 12, 12, 2));
      break;
    case NavIcon::wrench: {
      QPainterPath path;
      path.moveTo(14.5, 3.5);
      path.cubicTo(11.5, 4.5, 10.5, 7.5, 11.5, 10);
      path.lineTo(4, 17.5);
      path.lineTo(6.5, 20);
      path.lineTo(14, 12.5);
      path.cubicTo(16.5, 13.5, 19.5, 12.5, 20.5, 9.5);
      path.lineTo(17.5, 10);
      path.lineTo(15, 9);
      path.lineTo(14, 6.5);
      path.closeSubpath();
      d.body(path);
      break;
    }
    case NavIcon::trayDown:
      d.body(line({{3, 13}, {8, 13}, {9.5, 16}, {14.5, 16}, {16, 13}, {21, 13}, {21, 20}, {3, 20}, {3, 13}}));
      d.stroke(line({{12, 3}, {12, 11}}));
      d.stroke(line({{8.5, 7.5}, {12, 11}, {15.5, 7.5}}));
      break;
    case NavIcon::calendar:
      d.stroke(calendarBody());
      d.stroke(line({{4, 10}, {20, 10}}));
      d.stroke(line({{8, 3}, {8, 7}}));
      d.stroke(line({{16, 3}, {16, 7}}));
      // The page stays an outline in both forms; only this day square tells the filled one apart.
      if (d.filled) d.solid(rounded(13, 13, 4, 4, 1));
      break;
    case NavIcon::calendarPlus:
      d.stroke(calendarBody());
      d.stroke(line({{4, 10}, {20, 10}}));
      d.stroke(line({{8, 3}, {8, 7}}));
      d.stroke(line({{16, 3}, {16, 7}}));
      d.stroke(line({{12, 12.5}, {12, 17.5}}));
      d.stroke(line({{9.5, 15}, {14.5, 15}}));
      break;
    case NavIcon::shield:
      d.body(shieldShape());
      break;
    case NavIcon::building:
      // Both blocks are solid in either form and overlap between x = 14 and 16, so they merge into
      // one silhouette.
      d.solid(rounded(5, 3, 11, 18, 1.5));
      d.solid(rounded(14, 9, 6, 12, 1.5));
      // Forces detail to cut. In the outline form it would stroke the windows in the icon's own
      // colour, invisible on the solid blocks.
      d.filled = true;
      for (double y : {6.5, 10.5, 14.5}) {
        // A line of half a unit with round caps gives a dot about 2.3 wide and 1.8 high.
        d.detail(line({{8, y}, {8.5, y}}), 1.8);
        d.detail(line({{12, y}, {12.5, y}}), 1.8);
      }
      d.detail(line({{17, 13}, {17, 13.5}}), 1.8);
      break;
    case NavIcon::swapArrows:
      d.stroke(line({{4, 8}, {19, 8}}));
      d.stroke(line({{15, 4}, {19, 8}, {15, 12}}));
      d.stroke(line({{20, 16}, {5, 16}}));
      d.stroke(line({{9, 12}, {5, 16}, {9, 20}}));
      break;
    case NavIcon::persons:
      d.body(circle(9, 8, 3.5));
      d.body(line({{3, 20}, {3, 17.5}, {6, 14.5}, {12, 14.5}, {15, 17.5}, {15, 20}, {3, 20}}));
      d.stroke(line({{15, 4.8}, {17.5, 6}, {17.5, 10}, {15, 11.2}}));
      d.stroke(line({{17, 14.5}, {21, 17.5}, {21, 20}}));
      break;
    case NavIcon::house:
      d.body(line({{4, 10.5}, {12, 4}, {20, 10.5}, {20, 20}, {4, 20}, {4, 10.5}}));
      d.detail(line({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
      break;
    case NavIcon::personCheck:
      d.stroke(circle(12, 12, 9));
      d.stroke(circle(12, 10, 3));
      d.stroke(line({{6.5, 18.5}, {8.5, 15.5}, {15.5, 15.5}, {17.5, 18.5}}));
      d.solid(circle(18.5, 5.5, 4));
      // The tick has to be cut out of the solid badge in the outline form as well.
      d.filled = true;
      d.detail(line({{16.8, 5.6}, {18.1, 6.9}, {20.3, 4.5}}), 1.3);
      break;
    case NavIcon::trash:
      d.stroke(line({{4, 6}, {20, 6}}));
      d.stroke(line({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
      d.body(line({{6, 6}, {7, 20.5}, {17, 20.5}, {18, 6}}));
      d.detail(line({{10, 10}, {10, 17}}), 1.4);
      d.detail(line({{14, 10}, {14, 17}}), 1.4);
      break;
    case NavIcon::gear: {
      QPainterPath teeth;
      for (int i = 0; i < 8; ++i) {
        QTransform t;
        // The translation is set before the rotation so that each tooth turns about the icon's
        // centre (12, 12). Eight steps of 45 degrees complete the circle.
        t.translate(12, 12);
        t.rotate(i * 45.0);
        // A tooth reaches from radius 10 in to radius 6, where the ring's stroke (5.6 to 7.4)
        // covers its inner end and leaves no gap.
        teeth.addPolygon(t.map(QPolygonF(QRectF(-1.8, -10, 3.6, 4))));
      }
      d.solid(teeth);
      QPainterPath ring = circle(12, 12, 6.5);
      d.body(ring);
      // Only the circle's line is cut, from radius 1.6 to 3.4, so the filled gear keeps a dot in
      // its middle.
      d.detail(circle(12, 12, 2.5));
      break;
    }
    case NavIcon::desktop:
      d.stroke(rounded(3, 4, 18, 12, 2));
      d.stroke(line({{12, 16}, {12, 20}}));
      d.stroke(line({{8, 20}, {16, 20}}));
      break;
    case NavIcon::cartPlus:
      d.stroke(line({{2.5, 4}, {5, 4}, {7.5, 15}, {18, 15}, {20.5, 7}, {6, 7}}));
      d.solid(circle(9, 19, 1.6));
      d.solid(circle(17, 19, 1.6));
      d.stroke(line({{13, 8.5}, {13, 13}}), 1.5);
      d.stroke(line({{10.8, 10.8}, {15.2, 10.8}}), 1.5);
      break;
    case NavIcon::documentSearch:
      d.stroke(line({{11, 21}, {5, 21}, {5, 3}, {13, 3}, {18, 8}, {18, 11}}));
      d.stroke(circle(15, 16, 3));
      d.stroke(line({{17.2, 18.2}, {20, 21}}));
      break;
    case NavIcon::pauseCircle:
      d.stroke(circle(12, 12, 9));
      d.stroke(line({{10, 9}, {10, 15}}));
      d.stroke(line({{14, 9}, {14, 15}}));
      break;
    case NavIcon::plus:
      d.stroke(line({{12, 5}, {12, 19}}), 2.2);
      d.stroke(line({{5, 12}, {19, 12}}), 2.2);
      break;
    case NavIcon::chevronLeft:
      d.stroke(line({{15, 5}, {8, 12}, {15, 19}}), 2.2);
      break;
    case NavIcon::chevronRight:
      d.stroke(line({{9, 5}, {16, 12}, {9, 19}}), 2.2);
      break;
    case NavIcon::chevronUp:
      d.stroke(line({{5, 15}, {12, 8}, {19, 15}}), 2.2);
      break;
    case NavIcon::chevronDown:
      d.stroke(line({{5, 9}, {12, 16}, {19, 9}}), 2.2);
      break;
    case NavIcon::layers:
      d.solid(line({{12, 3}, {21, 8}, {12, 13}, {3, 8}, {12, 3}}));
      d.stroke(line({{3, 12}, {12, 17}, {21, 12}}), 2);
      d.stroke(line({{3, 16}, {12, 21}, {21, 16}}), 2);
      break;
    case NavIcon::pin: {
      QPainterPath path;
      path.moveTo(12, 22);
      path.cubicTo(7, 16, 4.5, 12.5, 4.5, 9.5);
      // Starts at 180 degrees, the point (4.5, 9.5) where the curve ended, and the negative sweep
      // runs clockwise over the top to (19.5, 9.5).
      path.arcTo(QRectF(4.5, 2, 15, 15), 180, -180);
      path.cubicTo(19.5, 12.5, 17, 16, 12, 22);
      d.solid(path);
      d.filled = true;
      // A 2.4 wide pen on a radius of 1.2 reaches the centre, so this cuts a full hole of radius
      // 2.4 rather than a ring.
      d.detail(circle(12, 9.5, 1.2), 2.4);
      break;
    }
    case NavIcon::padlock:
      d.solid(rounded(5, 10, 14, 11, 2));
      d.stroke(line({{8, 10}, {8, 7}, {10, 4}, {14, 4}, {16, 7}, {16, 10}}), 2.2);
      break;
    case NavIcon::logout:
      d.stroke(line({{14, 4}, {5, 4}, {5, 20}, {14, 20}}));
      d.stroke(line({{10, 12}, {21, 12}}));
      d.stroke(line({{17, 8}, {21, 12}, {17, 16}}));
      break;
    case NavIcon::richDocument:
      d.stroke(document());
      d.stroke(line({{9, 9}, {12, 9}}));
      d.stroke(line({{9, 13}, {16, 13}}));
      d.stroke(line({{9, 17}, {14, 17}}));
      break;
    case NavIcon::listSquare:
      d.body(rounded(4, 4, 16, 16, 3));
      for (double y : {9.0, 12.5, 16.0}) d.detail(line({{8, y}, {16, y}}), 1.5);
      break;
    case NavIcon::personPlus:
      d.stroke(circle(9.5, 8, 3.8));
      d.stroke(line({{3, 20}, {3, 18}, {6, 14.5}, {13, 14.5}, {16, 18}, {16, 20}}));
      d.stroke(line({{19, 7}, {19, 13}}));
      d.stroke(line({{16, 10}, {22, 10}}));
      break;
  }
}

}  // namespace

namespace NavIcons {

QPixmap pixmap(NavIcon icon, bool filled, const QColor& color, int size) {
  // The ratio can only be asked of an existing application object; without one it falls back to 1.
  const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
  // Keeps the drawing in logical units: size 22 at a ratio of 2 gives 44 × 44 device pixels, still
  // addressed as 22 × 22.
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is converted.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The image's ratio is already applied by the painter, so only the logical size counts here:
    // 22 / 24 is about 0.92 per unit.
    p.scale(size / 24.0, size / 24.0);
    Pen pen{p, filled, color};
    draw(pen, icon);
  }
  return QPixmap::fromImage(image);
}

QIcon icon(NavIcon icon, bool filled, const QColor& color, int size) {
  return QIcon(pixmap(icon, filled, color, size));
}

}  // namespace NavIcons

NavIconView::NavIconView(NavIcon icon, bool filled, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_filled(filled), m_color(color) {
  setFixedSize(size, size);
  // Lets clicks pass to the widget underneath, such as the menu row.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NavIconView::set(NavIcon icon, bool filled, const QColor& color) {
  // Skips the repaint, and with it a fresh rendering of the pixmap, when nothing changed.
  if (icon == m_icon && filled == m_filled && color == m_color) return;
  m_icon = icon;
  m_filled = filled;
  m_color = color;
  update();
}

void NavIconView::setRotation(double degrees) {
  // Replaces the previous angle; it does not add to it.
  m_rotation = degrees;
  update();
}

void NavIconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (m_rotation != 0) {
    // Moves the origin to the centre, turns, and moves back, so the picture spins in place instead
    // of around its top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_rotation);
    p.translate(-width() / 2.0, -height() / 2.0);
  }
  p.drawPixmap(0, 0, NavIcons::pixmap(m_icon, m_filled, m_color, width()));
}
