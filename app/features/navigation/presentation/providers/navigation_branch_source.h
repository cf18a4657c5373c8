#pragma once

// What the navigation views know of the branch context: the active branch (its
// name and workshop flag), the all-branches view and the branch lock, and how to
// open the branch switcher. The application binds it to the branch context at
// start-up (navigationBranchFromBranchContext()); unbound, no branch is active.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct NavigationBranchState {
  // None in the all-branches view.
  std::optional<QString> currentLocationId{};
  bool isMultiBranchView = false;
  bool isBranchLocked = false;
  // The available branch whose id is the current one; none when there is none.
  std::optional<QString> activeLocationName{};
  bool activeLocationIsWorkshop = false;

  bool operator==(const NavigationBranchState&) const = default;
};

class NavigationBranchSource : public StateNotifier<NavigationBranchState> {
 public:
  using SwitcherOpener = std::function<QCoro::Task<>(QWidget* context, ProviderContainer& container)>;

  explicit NavigationBranchSource(NavigationBranchState initial = {}, SwitcherOpener opener = {})
      : StateNotifier(std::move(initial)), m_opener(std::move(opener)) {}

  // Publishes a state that differs from the current one.
  void update(NavigationBranchState next) {
    if (!(next == state())) setState(std::move(next));
  }
  // Opens the branch switcher over the context's page; completes when it closes.
  QCoro::Task<> openSwitcher(QWidget* context, ProviderContainer& container);
  [[nodiscard]] bool canOpenSwitcher() const { return static_cast<bool>(m_opener); }

 private:
  SwitcherOpener m_opener;
};

extern const Provider<NavigationBranchSource> navigationBranchProvider;
