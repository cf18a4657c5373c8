#pragma once

// The small line icons the shared components draw (no icon font ships on the
// desktop): each is painted with QPainter in one colour into a square box.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QWidget>

class QIcon;
class QPainter;
class QRect;
class QRectF;

namespace LineIcons {
void paint(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color);
// The same icon copied from a small pixmap cache, for delegates that paint the
// same icons in every row (stroking antialiased paths each time costs more
// than the rest of a row). Painted directly under a transform that is not a
// whole-pixel move, where a copy would not land on the same pixels.
void paintCached(QPainter& painter, LineIcon icon, const QRect& box, const QColor& color);
QIcon icon(LineIcon icon, const QColor& color, int size);
}  // namespace LineIcons

// One icon as a widget of a fixed square size.
class IconView : public QWidget {
 public:
  IconView(LineIcon icon, const QColor& color, int size, QWidget* parent = nullptr);
  void setColor(const QColor& color);
  void setIcon(LineIcon icon);
  [[nodiscard]] LineIcon icon() const { return m_icon; }
  [[nodiscard]] const QColor& color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LineIcon m_icon;
  QColor m_color;
};
