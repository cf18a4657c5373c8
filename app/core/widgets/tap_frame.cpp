/*
 * A frame that runs one stored action on a left-button release inside its bounds or on Return,
 * Enter or Space, with a factory that dresses it as a card.
 */
#include "core/widgets/tap_frame.h"

#include "core/widgets/card.h"

#include <QKeyEvent>
#include <QMouseEvent>

TapFrame::TapFrame(std::function<void()> onTap, QWidget* parent) : QFrame(parent), m_onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  // Reached with the Tab key only; a click does not move the focus here.
  setFocusPolicy(Qt::TabFocus);
}

TapFrame* TapFrame::card(const QString& objectName, bool isDark, std::function<void()> onTap, QWidget* parent) {
  auto* card = new TapFrame(std::move(onTap));
  card->setParent(parent);
  card->setObjectName(objectName);
  card->setAttribute(Qt::WA_StyledBackground);
  card->setStyleSheet(Card::styleSheet(isDark, Card::Look{.objectName = objectName}));
  return card;
}

void TapFrame::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the frame cancels the tap.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void TapFrame::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Auto-repeat is left out, so holding the key down runs the action once.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat() && m_onTap) {
    m_onTap();
    return;
  }
  QFrame::keyPressEvent(event);
}
