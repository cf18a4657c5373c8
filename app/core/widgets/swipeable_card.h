#pragma once

// A rounded card that is one tap target (a button to screen readers and the
// keyboard) and, when allowed, a delete swipe: dragged from its end towards its
// start it shows a red background with a trash icon; a completed swipe calls the
// delete action and the card slides back (the caller removes the record itself).
// With the keyboard focus, Enter taps and Delete stands for the swipe.

#include <QAbstractButton>
#include <QColor>
#include <QPen>

#include <functional>
#include <optional>

class QVariantAnimation;

class SwipeableCard : public QAbstractButton {
  Q_OBJECT

 public:
  // How far (a share of the width) a drag must go to count as a completed swipe.
  static constexpr double kDismissThreshold = 0.4;

  SwipeableCard(bool isDark, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap);
  // The swipe works only with an action and an identity for the row.
  void setSwipe(std::function<void()> onDelete, std::optional<QString> swipeKey);
  void setBorder(std::optional<QPen> border) {
    m_border = std::move(border);
    update();
  }

  [[nodiscard]] bool canSwipe() const { return m_onDelete && m_swipeKey.has_value(); }
  [[nodiscard]] std::optional<QString> swipeKey() const { return m_swipeKey; }
  // The content's current offset (negative while dragged towards the start).
  [[nodiscard]] int swipeOffset() const { return m_offset; }
  // The content widget the subclass fills.
  [[nodiscard]] QWidget* content() const { return m_content; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setOffset(int offset);
  void slideBack();

  bool m_isDark;
  std::function<void()> m_onTap;
  std::function<void()> m_onDelete;
  std::optional<QString> m_swipeKey;
  std::optional<QPen> m_border;
  QWidget* m_content;
  QVariantAnimation* m_slide;
  QPoint m_pressAt;
  bool m_dragging = false;
  int m_offset = 0;
};
