#pragma once

// The small line icons the shared components draw (no icon font ships on the
// desktop): each is painted with QPainter in one colour into a square box.

#include <QColor>
#include <QWidget>

class QIcon;
class QPainter;
class QRectF;

enum class LineIcon {
  warning,  // filled triangle with an exclamation mark
  check,
  close,  // a cross
  chevronDown,
  chevronUp,
  chevronLeft,
  chevronRight,
  calendar,
  building,
  search,
  gear,
  document,
  listBullet,
  listNumber,
  square,
  indent,
  layers,
  qrScanner,
  star,
  person,
  cameraOff,
  cube,
  archive,
  bell,
  menu,  // three horizontal lines
  wifi,
  wifiOff,  // struck through
  clock,
  clearCircle,  // a white cross in a filled circle
  dollarCircle,
  creditCard,
  swapArrows,  // two opposite arrows
  questionCircle,
  trash,  // filled
  plus,
  refresh,  // a circular arrow
  wrench,
  desktop,  // a monitor on its stand
  barChart,
  ellipsis,  // three dots in a row
  personPlus,
  house,
  plusSquare,
  share,       // three joined nodes
  chatBubble,  // a speech bubble
  mail,        // an envelope
  phone,       // a handset
  mapPin,      // a location pin
  pencil,      // a pencil on a rectangle
  ellipsisVertical,
  history,   // a clock with an anticlockwise arrow
  sidebar,   // a frame with a column at its left
  grid,      // four squares
  keyboard,  // a keyboard with its keys
  pause,     // two bars
  // Drawn with a two-unit pen on the 24-unit grid, as the business profile's pages show them.
  colorFilter,  // three overlapping circles
  arrowLeft,
  arrowRight,
  floppyDisk,
  checkCircle,
  padlock,
  photo,
  signature,
  cloudUpload,
  hourglass,
  shieldSlash,
};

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
