#pragma once

// The server's rate limiting as the application sees it: a warning while few
// requests are left in the server's window, and a countdown while requests are
// refused, on the given clock (clockProvider's). The rate-limit banner shows
// this state.

#include "core/providers/provider.h"

#include <memory>

class Clock;
class ClockTimer;

enum class RateLimitStatus { none, warning, limited };

struct RateLimitState {
  RateLimitStatus status = RateLimitStatus::none;
  int remaining = 0;          // requests left, in the warning status
  int retryAfterSeconds = 0;  // seconds still to wait, in the limited status

  friend bool operator==(const RateLimitState&, const RateLimitState&) = default;
};

class RateLimitService : public StateNotifier<RateLimitState> {
 public:
  explicit RateLimitService(std::shared_ptr<Clock> clock);
  ~RateLimitService() override;

  void setWarning(int remaining);
  // Starts a countdown that ticks every second and clears the state when it ends.
  void setRateLimited(int seconds);
  void clear();
  // Stops the countdown.
  void dispose();

  [[nodiscard]] bool isCountingDown() const;

 private:
  void tick();

  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_countdown;  // one tick a second while limited
};

extern const Provider<RateLimitService> rateLimitServiceProvider;
