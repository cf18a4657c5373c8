#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

// Terms: notifier = a holder of one state value that tells its listeners of each
// new value.

// "Latest request wins": each guard taken with it (Listenable::guard(requests))
// supersedes the requests started before, so of overlapping loads only the newest
// applies its reply. Kept as a member of the holder that runs the requests.
class LatestRequest {
 public:
  LatestRequest() : m_latest(std::make_shared<int>(0)) {}
  LatestRequest(const LatestRequest&) = delete;
  LatestRequest& operator=(const LatestRequest&) = delete;

  // Supersedes every request started so far without starting a new one.
  void supersede() { ++*m_latest; }

 private:
  friend class Listenable;
  std::shared_ptr<int> m_latest;
};

// A running operation's hold on its holder, taken when the operation starts and
// checked after each suspension before the holder is touched again. It is lost
// when the holder was destroyed, when the holder dropped its operations (a reset)
// and, for a guard taken with a LatestRequest, when a newer request started: the
// operation's result then belongs to nobody and is dropped.
class OperationGuard {
 public:
  OperationGuard() = default;  // lost from the start

  [[nodiscard]] bool lost() const {
    const std::shared_ptr<const int> generation = m_generation.lock();
    if (!generation || *generation != m_startedAt) return true;
    if (!m_tracksRequest) return false;
    const std::shared_ptr<const int> latest = m_latest.lock();
    return !latest || *latest != m_request;
  }

 private:
  friend class Listenable;
  std::weak_ptr<const int> m_generation;
  int m_startedAt = 0;
  bool m_tracksRequest = false;
  std::weak_ptr<const int> m_latest;
  int m_request = 0;
};

// Something that tells its listeners when it changed. Listeners may add or remove
// listeners (themselves included) while being told.
class Listenable {
 public:
  using Listener = std::function<void()>;

  Listenable() : m_generation(std::make_shared<int>(0)) {}
  virtual ~Listenable() = default;
  Listenable(const Listenable&) = delete;
  Listenable& operator=(const Listenable&) = delete;

  int addListener(Listener listener) {
    m_listeners.emplace(++m_nextId, std::move(listener));
    return m_nextId;
  }
  void removeListener(int id) { m_listeners.erase(id); }
  [[nodiscard]] bool hasListeners() const { return !m_listeners.empty(); }

  // The hold of an operation that starts now (see OperationGuard).
  [[nodiscard]] OperationGuard guard() const {
    OperationGuard g;
    g.m_generation = m_generation;
    g.m_startedAt = *m_generation;
    return g;
  }
  // The same for a request that supersedes the earlier ones of `requests`.
  [[nodiscard]] OperationGuard guard(LatestRequest& requests) const {
    OperationGuard g = guard();
    g.m_tracksRequest = true;
    g.m_latest = requests.m_latest;
    g.m_request = ++*requests.m_latest;
    return g;
  }

  // Expires only when this object is destroyed, whatever resets happen; new code
  // takes guard(), which a reset also loses.
  [[nodiscard]] std::weak_ptr<bool> aliveToken() const {
    static bool alive = true;
    return std::shared_ptr<bool>(m_generation, &alive);
  }

 protected:
  // Loses the guards of every operation running now (a reset): their replies
  // are dropped.
  void dropOperations() { ++*m_generation; }

  void notifyListeners() {
    // Walk by id so that listeners removed during the walk are skipped and
    // listeners added during it wait for the next change. A listener may end this
    // object's life (its provider discarded it): the walk stops there.
    const std::weak_ptr<bool> alive = aliveToken();
    const int last = m_nextId;
    auto it = m_listeners.begin();
    while (it != m_listeners.end() && it->first <= last) {
      const int id = it->first;
      Listener copy = it->second;
      copy();
      if (alive.expired()) return;
      it = m_listeners.upper_bound(id);
    }
  }

 private:
  std::map<int, Listener> m_listeners;
  int m_nextId = 0;
  std::shared_ptr<int> m_generation;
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
  // Lets go of the replaced value once the listeners have seen it (previousState()
  // reads the current one until the next replacement), so a large replaced value
  // is freed when its last other holder lets go instead of at the next change.
  void dropPrevious() { m_previous = m_state; }

 private:
  S m_state;
  S m_previous;
};
