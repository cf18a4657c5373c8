#pragma once

// Binds the navigation views' branch source to the branch context and its switcher.

#include "core/providers/provider.h"

[[nodiscard]] Override navigationBranchFromBranchContext();
