#pragma once

// The drawing of the device list's empty state, in a 40 × 28 area and one
// colour: the outline of a device housing (a rectangle over the lower half,
// topped by a part that narrows towards the top edge like a tray, all corners
// rounded), a line where the two meet, and two small status lights.

#include <QColor>
#include <QPainterPath>
#include <QWidget>

class QPainter;

class DeviceEmptyIconPainter {
 public:
  explicit DeviceEmptyIconPainter(QColor color) : m_color(std::move(color)) {}

  static constexpr int kWidth = 40;
  static constexpr int kHeight = 28;

  // The housing's outline in the 40 × 28 area.
  [[nodiscard]] static QPainterPath housing();
  void paint(QPainter& painter, const QRectF& area) const;
  [[nodiscard]] const QColor& color() const { return m_color; }

 private:
  QColor m_color;
};

// The drawing as a widget of its size.
class DeviceEmptyIcon : public QWidget {
 public:
  DeviceEmptyIcon(const QColor& color, QWidget* parent = nullptr);
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DeviceEmptyIconPainter m_painter;
};
