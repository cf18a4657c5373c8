#pragma once

// Binds what a point-of-sale receipt reads of the branch context (the active
// branch and the multi-branch switch) to the branch context itself.

#include "core/providers/provider.h"

[[nodiscard]] Override receiptBranchFromBranchContext();
