#pragma once

// An on/off switch: a rounded track with a white knob, the brand colour when on,
// in the theme's shade (light or dark) when off. A checkable button, so Space
// (and Enter) toggles it and assistive technology reads it with its state.

#include <QAbstractButton>

class AppSwitch : public QAbstractButton {
 public:
  explicit AppSwitch(QWidget* parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override { return {44, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
