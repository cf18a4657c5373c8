/*
 * Drives the till's loading page through a real router, with a scripted back end and a fake
 * network state, and checks where it leads. The page warms the local catalogue and, if the cash
 * drawer module is on, asks for the current shift. An open shift leads on to the sale screen;
 * without one a dialog offers to start it, and cancelling leads home. Each test calls start()
 * first, then scripts the replies it needs, and only then calls openPos(), since the page begins
 * its work on arrival.
 */
#include "features/pos/presentation/screens/pos_loading_screen.h"

#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/pos_cache_notifier.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "support/fake_plugins.h"
#include "support/reply_gate.h"
#include "support/router_window.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"
#include "wiring/routes/pos_routes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using drawer_test::DrawerEnv;

const std::string kDrawer = "/api/v1/dashboard/drawer";

// The drawer module's switch is overridden directly, so a test decides whether the shift step
// happens at all without setting up the module's real source.
std::vector<Override> overrides(std::shared_ptr<PosHiveService> hive, std::shared_ptr<PluginRegistry> plugins,
                                bool drawerModule) {
  return {posHiveProvider.overrideWithValue(std::move(hive)),
          pluginRegistryProvider.overrideWithValue(std::move(plugins)),
          businessModuleProvider(QStringLiteral("module_cash_drawer"))
              .overrideWithValue(std::make_shared<bool>(drawerModule))};
}

class PosLoadingScreenTest : public ::testing::Test {
 protected:
  // The order matters: the store, the plugins and the network state go into the overrides, so they
  // must exist before the environment is built. The network is offline by default, which spares
  // most tests the catalogue download.
  void start(bool drawerModule, bool online = false, bool dark = false, QSize size = {1100, 760}) {
    hive = testscope::posStore(QStringLiteral("loading-pos"));
    plugins = std::make_shared<PluginRegistry>();
    network = std::make_shared<FakeNetworkStatus>();
    network->kinds =
        online ? std::vector<ConnectionKind>{ConnectionKind::Wifi} : std::vector<ConnectionKind>{ConnectionKind::None};
    plugins->add(NetworkStatusApi::kRegistrarName, network);
    env = std::make_unique<DrawerEnv>(QStringLiteral("business_owner"), true, overrides(hive, plugins, drawerModule));
    env->serveDay();
    RouterConfig config;
    // Starts at a route other than "/", so that arriving at "/" after Cancel proves a real move.
    config.initialLocation = QStringLiteral("/home");
    config.routes.push_back(
        AppRoute(QStringLiteral("/"), [](const PageContext&) -> QWidget* { return new QLabel("home"); }));
    config.routes.push_back(
        AppRoute(QStringLiteral("/home"), [](const PageContext&) -> QWidget* { return new QLabel("start"); }));
    // The sale screen itself is tested on its own: here a stand-in marks the arrival.
    for (AppRoute& r : getPosRoutes()) {
      // Only the builder is swapped; the rest of the real route stays in use.
      if (r.path == QLatin1String("/pos/main")) {
        r.builder = [](const PageContext&) -> QWidget* { return new QLabel("sale screen"); };
      }
      config.routes.push_back(std::move(r));
    }
    router = std::make_unique<AppRouter>(std::move(config));
    root = testui::routerWindow(*router, *env->container, size, dark);
    host = new OverlayHost(root.get());
    root->show();
  }
  // Returns as soon as the page exists, while its loading may still be running, so callers wait
  // for the outcome they expect.
  void openPos() {
    router->go(QStringLiteral("/pos"));
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  }
  // The window goes first, while the router and the container its pages use still exist;
  // destroying those earlier would leave live widgets pointing at them. The last event pass runs
  // what the teardown has queued.
  void TearDown() override {
    root.reset();
    router.reset();
    env.reset();
    QApplication::processEvents();
  }
  PosLoadingScreen* screen() const { return root ? root->findChild<PosLoadingScreen*>() : nullptr; }
  // Null both when nothing is on top and when the top content is something else, so tests can poll
  // it until the shift dialog appears.
  ShiftStartDialogState* dialog() const { return dynamic_cast<ShiftStartDialogState*>(host->topContent()); }
  bool at(const QString& location) {
    return testui::waitUntil([&] { return router->location() == location; });
  }
  void shot(const QString& name) { testui::saveRestingScreenshot(root.get(), name); }

  std::shared_ptr<PosHiveService> hive;
  std::shared_ptr<PluginRegistry> plugins;
  std::shared_ptr<FakeNetworkStatus> network;
  std::unique_ptr<DrawerEnv> env;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  // Belongs to the window passed as its parent, so it must not be used once root has been reset.
  OverlayHost* host = nullptr;
};

