/*
 * Restarts a timer on user input and starts a coroutine when it runs out. The filter sits on the
 * application object, so it sees the events of all widgets and sorts them by type and target.
 * After an expiry the timer stays stopped until restart() is called again.
 */
#include "shell/widgets/idle_watcher.h"

#include "core/providers/detached_task.h"
#include "core/utils/clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

IdleWatcher::IdleWatcher(QWidget* view, std::chrono::milliseconds idleTime, const std::shared_ptr<Clock>& clock,
                         QObject* parent)
    : QObject(parent), m_view(view), m_idleTime(idleTime), m_timer(clock->timer([this] { onIdle(); })) {
  QCoreApplication::instance()->installEventFilter(this);
  // A view already on screen may send no further Show event, so its first period starts here.
  if (m_view && m_view->isVisible()) restart();
}

IdleWatcher::~IdleWatcher() {
  m_timer->stop();
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool IdleWatcher::isTiming() const { return m_timer->isActive(); }

void IdleWatcher::restart() {
  m_started = true;
  m_timer->start(m_idleTime);
}

bool IdleWatcher::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      if (!m_started && watched == m_view) restart();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // A key press used as a shortcut may never arrive as KeyPress, but it is announced by this
    // event.
    case QEvent::ShortcutOverride:
      restart();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TouchBegin: {
      // Pointer events also pass through window objects that are not widgets; the cast gives null
      // for them and they are skipped.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && m_view && (widget == m_view || m_view->isAncestorOf(widget))) restart();
      break;
    }
    default:
      break;
  }
  return false;
}

void IdleWatcher::onIdle() {
  ++m_expiries;
  if (m_busy || !m_view || !m_view->isVisible() || !m_action) return;
  m_busy = true;
  runDetached(runAction(QPointer<IdleWatcher>(this), m_action), "[IdleWatcher] idle action");
}

// It is static and takes its arguments by value because the watcher may be destroyed while the
// action is suspended. The copied action keeps its captures alive, and the QPointer tells whether
// m_busy still exists. Both exits clear the flag; otherwise one failed run would block later ones.
QCoro::Task<> IdleWatcher::runAction(QPointer<IdleWatcher> self, IdleAction action) {
  try {
    co_await action();
  } catch (...) {
    if (self) self->m_busy = false;
    throw;
  }
  if (self) self->m_busy = false;
}
