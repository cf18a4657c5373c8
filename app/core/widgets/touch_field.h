#pragma once

// A form field that opens a picker (a click, Space or Return): the forms'
// filled box with its icon and the value, cut with an ellipsis when too long.
// Its text is the value; its accessible name says what the value is.

#include "core/widgets/line_icon.h"

#include <QAbstractButton>

class ElidedLabel;
class FieldBox;

class TouchField : public QAbstractButton {
 public:
  TouchField(LineIcon icon, const QString& name, bool dark, QWidget* parent = nullptr);
  void setValue(const QString& value);
  [[nodiscard]] QSize sizeHint() const override { return {160, 48}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return {80, 48}; }

 protected:
  void paintEvent(QPaintEvent*) override {}
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FieldBox* m_box = nullptr;
  ElidedLabel* m_value = nullptr;
};
