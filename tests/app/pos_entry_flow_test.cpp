// End to end: a signed-in owner opens the point of sale through the real root view,
// router, loading screen, shift dialog and sale screen, against the demo back end.

#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "pos_flow_support.h"

#include <QListView>

namespace {

TEST(PosEntryFlowTest, AnOwnerStartsAShiftAndReachesTheSaleScreen) {
  posflow::DemoPosFlow flow(QStringLiteral("pos-entry-flow"));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(flow.backend.count("POST", "/api/v1/dashboard/drawer/shift/start"), 1);
  PosScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = flow.root->findChild<PosScreen*>()) != nullptr; }));
  // The warm-up filled the local catalogue from the demo back end: the grid lists it.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->grid()->view()->model()->rowCount() > 0; }, 15000));
  testui::saveRestingScreenshot(flow.root, QStringLiteral("flow_pos_main_wide"));
}

}  // namespace
