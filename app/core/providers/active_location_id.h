#pragma once

// Where the back-end client's branch header ("x-location-id") takes the active
// branch from. The core only reads it; none is active until start-up binds it to
// the branch context (activeLocationFromBranchContext()). It tells its listeners
// when the active branch changes, so what a provider loads for the active branch
// (watching this one) is loaded again for the new branch.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ActiveLocationIdSource : public Listenable {
 public:
  using Reader = std::function<std::optional<QString>()>;
  // Asks the branch context to make the location with this id the active branch.
  using Switcher = std::function<QCoro::Task<>(QString)>;

  // No active location.
  ActiveLocationIdSource() = default;
  explicit ActiveLocationIdSource(Reader reader, Switcher switcher = {})
      : m_reader(std::move(reader)), m_switcher(std::move(switcher)) {}

  // The active branch's id now; none in the all-branches view or when unbound.
  [[nodiscard]] std::optional<QString> currentLocationId() const { return m_reader ? m_reader() : std::nullopt; }

  // Asks for the switch and answers whether that location is the active branch
  // afterwards: the branch context refuses a switch for a locked user or for a
  // location it does not offer, and an unbound source switches nothing.
  QCoro::Task<bool> switchTo(QString id);

  // Called by the binding when the active branch is another one now.
  void activeLocationChanged() { notifyListeners(); }

 private:
  Reader m_reader;
  Switcher m_switcher;
};

extern const Provider<ActiveLocationIdSource> activeLocationIdProvider;
