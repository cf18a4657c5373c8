#pragma once

// A reachability checker that reports whatever the test says, as the platform's
// checker would.

#include "core/services/network_service.h"

#include <vector>

namespace testenv {

class ScriptedChecker : public ReachabilityChecker {
 public:
  int addListener(Listener listener) override {
    m_listeners.push_back(std::move(listener));
    return int(m_listeners.size());
  }
  void removeListener(int) override {}
  void report(bool connected) {
    for (auto& l : m_listeners) l(connected);
  }

 private:
  std::vector<Listener> m_listeners;
};

}  // namespace testenv
