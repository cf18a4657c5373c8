#pragma once

// Measures how long the user has left the application alone. Every key event,
// and every pointer press, move, hover or wheel event over the watched view,
// restarts a one-shot timer of the idle time; when it runs out the idle action
// runs once (one action per idle period: the next input starts a new period).
// Events are only looked at, never taken: they still reach their targets. The
// period is timed on the given clock (clockProvider's in the app). The first
// period starts once the view is on screen: time before the user can see the
// window is not time the user left it alone.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class QWidget;

class IdleWatcher : public QObject {
  Q_OBJECT

 public:
  using IdleAction = std::function<QCoro::Task<>()>;

  IdleWatcher(QWidget* view, std::chrono::milliseconds idleTime, const std::shared_ptr<Clock>& clock,
              QObject* parent = nullptr);
  ~IdleWatcher() override;

  // What runs when the idle time is up; none by default. While one run is still
  // going, a further expiry does nothing.
  void setIdleAction(IdleAction action) { m_action = std::move(action); }

  [[nodiscard]] std::chrono::milliseconds idleTime() const { return m_idleTime; }
  // Whether an idle period is being timed now.
  [[nodiscard]] bool isTiming() const;
  [[nodiscard]] int idleExpiries() const { return m_expiries; }

  // Starts a new idle period.
  void restart();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onIdle();
  static QCoro::Task<> runAction(QPointer<IdleWatcher> self, IdleAction action);

  QPointer<QWidget> m_view;
  std::chrono::milliseconds m_idleTime;
  std::unique_ptr<ClockTimer> m_timer;
  IdleAction m_action;
  bool m_busy = false;
  bool m_started = false;
  int m_expiries = 0;
};
