#include "core/widgets/card.h"

#include "core/widgets/panel_parts.h"

Card::Card(bool isDark, const Look& look, QWidget* parent) : QFrame(parent) {
  setObjectName(look.objectName);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(styleSheet(isDark, look));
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
