#pragma once

// The application's one opinion on whether the internet can be reached. It follows
// a reachability checker (by default the network_status plug-in, which watches the
// system's network state and never probes a public address), keeps the latest
// answer and passes every report on to its listeners. The back-end client refuses
// requests while it reports offline. Without a checker it counts as online.
//
// One instance for the whole process: NetworkService::instance(). Start-up calls
// initialize(scaffoldMessengerKey, NetworkService::checkerFor(registry)); tests
// pass a checker of their own.

#include <functional>
#include <map>
#include <memory>
#include <vector>

class PluginRegistry;
class ScaffoldMessengerKey;

// Reports connected (true) or disconnected (false) on the application's event loop.
class ReachabilityChecker {
 public:
  using Listener = std::function<void(bool connected)>;
  virtual ~ReachabilityChecker() = default;
  virtual int addListener(Listener listener) = 0;
  virtual void removeListener(int id) = 0;
};

class NetworkService {
 public:
  using Listener = std::function<void(bool isOnline)>;

  static NetworkService& instance();

  // Starts following the checker (none: stays online). Each call adds a
  // subscription; start-up calls it once.
  void initialize(ScaffoldMessengerKey& messengerKey, std::shared_ptr<ReachabilityChecker> checker);

  // The checker over the network_status plug-in of the registry; none when the
  // plug-in is missing.
  [[nodiscard]] static std::shared_ptr<ReachabilityChecker> checkerFor(const PluginRegistry& registry);

  [[nodiscard]] bool isOnline() const { return m_isOnline; }

  // The broadcast stream of reports: every report goes to all current listeners;
  // nothing is replayed to a new one.
  class Stream {
   public:
    int listen(Listener listener);
    void cancel(int id);

   private:
    friend class NetworkService;
    void add(bool value);
    std::map<int, Listener> m_listeners;
    int m_nextId = 0;
  };
  Stream& connectionStatusStream() { return m_stream; }

  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

 private:
  NetworkService() = default;
  void onStatus(bool connected);

  bool m_isOnline = true;
  Stream m_stream;
  ScaffoldMessengerKey* m_messengerKey = nullptr;
  std::vector<std::shared_ptr<ReachabilityChecker>> m_checkers;
};
