/*
 * Supplies the navigation's branch state from the branch context: the override seeds a source with
 * the converted current state, then converts the state again on each change and updates that same
 * source.
 */
#include "core/routes/modules/navigation_branch_binding.h"

#include "features/navigation/presentation/providers/navigation_branch_source.h"

#include "core/providers/branch_context_provider.h"
#include "core/widgets/branch_selector_bottom_sheet.h"

#include <memory>

namespace {

NavigationBranchState fromContext(const BranchContextState& s) {
  NavigationBranchState out;
  out.currentLocationId = s.currentLocationId;
  out.isMultiBranchView = s.isMultiBranchView;
  out.isBranchLocked = s.isBranchLocked;
  // Without an active location, the name and the workshop flag keep the defaults of
  // NavigationBranchState.
  if (const std::optional<LocationModel> active = s.activeLocation()) {
    out.activeLocationName = active->name;
    out.activeLocationIsWorkshop = active->isWorkshop;
  }
  return out;
}

QCoro::Task<> openSwitcher(QWidget* context, ProviderContainer& container) {
  co_await BranchSelectorBottomSheet::show(context, container);
}

}  // namespace

Override navigationBranchFromBranchContext() {
  return navigationBranchProvider.overrideWith([](Ref& ref) {
    auto source =
        std::make_shared<NavigationBranchSource>(fromContext(ref.read(branchContextProvider).state()), &openSwitcher);
    // The listener holds the source weakly so that it does not keep it alive; once the source is
    // gone, a notification does nothing.
    std::weak_ptr<NavigationBranchSource> weak = source;
    ref.listen(branchContextProvider, [weak, ref] {
      if (auto s = weak.lock()) s->update(fromContext(ref.read(branchContextProvider).state()));
    });
    return source;
  });
}
