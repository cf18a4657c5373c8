#include "core/services/rate_limit_service.h"

#include <QTimer>

RateLimitService::RateLimitService() = default;

RateLimitService::~RateLimitService() { dispose(); }

void RateLimitService::setWarning(int remaining) { setState(RateLimitState{RateLimitStatus::warning, remaining, 0}); }

void RateLimitService::setRateLimited(int seconds) {
  dispose();
  setState(RateLimitState{RateLimitStatus::limited, 0, seconds});
  m_countdown = std::make_unique<QTimer>();
  m_countdown->setInterval(1000);
  QObject::connect(m_countdown.get(), &QTimer::timeout, m_countdown.get(), [this] { tick(); });
  m_countdown->start();
}

void RateLimitService::clear() {
  dispose();
  setState(RateLimitState{});
}

void RateLimitService::dispose() {
  if (!m_countdown) return;
  m_countdown->stop();
  // The timer may be the one whose tick runs now: delete it once that is over.
  m_countdown.release()->deleteLater();
}

bool RateLimitService::isCountingDown() const { return m_countdown && m_countdown->isActive(); }

void RateLimitService::tick() {
  const RateLimitState current = state();
  if (current.status != RateLimitStatus::limited) {
    dispose();
    return;
  }
  if (current.retryAfterSeconds > 1) {
    setState(RateLimitState{RateLimitStatus::limited, 0, current.retryAfterSeconds - 1});
    return;
  }
  dispose();
  clear();
}

const Provider<RateLimitService> rateLimitServiceProvider("rateLimitServiceProvider",
                                                          [](Ref&) { return std::make_shared<RateLimitService>(); });
