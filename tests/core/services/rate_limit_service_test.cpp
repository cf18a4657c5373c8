/*
 * Checks the countdown of the rate limit service on a manual clock, so time passes only when a
 * test advances it. Setting a limit starts the countdown, and a later limit, a warning or a clear
 * replaces the state while it may still be running.
 */
#include "core/services/rate_limit_service.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(RateLimitServiceTest, CountdownTicksEverySecondToNone) {
  auto clock = std::make_shared<ManualClock>();
  RateLimitService service(clock);
  std::vector<std::pair<RateLimitState, qint64>> seen;
  service.addListener([&] { seen.emplace_back(service.state(), clock->nowMs()); });

  service.setRateLimited(3);
  EXPECT_TRUE(service.isCountingDown());
  clock->advance(999ms);
  EXPECT_EQ(seen.size(), 1u) << "no tick before the second is over";
  // 999 + 2001 = 3000 ms, so this one step crosses all three ticks.
  clock->advance(2001ms);
  EXPECT_EQ(service.state().status, RateLimitStatus::none);

  // One call for setting the limit, then one per tick: 2, 1 and none.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, (RateLimitState{RateLimitStatus::limited, 0, 3}));
  EXPECT_EQ(seen[1].first, (RateLimitState{RateLimitStatus::limited, 0, 2}));
  EXPECT_EQ(seen[2].first, (RateLimitState{RateLimitStatus::limited, 0, 1}));
  EXPECT_EQ(seen[3].first, RateLimitState{});
  for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i].second - seen[i - 1].second, 1000) << i;
  EXPECT_FALSE(service.isCountingDown());
  clock->advance(5000ms);
  EXPECT_EQ(seen.size(), 4u) << "nothing after the end";
}

TEST(RateLimitServiceTest, WarningDuringTheCountdownStopsIt) {
  auto clock = std::make_shared<ManualClock>();
  RateLimitService service(clock);
  service.setRateLimited(10);
  service.setWarning(4);
  EXPECT_EQ(service.state(), (RateLimitState{RateLimitStatus::warning, 4, 0}));
  // The countdown notices at its next tick and stops without touching the warning.
  clock->advance(1000ms);
  EXPECT_FALSE(service.isCountingDown());
  EXPECT_EQ(service.state(), (RateLimitState{RateLimitStatus::warning, 4, 0}));

  service.setRateLimited(10);
  service.clear();
  EXPECT_EQ(service.state(), RateLimitState{});
  // Unlike a warning, clear() ends the countdown at once, without waiting for a tick.
  EXPECT_FALSE(service.isCountingDown());
  // A new limit restarts the countdown with its own wait.
  service.setRateLimited(5);
  clock->advance(500ms);
  service.setRateLimited(2);
  EXPECT_EQ(service.state().retryAfterSeconds, 2);
  // The first limit's tick was due 500 ms into this step; had it survived, the value would already
  // be 1.
  clock->advance(999ms);
  EXPECT_EQ(service.state().retryAfterSeconds, 2) << "the new limit's second starts when it is set";
  clock->advance(1001ms);
  EXPECT_EQ(service.state().status, RateLimitStatus::none);
}

}  // namespace
