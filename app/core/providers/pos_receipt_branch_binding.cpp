/*
 * Gives the receipt a source that looks up the branch context anew at each read, so a branch
 * switch shows without rebuilding the source.
 */
#include "core/providers/pos_receipt_branch_binding.h"

#include "features/pos/domain/services/pos_receipt_output.h"

#include "core/providers/branch_context_provider.h"

Override receiptBranchFromBranchContext() {
  return posReceiptBranchProvider.overrideWith([](Ref& ref) {
    // Copied, because the Ref passed in lives only as long as the build call, while the closure
    // outlasts it.
    const Ref reader = ref;
    auto source = std::make_shared<PosReceiptBranchSource>();
    source->read = [reader] {
      const BranchContextState& branch = reader.read(branchContextProvider).state();
      return PosReceiptBranch{.location = branch.activeLocation(), .multiBranch = branch.isMultiBranchEnabled};
    };
    return source;
  });
}
