#pragma once

// A panel that acts as one button: a click on it, or Return or Space while it
// holds the keys (it takes them by Tab), runs its action. Assistive technology
// reads its accessible name.

#include <QFrame>

#include <functional>

class TapFrame : public QFrame {
 public:
  explicit TapFrame(std::function<void()> onTap, QWidget* parent = nullptr);

  // A rounded card on the page's surface with the neutral border, named
  // `objectName` for its style sheet.
  static TapFrame* card(const QString& objectName, bool isDark, std::function<void()> onTap, QWidget* parent);

  void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> m_onTap;
};
