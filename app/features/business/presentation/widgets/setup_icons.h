#pragma once

// The line icons of the business setup pages, painted in one colour into a
// square box (the shared set has no pin, lock, photo or upload marks).

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;

enum class SetupIcon {
  building,
  house,
  locationPin,
  document,
  colorFilter,  // three overlapping circles
  arrowLeft,
  arrowRight,
  floppyDisk,
  checkCircle,
  check,
  pencil,
  padlock,
  photo,
  signature,
  refresh,
  cloudUpload,
  hourglass,
  shieldSlash,
};

namespace SetupIcons {
void paint(QPainter& painter, SetupIcon icon, const QRectF& box, const QColor& color);
}  // namespace SetupIcons

// One icon as a widget of a fixed square size.
class SetupIconView : public QWidget {
 public:
  SetupIconView(SetupIcon icon, const QColor& color, int size, QWidget* parent = nullptr);
  void setIcon(SetupIcon icon, const QColor& color);
  [[nodiscard]] SetupIcon icon() const { return m_icon; }
  [[nodiscard]] const QColor& color() const { return m_color; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SetupIcon m_icon;
  QColor m_color;
};
