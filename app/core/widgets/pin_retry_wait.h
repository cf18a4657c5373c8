#pragma once

// The wait after too many wrong PINs, as the PIN entries show it: a countdown
// of whole seconds, one step a second, ending at 0. The lock screen and the
// PIN check sheet each hold one; while it runs their keys are off and the
// subtitle counts down (PinPad::waitText).

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

class PinRetryWait : public QObject {
  Q_OBJECT

 public:
  explicit PinRetryWait(QObject* parent);

  // Seconds left (0: no wait).
  [[nodiscard]] int seconds() const { return m_seconds; }
  [[nodiscard]] bool isActive() const { return m_seconds > 0; }

  // (Re)starts the countdown at `seconds`: started(), then changed().
  void start(int seconds);

  // Starts the countdown with the seconds `pending` gives, when more than 0 and
  // the wait still exists. A failure to read them is logged under `tag` and
  // leaves the keys usable.
  static QCoro::Task<> startWhenDue(QPointer<PinRetryWait> self, QCoro::Task<int> pending, QString tag);

 signals:
  // A countdown began: the owner drops the digits typed so far.
  void started();
  // The seconds left changed (a start or a tick).
  void changed();

 private:
  void tick();

  int m_seconds = 0;
  QTimer* m_timer = nullptr;
};
