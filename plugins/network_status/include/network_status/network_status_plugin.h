#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <vector>

// Network connectivity status: which kinds of connection the machine has, and a
// stream of changes. "none" alone means no connection at all.
enum class ConnectionKind { None, Wifi, Ethernet, Mobile, Vpn, Other };

class NetworkStatusApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "NetworkStatusPlugin";
  using Listener = std::function<void(const std::vector<ConnectionKind>&)>;

  [[nodiscard]] virtual std::vector<ConnectionKind> checkConnectivity() = 0;
  virtual int addListener(Listener listener) = 0;
  virtual void removeListener(int id) = 0;
};

extern "C" void NetworkStatusPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
