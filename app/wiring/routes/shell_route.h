#pragma once

// The shell route: four branches with fixed indexes that the shell and the menus
// pass when they switch branches.

#include "core/routes/app_route.h"

namespace ShellBranchIndex {
constexpr int dashboard = 0;
constexpr int documents = 1;
constexpr int analytics = 2;  // also holds "/reports"
constexpr int settings = 3;
}  // namespace ShellBranchIndex

ShellRoute getShellRoute();
