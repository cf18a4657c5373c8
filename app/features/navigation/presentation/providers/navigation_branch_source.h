#pragma once

// What the navigation views show of the branch context (the session tier's):
// the active branch (its name and workshop flag), the all-branches view and the
// branch lock.

#include <QString>

#include <optional>

struct BranchContextState;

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

// The navigation's view of the branch context now.
[[nodiscard]] NavigationBranchState navigationBranchStateOf(const BranchContextState& context);
