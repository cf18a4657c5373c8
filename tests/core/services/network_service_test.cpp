/*
 * Checks how the shared network service turns reachability reports into an online flag, listener
 * calls and a notice on loss. A scripted checker reports in the first test, a fake plugin wrapped
 * by checkerFor() in the second. The service is a single instance, so each test passes its own key
 * and checker to initialize(), and the first test relies on finding it online.
 */
#include "core/services/network_service.h"

#include "core/utils/global_keys.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/scripted_reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testenv::ScriptedChecker;

using RecordingHost = testui::SnackBarRecorder;

TEST(NetworkServiceTest, ReportsReachListenersAndLostConnectionsAreShown) {
  auto& service = NetworkService::instance();
  EXPECT_TRUE(service.isOnline());
  auto checker = std::make_shared<ScriptedChecker>();
  ScaffoldMessengerKey key;
  service.initialize(key, checker);
  EXPECT_TRUE(service.isOnline());  // nothing reported yet

  std::vector<bool> early;
  const int earlyId = service.connectionStatusStream().listen([&](bool online) { early.push_back(online); });

  // Before the root view exists a loss is recorded without a notice.
  checker->report(false);
  EXPECT_FALSE(service.isOnline());

  RecordingHost host;
  key.attach(&host);
  checker->report(false);
  checker->report(false);
  // Two reports give two notices: a repeated loss is shown again, and the one from before the host
  // was attached is not made up for.
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].text, QStringLiteral("Internet connection lost!"));
  EXPECT_EQ(host.shown[0].durationMs, 3000);
  EXPECT_TRUE(host.shown[0].floating);
  EXPECT_EQ(host.shown[0].foreground, QColor(Qt::white));
  // Only asks for a reddish colour, so the exact shade may change.
  EXPECT_GT(host.shown[0].background.red(), 200);
  EXPECT_LT(host.shown[0].background.green(), 100);
  EXPECT_FALSE(host.shown[0].iconName.isEmpty());

  // A late listener gets nothing replayed, only the next report.
  std::vector<bool> late;
  const int lateId = service.connectionStatusStream().listen([&](bool online) { late.push_back(online); });
  EXPECT_TRUE(late.empty());
  checker->report(true);
  EXPECT_TRUE(service.isOnline());
  EXPECT_EQ(host.shown.size(), 2u);  // no notice when the connection returns

  EXPECT_EQ(early, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(late, (std::vector<bool>{true}));
  // The listeners capture local vectors by reference and the service outlives the test, so they
  // have to be removed before it returns.
  service.connectionStatusStream().cancel(earlyId);
  service.connectionStatusStream().cancel(lateId);
  // The host is destroyed before the key, so the key must let go of it first.
  key.detach(&host);
}

TEST(NetworkServiceTest, FollowsTheNetworkStatusPlugin) {
  PluginRegistry empty;
  EXPECT_EQ(NetworkService::checkerFor(empty), nullptr);

  PluginRegistry registry;
  auto plugin = std::make_shared<FakeNetworkStatus>();
  registry.add(NetworkStatusApi::kRegistrarName, plugin);
  auto checker = NetworkService::checkerFor(registry);
  ASSERT_NE(checker, nullptr);
  ScaffoldMessengerKey key;
  auto& service = NetworkService::instance();
  service.initialize(key, checker);

  plugin->set({ConnectionKind::None});
  EXPECT_FALSE(service.isOnline());
  // One other kind beside None is enough to be online, while an empty list below counts as
  // offline.
  plugin->set({ConnectionKind::None, ConnectionKind::Vpn});
  EXPECT_TRUE(service.isOnline());
  plugin->set({});
  EXPECT_FALSE(service.isOnline());
  plugin->set({ConnectionKind::Wifi});
  EXPECT_TRUE(service.isOnline());
}

}  // namespace
