#include "core/widgets/card.h"

#include "core/widgets/panel_parts.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>

#include <cmath>

Card::Card(bool isDark, const Look& look, QWidget* parent)
    : QFrame(parent),
      m_fill(PanelParts::surface(isDark)),
      m_border(look.border.isValid() ? look.border : PanelParts::neutralBorder(isDark)),
      // Whole pixels, as a style sheet's border was drawn.
      m_borderWidth(static_cast<double>(std::lround(look.borderWidth))),
      m_radius(look.radius) {
  setObjectName(look.objectName);
  // The frame's own width keeps the contents inside the border through every
  // style change; the frame itself is painted here, never by the style.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(static_cast<int>(m_borderWidth));
}

Card::Card(bool isDark, const QString& objectName, QWidget* parent)
    : Card(isDark, Look{.objectName = objectName}, parent) {}

Card* Card::location(bool isDark, QWidget* parent, const QColor& border, double borderWidth, int radius) {
  return new Card(isDark, Look{border, borderWidth, radius, QStringLiteral("locationCard")}, parent);
}

QString Card::styleSheet(bool isDark, const Look& look) {
  const QColor edge = look.border.isValid() ? look.border : PanelParts::neutralBorder(isDark);
  return QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
      .arg(look.objectName, PanelParts::surface(isDark).name())
      .arg(look.borderWidth)
      .arg(edge.name())
      .arg(look.radius);
}

void Card::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The outline's stroke lies inside the bounds, its outer edge on the radius.
  const double half = m_borderWidth / 2;
  RoundedFrame::paint(p, rect(),
                      RoundedFrame::Look{m_fill, m_borderWidth > 0 ? m_border : QColor(), m_borderWidth,
                                         std::max(0.0, m_radius - half), half});
}
