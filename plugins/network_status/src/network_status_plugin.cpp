/*
 * Reports the machine's connection from Qt's shared QNetworkInformation object and tells listeners
 * when it changes. The constructor loads a backend and ties both change signals to notify(), which
 * reads the state afresh and passes it to the listeners. Each answer holds exactly one kind.
 */
#include "network_status/network_status_plugin.h"

#include <QNetworkInformation>
#include <QObject>

#include <map>

namespace {

// Follows the system's network information; where no backend loads, the machine
// counts as connected (the back-end requests themselves then tell).
class NetworkStatusPlugin final : public NetworkStatusApi {
 public:
  NetworkStatusPlugin() {
    if (!QNetworkInformation::loadDefaultBackend()) {
      QNetworkInformation::loadBackendByName(QStringLiteral("glib"));
    }
    // The instance is null when neither load succeeded; listeners can still register then, but no
    // change reaches them.
    if (auto* info = QNetworkInformation::instance()) {
      QObject::connect(info, &QNetworkInformation::reachabilityChanged, &m_context, [this] { notify(); });
      QObject::connect(info, &QNetworkInformation::transportMediumChanged, &m_context, [this] { notify(); });
    }
  }

  std::vector<ConnectionKind> checkConnectivity() override {
    auto* info = QNetworkInformation::instance();
    if (!info) return {ConnectionKind::Other};
    const auto reach = info->reachability();
    // Only a plain Disconnected counts as no connection; unknown, local or site reachability goes
    // on to the medium.
    if (reach == QNetworkInformation::Reachability::Disconnected) return {ConnectionKind::None};
    switch (info->transportMedium()) {
      case QNetworkInformation::TransportMedium::Ethernet:
        return {ConnectionKind::Ethernet};
      case QNetworkInformation::TransportMedium::WiFi:
        return {ConnectionKind::Wifi};
      case QNetworkInformation::TransportMedium::Cellular:
        return {ConnectionKind::Mobile};
      default:
        return {ConnectionKind::Other};
    }
  }

  int addListener(Listener listener) override {
    // Ids start at 1 and are not handed out again, so removing an old id cannot hit a newer
    // listener.
    m_listeners[++m_nextId] = std::move(listener);
    return m_nextId;
  }

  void removeListener(int id) override { m_listeners.erase(id); }

 private:
  void notify() {
    const auto kinds = checkConnectivity();
    // Iterating over a copy lets a listener add or remove entries during its call. One removed in
    // mid-round is still called in that round.
    auto copy = m_listeners;
    for (auto& [id, listener] : copy) listener(kinds);
  }

  // Receiver of the signal connections: its destruction disconnects them, so the captured this is
  // not used afterwards.
  QObject m_context;
  std::map<int, Listener> m_listeners;
  int m_nextId = 0;
};

}  // namespace

extern "C" void NetworkStatusPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  registrar->publish(std::make_shared<NetworkStatusPlugin>());
}
