/*
 * Paints rounded frames, reusing finished pixmaps where the result would match drawing afresh.
 * paint looks for a pixmap of the same size and look and, if there is none, has paintDirect draw
 * one; where a pixmap would not fit the painter's state, paintDirect draws straight onto the
 * target. The cache is shared by all callers and has no lock, so painting belongs on the GUI
 * thread.
 */
#include "core/widgets/rounded_frame.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <cmath>

namespace RoundedFrame {

namespace {

// Holds what decides the pixels but not the position, so equal rows share one pixmap. A new look
// property that changes the drawing has to be added here, or differing frames would be taken for
// the same.
struct Key {
  int width;
  int height;
  qreal dpr;
  QRgb fill;
  QRgb border;
  qreal borderWidth;
  qreal radius;
  qreal inset;
  bool antialiased;
  bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0) {
  return qHashMulti(seed, k.width, k.height, k.dpr, k.fill, k.border, k.borderWidth, k.radius, k.inset, k.antialiased);
}

// The tolerance absorbs rounding errors from multiplying by a fractional pixel ratio.
bool isWhole(qreal v) { return std::abs(v - std::round(v)) < 1e-9; }

// Rows come in a handful of looks (plain, hovered, focused; light, dark) and
// one or two sizes; a bound keeps a resized window's old sizes from piling up.
constexpr int kMaxEntries = 48;

QHash<Key, QPixmap>& cache() {
  static QHash<Key, QPixmap> pixmaps;
  return pixmaps;
}

}  // namespace

void paintDirect(QPainter& p, const QRect& bounds, const Look& look) {
  p.save();
  if (look.border.isValid()) {
    p.setPen(QPen(look.border, look.borderWidth));
  } else {
    p.setPen(Qt::NoPen);
  }
  p.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
  p.drawRoundedRect(QRectF(bounds).adjusted(look.inset, look.inset, -look.inset, -look.inset), look.radius,
                    look.radius);
  p.restore();
}

void paint(QPainter& p, const QRect& bounds, const Look& look) {
  const QPaintDevice* device = p.device();
  const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
  const QTransform& t = p.worldTransform();
  // The margin holds the outline's outer half and its antialiased fringe.
  const int margin = look.border.isValid() ? int(std::ceil(look.borderWidth / 2)) + 1 : 1;
  // A 1 px outline gives a margin of 2, so a 100 by 40 frame needs an area of 104 by 44.
  const QRect area = bounds.adjusted(-margin, -margin, margin, margin);
  // A pixmap stays sharp only when it lands on whole device pixels without scaling or rotation. At
  // a ratio of 1.5 a left edge of 4 lands on 6, but 3 lands on 4.5 and is drawn directly.
  const bool wholePixels = t.type() <= QTransform::TxTranslate && isWhole(t.dx() * dpr) && isWhole(t.dy() * dpr) &&
                           isWhole(area.left() * dpr) && isWhole(area.top() * dpr);
  // At lower opacity or in another mode, a pixmap would blend fill and outline as one picture
  // instead of one after the other.
  if (!wholePixels || area.isEmpty() || p.opacity() < 1.0 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver) {
    paintDirect(p, bounds, look);
    return;
  }
  const Key key{area.width(),
                area.height(),
                dpr,
                look.fill.isValid() ? look.fill.rgba() : 0u,
                look.border.isValid() ? look.border.rgba() : 0u,
                look.border.isValid() ? look.borderWidth : 0.0,
                look.radius,
                look.inset,
                p.testRenderHint(QPainter::Antialiasing)};
  QHash<Key, QPixmap>& pixmaps = cache();
  auto it = pixmaps.constFind(key);
  if (it == pixmaps.constEnd()) {
    QPixmap pixmap(QSize(int(std::lround(area.width() * dpr)), int(std::lround(area.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
      QPainter q(&pixmap);
      q.setRenderHint(QPainter::Antialiasing, key.antialiased);
      // Shifted by the margin, so the outline's outer half falls inside the pixmap.
      paintDirect(q, QRect(QPoint(margin, margin), bounds.size()), look);
    }
    // Emptied before the insert, as clearing afterwards would invalidate the iterator used below.
    // The cache thus never holds more than 48 pixmaps.
    if (pixmaps.size() >= kMaxEntries) pixmaps.clear();
    it = pixmaps.insert(key, pixmap);
  }
  p.drawPixmap(area.topLeft(), *it);
}

}  // namespace RoundedFrame
