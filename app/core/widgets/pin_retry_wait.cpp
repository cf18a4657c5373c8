/*
 * Counts a PIN wait down with a one-second timer and signals each step; startWhenDue first awaits
 * the seconds and passes on only a positive number.
 */
#include "core/widgets/pin_retry_wait.h"

#include <QDebug>
#include <QTimer>

#include <exception>

PinRetryWait::PinRetryWait(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
  m_timer->setInterval(1000);
  connect(m_timer, &QTimer::timeout, this, &PinRetryWait::tick);
}

void PinRetryWait::start(int seconds) {
  m_seconds = seconds;
  m_timer->start();
  emit started();
  emit changed();
}

void PinRetryWait::tick() {
  if (m_seconds > 0) --m_seconds;
  // The step to 0 is signalled too, so the owner can show that the wait is over.
  if (m_seconds == 0) m_timer->stop();
  emit changed();
}

QCoro::Task<> PinRetryWait::startWhenDue(QPointer<PinRetryWait> self, QCoro::Task<int> pending, QString tag) {
  int wait = 0;
  try {
    wait = co_await std::move(pending);
  } catch (const std::exception& e) {
    qWarning().noquote() << tag << "The PIN wait could not be read:" << e.what();
  }
  if (self && wait > 0) self->start(wait);
}
