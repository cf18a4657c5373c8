#pragma once

// Where the back-end client's branch header ("x-location-id") takes the active
// branch from. The core only reads it; none is active until start-up binds it to
// the branch context (activeLocationFromBranchContext()).

#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "core/providers/provider.h"

class ActiveLocationIdSource {
 public:
  using Reader = std::function<std::optional<QString>()>;

  // No active location.
  ActiveLocationIdSource() = default;
  explicit ActiveLocationIdSource(Reader reader) : m_reader(std::move(reader)) {}

  // The active branch's id now; none in the all-branches view or when unbound.
  [[nodiscard]] std::optional<QString> currentLocationId() const {
    return m_reader ? m_reader() : std::nullopt;
  }

 private:
  Reader m_reader;
};

extern const Provider<ActiveLocationIdSource> activeLocationIdProvider;
