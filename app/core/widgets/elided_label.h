#pragma once

// A one-line label whose text is cut with an ellipsis at the width it is given.
// text() stays whole (what assistive technology reads and tests find); only the
// drawing is cut. It asks for no width of its own, so a row can narrow it.

#include <QLabel>

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

  // The text as drawn at the present width.
  [[nodiscard]] QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
