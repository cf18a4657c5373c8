#pragma once

// The small line icons the shared components draw (no icon font ships on the
// desktop): each is painted with QPainter in one colour into a square box.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QWidget>

class QIcon;
class QPainter;
class QRectF;

namespace LineIcons {
void paint(QPainter& painter, LineIcon icon, const QRectF& box, const QColor& color);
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
