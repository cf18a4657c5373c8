#pragma once

// The modal "Generating PDF..." card a page shows while a document is laid out.
// Neither a click outside nor Escape closes it; dismiss() does, whether it comes
// before or after the card is on screen, and calling it twice (or before show)
// is harmless.

#include <QPointer>
#include <QWidget>

class LoadingDialog {
 public:
  void show(QWidget* context);
  void dismiss();
  [[nodiscard]] bool isShowing() const { return m_showing; }
  // The card while it is open, else none.
  [[nodiscard]] QWidget* content() const { return m_content.data(); }

 private:
  bool m_showing = false;
  QPointer<QWidget> m_content;
};
