#include "features/pos/presentation/utils/pos_key_dispatcher.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

namespace {

// Dispatchers by scope, so a handler finds the one of its screen.
std::vector<PosKeyDispatcher*>& registry() {
  static std::vector<PosKeyDispatcher*> all;
  return all;
}

}  // namespace

PosKeyDispatcher::PosKeyDispatcher(QWidget* scope) : QObject(scope), m_scope(scope) {
  registry().push_back(this);
  QCoreApplication::instance()->installEventFilter(this);
}

PosKeyDispatcher::~PosKeyDispatcher() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  std::erase(registry(), this);
}

int PosKeyDispatcher::addHandler(int order, Handler handler) {
  const int id = ++m_nextId;
  m_handlers.emplace(order, std::make_pair(id, std::move(handler)));
  return id;
}

void PosKeyDispatcher::removeHandler(int id) {
  for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
    if (it->second.first == id) {
      m_handlers.erase(it);
      return;
    }
  }
}

PosKeyDispatcher* PosKeyDispatcher::of(const QWidget* widget) {
  PosKeyDispatcher* best = nullptr;
  int bestDepth = -1;
  for (PosKeyDispatcher* d : registry()) {
    int depth = 0;
    for (const QWidget* w = widget; w; w = w->parentWidget(), ++depth) {
      if (w == d->m_scope) {
        if (best == nullptr || depth < bestDepth) {
          best = d;
          bestDepth = depth;
        }
        break;
      }
    }
  }
  return best;
}

bool PosKeyDispatcher::inScope(const QWidget* widget) const {
  if (!m_scope) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == m_scope) return true;
  }
  return false;
}

bool PosKeyDispatcher::seenBefore(const QKeyEvent* event, QWidget* receiver) {
  // Qt passes an ignored press to the parent of its receiver with the same event
  // object. A new press may reuse the address, but it starts at the focused
  // widget again, never at a parent of the last receiver.
  const bool passedUp =
      event == m_lastEvent && m_lastReceiver && receiver != m_lastReceiver && receiver->isAncestorOf(m_lastReceiver);
  m_lastEvent = event;
  m_lastReceiver = receiver;
  return passedUp;
}

bool PosKeyDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (!inScope(receiver)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (seenBefore(key, receiver)) return m_lastConsumed;
  m_lastConsumed = !key->isAutoRepeat() && dispatch(*key);
  return m_lastConsumed;
}

bool PosKeyDispatcher::dispatch(const QKeyEvent& event) {
  // Handlers may add or remove handlers while they run: walk a copy.
  std::vector<Handler> handlers;
  handlers.reserve(m_handlers.size());
  for (const auto& [order, entry] : m_handlers) handlers.push_back(entry.second);
  bool consumed = false;
  for (const Handler& handler : handlers) consumed = handler(event) || consumed;
  return consumed;
}
