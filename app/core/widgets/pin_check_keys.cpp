/*
 * Collects PIN digits from the pad, runs the check it was given once the fourth is in, and turns
 * the result into a match, a miss or a wait. onDigit and onBackspace edit m_pin unless a check or
 * a wait is running; the detached coroutine check then clears m_checking and moves the state on.
 */
#include "core/widgets/pin_check_keys.h"

#include "core/providers/detached_task.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/pin_retry_wait.h"

PinCheckKeys::PinCheckKeys(PinPad* pad, PinDotsRow* dots, Check check, Options options, QObject* parent)
    : QObject(parent),
      m_pad(pad),
      m_dots(dots),
      m_check(std::move(check)),
      m_options(options),
      m_wait(new PinRetryWait(this)) {
  connect(m_pad, &PinPad::digitPressed, this, &PinCheckKeys::onDigit);
  connect(m_pad, &PinPad::backspacePressed, this, &PinCheckKeys::onBackspace);
  // PinRetryWait emits started before changed, so the digits are gone by the time notify has the
  // owner redraw.
  connect(m_wait, &PinRetryWait::started, this, [this] { m_pin.clear(); });
  connect(m_wait, &PinRetryWait::changed, this, &PinCheckKeys::notify);
}

bool PinCheckKeys::isWaiting() const { return m_wait->isActive(); }

int PinCheckKeys::waitSeconds() const { return m_wait->seconds(); }

bool PinCheckKeys::handleKey(int qtKey) { return m_pad->handleKey(qtKey); }

void PinCheckKeys::startWaitWhenDue(QCoro::Task<int> pending, const QString& tag) {
  runDetached(PinRetryWait::startWhenDue(m_wait, std::move(pending), tag), "[PinCheckKeys] wait check");
}

void PinCheckKeys::notify() {
  if (changed) changed();
}

void PinCheckKeys::onDigit(int digit) {
  if (m_wait->isActive() || m_checking || m_pin.size() >= PinDotsRow::kLength) return;
  m_pin.append(QChar(u'0' + digit));
  m_wrong = false;
  notify();
  if (m_pin.size() == PinDotsRow::kLength) {
    m_checking = true;
    runDetached(check(QPointer<PinCheckKeys>(this), m_check, m_pin), "[PinCheckKeys] check");
  }
}

void PinCheckKeys::onBackspace() {
  if (m_checking || m_wait->isActive()) return;
  if (m_pin.isEmpty() && !m_options.backspaceClearsError) return;
  if (!m_pin.isEmpty()) m_pin.chop(1);
  m_wrong = false;
  notify();
}

QCoro::Task<> PinCheckKeys::check(QPointer<PinCheckKeys> self, Check check, QString pin) {
  const PinTry result = co_await check(std::move(pin));
  // The keys may be destroyed during the await. The coroutine is static and owns its copies of the
  // check and the PIN, so it needs the object only from here on.
  if (!self) co_return;
  self->m_checking = false;
  if (result.matched) {
    self->m_pin.clear();
    if (self->matched) self->matched();
    co_return;
  }
  // m_pin still holds four digits after this return, so onDigit takes no more until backspace
  // removes one.
  if (!result.compared && result.waitSeconds == 0 && self->m_options.keepDigitsWhenNotCompared) co_return;
  self->m_pin.clear();
  self->m_wrong = true;
  ++self->m_shakeCount;
  self->m_dots->shake();
  if (result.waitSeconds > 0) self->m_wait->start(result.waitSeconds);
  self->notify();
}
