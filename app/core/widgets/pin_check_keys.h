#pragma once

// Checking a PIN from a pad: four digits, then the check; a miss clears the
// digits, shows the error and shakes the dots. While the wait after too many
// misses runs the digits are dropped and the keys do nothing. The lock screen
// and the PIN check sheet each hold one and show what it holds (changed).

#include "core/utils/pin_try.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PinDotsRow;
class PinPad;
class PinRetryWait;

class PinCheckKeys : public QObject {
 public:
  // Tries the PIN (and acts on a match before the keys hear of it).
  using Check = std::function<QCoro::Task<PinTry>(QString pin)>;

  struct Options {
    Options() {}
    // Backspace with no digits also takes the error away.
    bool backspaceClearsError = true;
    // A check that compared nothing and began no wait (the store could not be
    // read) keeps the four digits instead of counting as a miss.
    bool keepDigitsWhenNotCompared = true;
  };

  PinCheckKeys(PinPad* pad, PinDotsRow* dots, Check check, Options options, QObject* parent);

  [[nodiscard]] const QString& pin() const { return m_pin; }
  [[nodiscard]] bool isWrong() const { return m_wrong; }
  [[nodiscard]] int shakeCount() const { return m_shakeCount; }
  [[nodiscard]] bool isWaiting() const;
  [[nodiscard]] int waitSeconds() const;
  // A number key or backspace typed on the owner; false for any other key.
  bool handleKey(int qtKey);
  // Starts the wait `pending` gives (one still running from an earlier miss);
  // a failure to read it is logged under `tag`.
  void startWaitWhenDue(QCoro::Task<int> pending, const QString& tag);

  // What the owner shows changed: the digits, the error or the wait.
  std::function<void()> changed;
  // The PIN matched (its digits are dropped, nothing is drawn again).
  std::function<void()> matched;

 private:
  void onDigit(int digit);
  void onBackspace();
  void notify();
  static QCoro::Task<> check(QPointer<PinCheckKeys> self, Check check, QString pin);

  PinPad* m_pad;
  PinDotsRow* m_dots;
  Check m_check;
  Options m_options;
  PinRetryWait* m_wait;
  QString m_pin;
  bool m_wrong = false;
  bool m_checking = false;
  int m_shakeCount = 0;
};
