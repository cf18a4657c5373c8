/*
 * Turns connection reports into an online flag, a stream of values and a warning bar. initialize
 * subscribes to a checker, whose reports arrive in onStatus; that sets the flag before it feeds
 * the stream, so a listener reading the flag sees the new value, and shows the bar last.
 */
#include "core/services/network_service.h"

#include "core/theme/theme_colors.h"
#include "core/utils/global_keys.h"
#include "network_status/network_status_plugin.h"

#include <QColor>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcNetworkService, "kavori.core.network")

namespace {

// The network_status plug-in as a checker: "none" alone means disconnected.
class NetworkStatusChecker final : public ReachabilityChecker {
 public:
  explicit NetworkStatusChecker(NetworkStatusApi* api) : m_api(api) {}

  int addListener(Listener listener) override {
    return m_api->addListener([listener](const std::vector<ConnectionKind>& kinds) { listener(isConnected(kinds)); });
  }
  void removeListener(int id) override { m_api->removeListener(id); }

 private:
  static bool isConnected(const std::vector<ConnectionKind>& kinds) {
    // One live kind is enough: None beside another kind counts as connected, while an empty list
    // counts as disconnected.
    return std::any_of(kinds.begin(), kinds.end(), [](ConnectionKind kind) { return kind != ConnectionKind::None; });
  }

  NetworkStatusApi* m_api;
};

}  // namespace

NetworkService& NetworkService::instance() {
  // Never destroyed: holders kept in static scopes cancel their subscriptions
  // when they go at exit, which may be after function-local statics are gone.
  static NetworkService* const service = new NetworkService();
  return *service;
}

std::shared_ptr<ReachabilityChecker> NetworkService::checkerFor(const PluginRegistry& registry) {
  auto* api = registry.get<NetworkStatusApi>();
  if (!api) return nullptr;
  return std::make_shared<NetworkStatusChecker>(api);
}

void NetworkService::initialize(ScaffoldMessengerKey& messengerKey, std::shared_ptr<ReachabilityChecker> checker) {
  m_messengerKey = &messengerKey;
  if (!checker) {
    qCInfo(lcNetworkService) << "No reachability checker available; counting as online.";
    return;
  }
  // Capturing a bare this relies on instance() never destroying the service.
  checker->addListener([this](bool connected) { onStatus(connected); });
  m_checkers.push_back(std::move(checker));
}

void NetworkService::onStatus(bool connected) {
  m_isOnline = connected;
  m_stream.add(connected);
  if (connected || !m_messengerKey) return;
  // Without a host at this moment the bar is skipped; the flag and the stream are already up to
  // date.
  if (SnackBarHost* host = m_messengerKey->currentState()) {
    SnackBar bar;
    bar.text = QStringLiteral("Internet connection lost!");
    bar.iconName = QStringLiteral("network-wireless-disconnected");
    bar.background = ThemeColors::kOfflineRed;
    bar.foreground = ThemeColors::kOnAccent;
    bar.floating = true;
    bar.durationMs = 3000;
    host->showSnackBar(bar);
  }
}

int NetworkService::Stream::listen(Listener listener) {
  m_listeners.emplace(++m_nextId, std::move(listener));
  return m_nextId;
}

void NetworkService::Stream::cancel(int id) { m_listeners.erase(id); }

void NetworkService::Stream::add(bool value) {
  // The loop runs over a copy, so listeners may call listen or cancel during delivery. The check
  // against the live map skips a listener that an earlier one has just cancelled; one added
  // meanwhile gets the next value.
  auto copy = m_listeners;
  for (auto& [id, listener] : copy) {
    if (m_listeners.count(id)) listener(value);
  }
}
