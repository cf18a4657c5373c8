#pragma once

// A row that is one button: the widgets laid out in it draw, the row takes the
// pointer and the keys (a click, Space or Return) and reads as a button named
// by its accessible name. The owner adds the row's widgets, then calls
// finishRow().

#include <QAbstractButton>

class TapRow : public QAbstractButton {
 public:
  explicit TapRow(const QString& objectName, QWidget* parent = nullptr);
  // The row's widgets let the pointer through to the row.
  void finishRow();
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override {}
  void keyPressEvent(QKeyEvent* event) override;
};
