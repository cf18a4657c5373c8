#pragma once

// The pictures of the navigation views, drawn with QPainter on a 24-unit grid in
// one colour. Most come in an outline form and a filled form (the filled one
// marks the selected entry).

#include <QColor>
#include <QIcon>
#include <QWidget>

enum class NavIcon {
  grid,
  documentLines,
  documentBlank,
  barChart,
  archive,
  shieldLock,
  documentChart,
  dollar,
  stack,
  wrench,
  trayDown,
  calendar,
  shield,
  building,
  swapArrows,
  persons,
  house,
  personCheck,
  trash,
  gear,
  desktop,
  cartPlus,
  documentSearch,
  pauseCircle,
  plus,
  chevronLeft,
  chevronRight,
  chevronUp,
  chevronDown,
  layers,
  pin,
  padlock,
  logout,
  calendarPlus,
  richDocument,
  personPlus,
  listSquare,
};

namespace NavIcons {
// The icon drawn into a square of `size` pixels (for the device pixel ratio of
// the screen).
QPixmap pixmap(NavIcon icon, bool filled, const QColor& color, int size);
QIcon icon(NavIcon icon, bool filled, const QColor& color, int size);
}  // namespace NavIcons

// One icon as a widget of a fixed square size; the pictured icon is its name for
// tests and assistive technology ("grid", "grid filled").
class NavIconView : public QWidget {
 public:
  NavIconView(NavIcon icon, bool filled, const QColor& color, int size, QWidget* parent = nullptr);
  void set(NavIcon icon, bool filled, const QColor& color);
  [[nodiscard]] NavIcon icon() const { return m_icon; }
  [[nodiscard]] bool filled() const { return m_filled; }
  [[nodiscard]] QColor color() const { return m_color; }
  // A quarter turn clockwise per 90 (the section chevron).
  void setRotation(double degrees);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NavIcon m_icon;
  bool m_filled;
  QColor m_color;
  double m_rotation = 0;
};
