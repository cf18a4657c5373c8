/*
 * Runs the steady clock on Qt: time is read from one elapsed timer, and each timer wraps a
 * single-shot QTimer. Clock::sleep works for every Clock, because its awaiter asks the clock it
 * was called on for a timer and resumes the coroutine from that timer's action.
 */
#include "core/utils/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class SteadyClockTimer final : public ClockTimer {
 public:
  explicit SteadyClockTimer(std::function<void()> action) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    // The connection belongs to m_timer as sender, so the stored action is released with the timer
    // and cannot run after it.
    QObject::connect(&m_timer, &QTimer::timeout, [action = std::move(action)] { action(); });
  }
  void start(std::chrono::milliseconds after) override { m_timer.start(after); }
  void stop() override { m_timer.stop(); }
  [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

class SteadyClock final : public Clock {
 public:
  SteadyClock() { m_started.start(); }
  [[nodiscard]] qint64 nowMs() const override { return m_started.elapsed(); }
  [[nodiscard]] std::unique_ptr<ClockTimer> timer(std::function<void()> action) override {
    return std::make_unique<SteadyClockTimer>(std::move(action));
  }

 private:
  QElapsedTimer m_started;
};

// Suspends until the clock's timer ends the period; the timer lives in the
// awaiting coroutine's frame, so a coroutine destroyed while it waits takes its
// timer with it.
class ClockSleep {
 public:
  ClockSleep(Clock& clock, std::chrono::milliseconds duration) : m_clock(clock), m_duration(duration) {}
  // A zero or negative duration continues without suspending, so no timer is made.
  [[nodiscard]] bool await_ready() const noexcept { return m_duration.count() <= 0; }
  void await_suspend(std::coroutine_handle<> waiting) {
    m_timer = m_clock.timer([waiting] { waiting.resume(); });
    m_timer->start(m_duration);
  }
  void await_resume() const noexcept {}

 private:
  Clock& m_clock;
  std::chrono::milliseconds m_duration;
  std::unique_ptr<ClockTimer> m_timer;
};

}  // namespace

// The awaiter keeps a reference to this clock, so the clock must outlive the sleep.
QCoro::Task<> Clock::sleep(std::chrono::milliseconds duration) { co_await ClockSleep(*this, duration); }

std::shared_ptr<Clock> Clock::steady() {
  // One shared instance gives all callers the same starting point, which keeps their nowMs()
  // values comparable.
  static const std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
  return clock;
}
