#pragma once

// A scroll area as tall as its content, up to what its place gives it: a dialog
// or sheet whose body fits shows all of it, and scrolls only when the window is
// too low. Frameless, its content as wide as it is, scrolling up and down only.

#include <QScrollArea>

class FittingScroll : public QScrollArea {
 public:
  explicit FittingScroll(QWidget* parent = nullptr);

  // Scrolls the content, the page's own background showing through both.
  void setContent(QWidget* content);

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  // A change of the content's layout is a change of this area's size hint.
  bool eventFilter(QObject* watched, QEvent* event) override;
};
