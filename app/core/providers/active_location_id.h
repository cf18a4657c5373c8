#pragma once

// Where the back-end client's branch header ("x-location-id") takes the active
// branch from. The core only reads it; none is active until start-up binds it to
// the branch context (activeLocationFromBranchContext()). It tells its listeners
// when the active branch changes, so what a provider loads for the active branch
// (watching this one) is loaded again for the new branch.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ActiveLocationIdSource : public Listenable {
 public:
  using Reader = std::function<std::optional<QString>()>;

  // No active location.
  ActiveLocationIdSource() = default;
  explicit ActiveLocationIdSource(Reader reader) : m_reader(std::move(reader)) {}

  // The active branch's id now; none in the all-branches view or when unbound.
  [[nodiscard]] std::optional<QString> currentLocationId() const { return m_reader ? m_reader() : std::nullopt; }

  // Called by the binding when the active branch is another one now.
  void activeLocationChanged() { notifyListeners(); }

 private:
  Reader m_reader;
};

extern const Provider<ActiveLocationIdSource> activeLocationIdProvider;
