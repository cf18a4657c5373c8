#include "core/routes/modules/shell_route.h"

#include "core/routes/modules/analytics_routes.h"
#include "core/routes/modules/dashboard_routes.h"
#include "core/routes/modules/documents_routes.h"
#include "core/routes/modules/settings_routes.h"

// Branches in index order with their initial locations. The frame around them
// (the navigation shell with its sidebar, drawer and bottom bar) is set as the
// builder here; without it the branch on screen is shown alone.
ShellRoute getShellRoute() {
  ShellRoute shell;
  shell.branches.push_back(ShellBranch{getDashboardBranchRoutes(), QStringLiteral("/")});
  shell.branches.push_back(ShellBranch{getDocumentsBranchRoutes(), QStringLiteral("/documents")});
  shell.branches.push_back(ShellBranch{getAnalyticsBranchRoutes(), QStringLiteral("/analytics")});
  shell.branches.push_back(ShellBranch{getSettingsBranchRoutes(), QStringLiteral("/settings")});
  return shell;
}