// With the module off, the back end is not even asked for a shift. The message confirms that
// loading took the offline way.
TEST_F(PosLoadingScreenTest, WithoutTheDrawerModuleItGoesStraightToTheSaleScreen) {
  start(/*drawerModule=*/false);
  openPos();
  EXPECT_TRUE(at(QStringLiteral("/pos/main")));
  EXPECT_EQ(env->backend.count("GET", kDrawer + "/shift/current"), 0);
  EXPECT_EQ(env->container->read(posCacheNotifierProvider).state().message, "Offline Mode Active");
}

TEST_F(PosLoadingScreenTest, AnOpenShiftGoesOnWithoutTheDialog) {
  start(true);
  // Replaces the day served by start(), which has to happen before the page opens and asks for the
  // shift.
  env->serveDay(QStringLiteral("2025-05-07"),
                QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"id", "S1"}}}});
  openPos();
  EXPECT_TRUE(at(QStringLiteral("/pos/main")));
  EXPECT_EQ(host->count(), 0);
  EXPECT_EQ(env->backend.requestsTo("GET", kDrawer + "/shift/current").back().param("locationId"), "L1");
}

// The suggested balance of 3000 fills the total as 3000.00, and the last closed shift puts its
// number in the heading.
TEST_F(PosLoadingScreenTest, NoShiftOffersTheDialogAndCancelLeadsHome) {
  start(true);
  env->serveDay(QStringLiteral("2025-05-07"),
                QJsonObject{{"hasActiveShift", false},
                            {"suggestedOpeningBalance", 3000},
                            {"lastClosedShift", QJsonObject{{"shiftNumber", 4}, {"closedBy", "Kamal"}}}});
  openPos();
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  EXPECT_EQ(dialog()->totalField()->text(), "3000.00");
  EXPECT_EQ(dialog()->floatHeading()->text(), "Handover from Previous Shift (#4)");
  shot("pos_loading_shift_dialog");
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(at(QStringLiteral("/")));
}

// start() has already served a day without an open shift, so the dialog appears with no further
// script. A successful reply with empty data is enough to go on.
TEST_F(PosLoadingScreenTest, StartingTheShiftOpensTheSaleScreen) {
  start(true);
  env->backend.onJson("POST", kDrawer + "/shift/start", 200, QJsonObject{{"data", QJsonObject{}}});
  openPos();
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(at(QStringLiteral("/pos/main")));
}

// There are three chances to go on: two presses of Skip and the end of the download. The page must
// take just one of them, or a second dialog would open over the first.
TEST_F(PosLoadingScreenTest, SkippingTwiceWhileTheDownloadRunsProceedsOnce) {
  start(true, /*online=*/true);
  // The catalogue download hangs on its first request until both presses are in.
  const std::shared_ptr<ReplyGate> hung = ReplyGate::make();
  // Holding the first request keeps the download running for as long as the test needs, so both
  // presses surely fall within it.
  env->backend.on("GET", "/api/v1/categories", [hung](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{});
    r.gate = hung;
    return r;
  });
  openPos();
  ASSERT_TRUE(testui::waitUntil([&] { return env->container->read(posCacheNotifierProvider).state().isWarming; }));
  EXPECT_EQ(screen()->messageLabel()->text(), "Fetching categories...");
  shot("pos_loading_progress");
  QTest::mouseClick(screen()->skipButton(), Qt::LeftButton);
  QTest::mouseClick(screen()->skipButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  hung->open();
  // The download ends meanwhile (failed on the other routes): still one dialog.
  ASSERT_TRUE(
      testui::waitUntil([&] { return !env->container->read(posCacheNotifierProvider).state().isWarming; }, 8000));
  // Gives a late second step time to show itself; checking at once could miss it.
  testui::runFor(200);
  EXPECT_EQ(host->count(), 1);
  EXPECT_EQ(screen()->proceedCount(), 1);
}

TEST_F(PosLoadingScreenTest, LooksInTheDarkAndNarrow) {
  start(true, true, /*dark=*/true, {420, 760});
  // Held while the progress is looked at (let go when the back end stops).
  const std::shared_ptr<ReplyGate> held = ReplyGate::make();
  env->backend.on("GET", "/api/v1/categories", [held](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{});
    r.gate = held;
    return r;
  });
  openPos();
  ASSERT_TRUE(testui::waitUntil([&] { return env->container->read(posCacheNotifierProvider).state().isWarming; }));
  // Still at the first request, yet the bar has already moved off zero.
  EXPECT_GT(screen()->progressBar()->value(), 0);
  shot("pos_loading_progress_dark_narrow");
}

}  // namespace
