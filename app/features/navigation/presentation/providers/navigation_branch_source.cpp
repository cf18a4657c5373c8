/*
 * Copies the few branch values the menu needs out of the session's branch context, so that views
 * can compare small states instead of the whole context.
 */
#include "features/navigation/presentation/providers/navigation_branch_source.h"

#include "session/providers/branch_context_provider.h"

NavigationBranchState navigationBranchStateOf(const BranchContextState& context) {
  NavigationBranchState out;
  out.currentLocationId = context.currentLocationId;
  out.isMultiBranchView = context.isMultiBranchView;
  out.isBranchLocked = context.isBranchLocked;
  // Without an active location the name stays unset and the workshop flag false.
  if (const std::optional<LocationModel> active = context.activeLocation()) {
    out.activeLocationName = active->name;
    out.activeLocationIsWorkshop = active->isWorkshop;
  }
  return out;
}
