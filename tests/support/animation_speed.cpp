/*
 * Replaces Qt's animation clock with a faster one, and steps back to real time while a
 * RealSpeedAnimations object lives. The driver and the holder count are shared by the whole
 * process. Between calls the driver is installed exactly when it exists and the count is zero.
 */
#include "support/animation_speed.h"

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QTimerEvent>

#include <cstdlib>
#include <memory>

namespace testui {

namespace {

// Reports the animations' clock as `factor` times the real one and advances them
// every 16 ms, as Qt's own driver does.
class FastAnimationDriver final : public QAnimationDriver {
 public:
  explicit FastAnimationDriver(qint64 factor) : m_factor(factor) {}

  // At factor 20 a 16 ms tick counts as 320 ms, so a 300 ms animation ends at about its first
  // tick.
  qint64 elapsed() const override { return QAnimationDriver::elapsed() * m_factor; }

 protected:
  void start() override {
    QAnimationDriver::start();
    m_ticks.start(16, this);
  }
  void stop() override {
    m_ticks.stop();
    QAnimationDriver::stop();
  }
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == m_ticks.timerId()) advance();
  }

 private:
  qint64 m_factor;
  QBasicTimer m_ticks;
};

std::unique_ptr<FastAnimationDriver>& installedDriver() {
  static std::unique_ptr<FastAnimationDriver> driver;
  return driver;
}

int realSpeedHolders = 0;

}  // namespace

void speedUpAnimations(qint64 factor) {
  auto& driver = installedDriver();
  if (driver) driver->uninstall();
  driver.reset();
  if (factor <= 1) return;
  driver = std::make_unique<FastAnimationDriver>(factor);
  // With a holder alive the new driver waits; the last holder's destructor installs it.
  if (realSpeedHolders == 0) driver->install();
}

qint64 animationSpeedFromEnvironment() {
  const char* text = std::getenv("KAVORI_TEST_ANIMATION_SPEED");
  if (!text || !*text) return 20;
  const long long value = std::atoll(text);
  // Text that is no number reads as 0 and so gives 1, real time.
  return value >= 1 ? value : 1;
}

RealSpeedAnimations::RealSpeedAnimations() {
  if (realSpeedHolders++ == 0 && installedDriver()) installedDriver()->uninstall();
}

RealSpeedAnimations::~RealSpeedAnimations() {
  if (--realSpeedHolders == 0 && installedDriver()) installedDriver()->install();
}

}  // namespace testui
