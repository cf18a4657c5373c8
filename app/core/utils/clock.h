#pragma once

// The time that time-driven behaviour follows: idle periods, delays before an
// offer, how long something waits. The app runs on the steady clock
// (Clock::steady(), what clockProvider gives); a test binds a clock of its own
// through the provider (or hands it to a constructor) and moves time itself
// instead of waiting for it.
//
// Timers and sleeps of a clock run on the thread that made them, from its event
// loop (the steady clock) or from whatever moves the time (a test's clock).

#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

// A one-shot timer of a clock: calls its action once, when its time is up.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  // Starts the period again: the action runs `after` from now (at once for 0).
  virtual void start(std::chrono::milliseconds after) = 0;
  virtual void stop() = 0;
  [[nodiscard]] virtual bool isActive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds from a fixed point; never goes back.
  [[nodiscard]] virtual qint64 nowMs() const = 0;
  // A stopped timer that runs `action` each time a period it was started for ends.
  [[nodiscard]] virtual std::unique_ptr<ClockTimer> timer(std::function<void()> action) = 0;

  // Resumes the awaiting coroutine once `duration` has passed on this clock.
  [[nodiscard]] QCoro::Task<> sleep(std::chrono::milliseconds duration);

  // The machine's steady clock with Qt's timers.
  static std::shared_ptr<Clock> steady();
};
