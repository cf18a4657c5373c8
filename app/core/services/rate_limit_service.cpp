/*
 * Holds one rate-limit state for its listeners and counts the limited status down with a timer
 * that is started again for each further second, until the last tick clears the state or another
 * status ends the count.
 */
#include "core/services/rate_limit_service.h"

#include "core/providers/clock_provider.h"
#include "core/utils/clock.h"

namespace {

constexpr std::chrono::milliseconds kRateLimitTick{1000};

}  // namespace

RateLimitService::RateLimitService(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock)), m_countdown(m_clock->timer([this] { tick(); })) {}

RateLimitService::~RateLimitService() { dispose(); }

void RateLimitService::setWarning(int remaining) { setState(RateLimitState{RateLimitStatus::warning, remaining, 0}); }

void RateLimitService::setRateLimited(int seconds) {
  // The timer comes first, as in tick(): a listener called by setState() may call clear(), which
  // must find a running timer to stop.
  m_countdown->start(kRateLimitTick);
  setState(RateLimitState{RateLimitStatus::limited, 0, seconds});
}

void RateLimitService::clear() {
  dispose();
  setState(RateLimitState{});
}

void RateLimitService::dispose() { m_countdown->stop(); }

bool RateLimitService::isCountingDown() const { return m_countdown->isActive(); }

void RateLimitService::tick() {
  const RateLimitState current = state();
  // Anything else than the countdown meanwhile (a warning) ends it.
  if (current.status != RateLimitStatus::limited) return;
  // From 3 seconds the state goes 3, 2, 1 and the third tick clears it; from 0 the first tick
  // does.
  if (current.retryAfterSeconds > 1) {
    // The next second first: a listener may clear or restart the countdown.
    m_countdown->start(kRateLimitTick);
    setState(RateLimitState{RateLimitStatus::limited, 0, current.retryAfterSeconds - 1});
    return;
  }
  clear();
}

const Provider<RateLimitService> rateLimitServiceProvider("rateLimitServiceProvider", [](Ref& ref) {
  return std::make_shared<RateLimitService>(ref.readShared(clockProvider));
});
