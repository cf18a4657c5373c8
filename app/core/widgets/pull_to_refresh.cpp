/*
 * Recognises a pull at the top of a scrolling area and calls the given callback. The event filter
 * on the viewport and on the watched widgets adds up wheel turns and measures left-button drags,
 * while touch pulls are collected from the scroller's events and judged when it comes to rest.
 * Events go on to their widget, except the release that completes a drag.
 */
#include "core/widgets/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScroller>
#include <QWheelEvent>

#include <algorithm>

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull, QObject* parent)
    : QObject(parent), m_area(area), m_onPull(std::move(onPull)) {
  area->viewport()->installEventFilter(this);
}

void PullToRefresh::watch(QWidget* alwaysAtTop) { alwaysAtTop->installEventFilter(this); }

void PullToRefresh::enableTouch() {
  QWidget* viewport = m_area->viewport();
  QScroller::grabGesture(viewport, QScroller::TouchGesture);
  QScroller* scroller = QScroller::scroller(viewport);
  QScrollerProperties properties = scroller->scrollerProperties();
  // Vertical overshoot is on even when the content fits the area; without it a short list could
  // not be pulled past its edge and m_touchPull would stay 0.
  properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOn);
  properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
  scroller->setScrollerProperties(properties);
  // The gesture runs from the finger down until the area comes to rest (the
  // scroller moves the content on its own ticks, so the pull past the top may
  // show only after the finger is up).
  connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
    if (state == QScroller::Pressed) {
      m_touchPull = 0;
    } else if (state == QScroller::Inactive) {
      const bool pulled = m_touchPull >= kTouchPull;
      // Cleared before the callback, so the next gesture starts from zero whatever the callback
      // does.
      m_touchPull = 0;
      if (pulled) m_onPull();
    }
  });
}

bool PullToRefresh::atTop(QObject* watched) const {
  // Any watched widget other than the viewport counts as being at the top, wherever the area is
  // scrolled.
  if (watched != m_area->viewport()) return true;
  return m_area->verticalScrollBar()->value() <= m_area->verticalScrollBar()->minimum();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Scroll: {
      // The scroller's move: past the top the overshoot is negative.
      if (watched != m_area->viewport()) break;
      const auto* scroll = static_cast<QScrollEvent*>(event);
      // Only moves made by a running gesture count. An overshoot of -45 is kept as 45, enough for
      // kTouchPull, and the maximum holds it while the content springs back.
      if (QScroller::scroller(m_area->viewport())->state() != QScroller::Inactive && scroll->contentPos().y() <= 0) {
        m_touchPull = std::max(m_touchPull, -scroll->overshootDistance().y());
      }
      break;
    }
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (atTop(watched) && delta > 0) {
        // A usual wheel notch is 120 units, so two notches up reach 240. A turn down, a sideways
        // turn or one away from the top starts the sum again.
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
      // A drag counts only if it began at the top; one begun further down is ignored even if the
      // area reaches the top before the release.
      m_dragging = mouse->button() == Qt::LeftButton && atTop(watched);
      m_dragStartY = mouse->position().y();
      break;
    }
    case QEvent::MouseButtonRelease:
      if (m_dragging) {
        m_dragging = false;
        // Pressed at 100 and let go at 190 is just enough. Only the two end points matter, not the
        // way between them.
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
