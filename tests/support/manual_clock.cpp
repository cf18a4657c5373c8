/*
 * Simulates time for timers without waiting. Each timer enters itself in its clock's list of raw
 * pointers and leaves it when destroyed; starting one only notes a due time. advance() then steps
 * from one due time to the next and runs the actions on the caller's thread.
 */
#include "support/manual_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

class ManualClock::Timer final : public ClockTimer {
 public:
  Timer(ManualClock* clock, std::function<void()> action)
      : m_clock(clock), m_alive(clock->m_alive), m_action(std::move(action)) {
    clock->m_timers.push_back(this);
  }
  // The shared flag outlives the clock, so a timer destroyed after it leaves the dead list alone.
  ~Timer() override {
    if (*m_alive) std::erase(m_clock->m_timers, this);
  }
  void start(std::chrono::milliseconds after) override {
    m_dueMs = m_clock->m_now + after.count();
    m_active = true;
  }
  void stop() override { m_active = false; }
  [[nodiscard]] bool isActive() const override { return m_active; }

  ManualClock* m_clock;
  std::shared_ptr<bool> m_alive;
  std::function<void()> m_action;
  qint64 m_dueMs = 0;
  bool m_active = false;
};

ManualClock::ManualClock() : m_alive(std::make_shared<bool>(true)) {}

ManualClock::~ManualClock() { *m_alive = false; }

std::unique_ptr<ClockTimer> ManualClock::timer(std::function<void()> action) {
  return std::make_unique<Timer>(this, std::move(action));
}

void ManualClock::advance(std::chrono::milliseconds by) {
  const qint64 until = m_now + by.count();
  while (true) {
    // The earliest timer due by `until`; a timer an action starts or stops is
    // seen on the next turn.
    Timer* next = nullptr;
    for (Timer* t : m_timers) {
      // With equal due times the strict comparison keeps the timer created first.
      if (t->m_active && t->m_dueMs <= until && (!next || t->m_dueMs < next->m_dueMs)) next = t;
    }
    if (!next) break;
    m_now = std::max(m_now, next->m_dueMs);
    // Cleared before the action runs, so the action can start the timer again: from 0,
    // advance(100ms) runs a 40 ms timer that restarts itself at 40 and 80, then leaves the clock
    // at 100.
    next->m_active = false;
    // The action may delete its own timer: it runs on a copy.
    const std::function<void()> action = next->m_action;
    action();
    QCoreApplication::processEvents();
  }
  m_now = until;
}

int ManualClock::runningTimers() const {
  return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [](const Timer* t) { return t->m_active; }));
}

qint64 ManualClock::nextDueMs() const {
  qint64 due = std::numeric_limits<qint64>::max();
  for (const Timer* t : m_timers) {
    if (t->m_active) due = std::min(due, t->m_dueMs);
  }
  return due == std::numeric_limits<qint64>::max() ? -1 : due;
}
