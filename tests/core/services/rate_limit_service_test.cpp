#include "core/services/rate_limit_service.h"

#include "support/widget_fixture.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RateLimitServiceTest, CountdownTicksEverySecondToNone) {
  RateLimitService service;
  std::vector<std::pair<RateLimitState, qint64>> seen;
  QElapsedTimer clock;
  clock.start();
  service.addListener([&] { seen.emplace_back(service.state(), clock.elapsed()); });

  service.setRateLimited(3);
  ASSERT_TRUE(testui::waitUntil([&] { return service.state().status == RateLimitStatus::none; }, 6000));

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, (RateLimitState{RateLimitStatus::limited, 0, 3}));
  EXPECT_EQ(seen[1].first, (RateLimitState{RateLimitStatus::limited, 0, 2}));
  EXPECT_EQ(seen[2].first, (RateLimitState{RateLimitStatus::limited, 0, 1}));
  EXPECT_EQ(seen[3].first, RateLimitState{});
  for (int i = 1; i < 4; ++i) {
    const qint64 gap = seen[i].second - seen[i - 1].second;
    EXPECT_GE(gap, 900) << i;
    EXPECT_LE(gap, 1500) << i;
  }
  EXPECT_FALSE(service.isCountingDown());
}

TEST(RateLimitServiceTest, WarningDuringTheCountdownStopsIt) {
  RateLimitService service;
  service.setRateLimited(10);
  service.setWarning(4);
  EXPECT_EQ(service.state(), (RateLimitState{RateLimitStatus::warning, 4, 0}));
  // The countdown notices at its next tick and stops without touching the warning.
  ASSERT_TRUE(testui::waitUntil([&] { return !service.isCountingDown(); }, 3000));
  EXPECT_EQ(service.state(), (RateLimitState{RateLimitStatus::warning, 4, 0}));

  service.setRateLimited(10);
  service.clear();
  EXPECT_EQ(service.state(), RateLimitState{});
  EXPECT_FALSE(service.isCountingDown());
  // A new limit restarts the countdown with its own wait.
  service.setRateLimited(5);
  service.setRateLimited(2);
  EXPECT_EQ(service.state().retryAfterSeconds, 2);
  ASSERT_TRUE(testui::waitUntil([&] { return service.state().status == RateLimitStatus::none; }, 4000));
}

}  // namespace
