#pragma once

// A clock the test moves: time stands still until advance(), which runs every
// timer that falls due meanwhile, in the order of its time, with the clock at
// that time. Bind it through clockProvider (or a constructor that takes a Clock)
// and a delay, an idle period or a debounce costs the test no waiting:
//
//   auto clock = std::make_shared<ManualClock>();
//   extraOverrides.push_back(clockProvider.overrideWithValue(clock));
//   ... ASSERT_TRUE(testui::waitUntil([&] { return clock->runningTimers() == 1; }));
//   clock->advance(1499ms);  // not yet
//   clock->advance(1ms);     // now

#include "core/utils/clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;

  [[nodiscard]] qint64 nowMs() const override { return m_now; }
  [[nodiscard]] std::unique_ptr<ClockTimer> timer(std::function<void()> action) override;

  // Moves time on by `by`, running each timer due on the way at its time, and
  // the Qt events each one posts after it.
  void advance(std::chrono::milliseconds by);
  // Timers started and not yet due.
  [[nodiscard]] int runningTimers() const;
  // When the next running timer is due, as nowMs() will read then; -1 with none.
  [[nodiscard]] qint64 nextDueMs() const;

 private:
  class Timer;
  friend class Timer;

  qint64 m_now = 0;
  std::vector<Timer*> m_timers;
  std::shared_ptr<bool> m_alive;
};
