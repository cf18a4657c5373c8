/*
 * Remembers whether the owner's window is compact and calls back when that answer flips. The
 * constructor takes the first answer silently; attach() moves the resize filter to the current
 * window and rechecks, so it may run the callback before returning.
 */
#include "features/pos/presentation/widgets/checkout_screen/compact_height_watch.h"

#include "core/utils/responsive_utils.h"

#include <QEvent>
#include <QWidget>

CompactHeightWatch::CompactHeightWatch(QWidget* owner, std::function<void(bool compact)> changed)
    : QObject(owner), m_owner(owner), m_changed(std::move(changed)) {
  m_compact = ResponsiveUtils::isCompactHeight(owner);
}

bool CompactHeightWatch::attach() {
  QWidget* window = m_owner->window();
  if (window != m_window) {
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    // An unplaced owner is its own window and gets no filter; a later attach() finds the real one.
    if (window != m_owner) window->installEventFilter(this);
  }
  recheck();
  return m_compact;
}

void CompactHeightWatch::recheck() {
  const bool compact = ResponsiveUtils::isCompactHeight(m_owner);
  if (compact == m_compact) return;
  m_compact = compact;
  m_changed(compact);
}

bool CompactHeightWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && event->type() == QEvent::Resize) recheck();
  return QObject::eventFilter(watched, event);
}
