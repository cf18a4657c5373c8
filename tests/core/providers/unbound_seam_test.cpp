#include "core/providers/unbound_seam.h"

#include "core/providers/active_location_id.h"
#include "core/providers/provider.h"
#include "core/providers/unsent_sales.h"

#include <gtest/gtest.h>

// Below the application an unbound seam answers "none"; in the application's
// root scope (marked by the wiring's rootBindings()) a Debug build stops on it,
// naming the seam, instead of answering 0 unsent sales and switching the
// sign-out's guard off.
TEST(UnboundSeamTest, BelowTheApplicationUnboundMeansNone) {
  ProviderContainer container;
  EXPECT_EQ(container.read(unsentSalesProvider).count(), 0);
  EXPECT_EQ(container.read(activeLocationIdProvider).currentLocationId(), std::nullopt);
}

#ifndef NDEBUG
TEST(UnboundSeamDeathTest, InTheApplicationAnUnboundSeamStopsADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ProviderContainer container({applicationScopeMarker()});
        (void)container.read(unsentSalesProvider).count();
      },
      "unsentSalesProvider is not bound in the application's root scope");
  EXPECT_DEATH(
      {
        ProviderContainer container({applicationScopeMarker()});
        (void)container.read(activeLocationIdProvider);
      },
      "activeLocationIdProvider is not bound");
}
#endif

TEST(UnboundSeamTest, InTheApplicationABoundSeamIsRead) {
  class Queued final : public UnsentSales {
   public:
    [[nodiscard]] int count() const override { return 3; }
    QCoro::Task<int> drainBeforeSignOut() override { co_return 3; }
    QCoro::Task<> discard() override { co_return; }
  };
  ProviderContainer container(
      {applicationScopeMarker(), unsentSalesProvider.overrideWithValue(std::make_shared<Queued>())});
  EXPECT_EQ(container.read(unsentSalesProvider).count(), 3);
}
