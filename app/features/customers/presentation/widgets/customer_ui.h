#pragma once

// Small pieces the customer screens share: a turning progress ring and the
// padlock of the access-denied views.

#include <QColor>
#include <QWidget>

class QTimer;

namespace CustomerUi {

// Green texts ("Fully Settled", a settled balance) in a shade that keeps 4.5:1
// on the theme's surfaces, where AppColors::kSuccess itself reads too faintly.
inline QColor successText(bool isDark) { return isDark ? QColor(0x34, 0xD3, 0x99) : QColor(0x04, 0x78, 0x57); }

// A ring whose brand-coloured arc turns while the widget shows; exposed to
// assistive technology as a progress bar named "Loading".
class Spinner : public QWidget {
 public:
  explicit Spinner(int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer* m_timer;
  int m_angle = 0;
};

// A closed padlock in the colour.
class Padlock : public QWidget {
 public:
  Padlock(const QColor& color, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
};

}  // namespace CustomerUi
