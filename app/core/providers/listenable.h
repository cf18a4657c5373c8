#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

// Something that tells its listeners when it changed. Listeners may add or remove
// listeners (themselves included) while being told.
class Listenable {
 public:
  using Listener = std::function<void()>;

  Listenable() : m_alive(std::make_shared<bool>(true)) {}
  virtual ~Listenable() = default;
  Listenable(const Listenable&) = delete;
  Listenable& operator=(const Listenable&) = delete;

  int addListener(Listener listener) {
    m_listeners.emplace(++m_nextId, std::move(listener));
    return m_nextId;
  }
  void removeListener(int id) { m_listeners.erase(id); }
  [[nodiscard]] bool hasListeners() const { return !m_listeners.empty(); }

  // Expires when this object is destroyed: a coroutine of the object checks it
  // after each suspension before touching the object again.
  [[nodiscard]] std::weak_ptr<bool> aliveToken() const { return m_alive; }

 protected:
  void notifyListeners() {
    // Walk by id so that listeners removed during the walk are skipped and
    // listeners added during it wait for the next change.
    const int last = m_nextId;
    auto it = m_listeners.begin();
    while (it != m_listeners.end() && it->first <= last) {
      const int id = it->first;
      Listener copy = it->second;
      copy();
      it = m_listeners.upper_bound(id);
    }
  }

 private:
  std::map<int, Listener> m_listeners;
  int m_nextId = 0;
  std::shared_ptr<bool> m_alive;
};

// Holds one immutable state value and replaces it as a whole; each replacement
// tells the listeners exactly once.
template <class S>
class StateNotifier : public Listenable {
 public:
  using State = S;

  explicit StateNotifier(S initial = S{}) : m_state(std::move(initial)), m_previous(m_state) {}

  [[nodiscard]] const S& state() const { return m_state; }
  // The value the last replacement replaced.
  [[nodiscard]] const S& previousState() const { return m_previous; }

 protected:
  void setState(S next) {
    m_previous = std::move(m_state);
    m_state = std::move(next);
    notifyListeners();
  }

 private:
  S m_state;
  S m_previous;
};
