#include "core/widgets/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull, QObject* parent)
    : QObject(parent), m_area(area), m_onPull(std::move(onPull)) {
  area->viewport()->installEventFilter(this);
}

void PullToRefresh::watch(QWidget* alwaysAtTop) { alwaysAtTop->installEventFilter(this); }

bool PullToRefresh::atTop(QObject* watched) const {
  if (watched != m_area->viewport()) return true;
  return m_area->verticalScrollBar()->value() <= m_area->verticalScrollBar()->minimum();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (atTop(watched) && delta > 0) {
        m_wheel += delta;
        if (m_wheel >= kWheelPull) {
          m_wheel = 0;
          m_onPull();
        }
      } else {
        m_wheel = 0;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      m_dragging = mouse->button() == Qt::LeftButton && atTop(watched);
      m_dragStartY = mouse->position().y();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (m_dragging) {
        m_dragging = false;
        if (static_cast<QMouseEvent*>(event)->position().y() - m_dragStartY >= kDragPull) {
          m_onPull();
          return true;
        }
      }
      break;
    default:
      break;
  }
  return false;
}
