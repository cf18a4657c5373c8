#include "wiring/routes/shell_route.h"

#include "features/navigation/presentation/screens/main_navigation_shell.h"

#include "wiring/routes/analytics_routes.h"
#include "wiring/routes/dashboard_routes.h"
#include "wiring/routes/documents_routes.h"
#include "wiring/routes/settings_routes.h"

// Branches in index order with their initial locations, framed by the
// navigation shell (sidebar, or drawer and bottom bar).
ShellRoute getShellRoute() {
  ShellRoute shell;
  shell.branches.push_back(ShellBranch{getDashboardBranchRoutes(), QStringLiteral("/")});
  shell.branches.push_back(ShellBranch{getDocumentsBranchRoutes(), QStringLiteral("/documents")});
  shell.branches.push_back(ShellBranch{getAnalyticsBranchRoutes(), QStringLiteral("/analytics")});
  shell.branches.push_back(ShellBranch{getSettingsBranchRoutes(), QStringLiteral("/settings")});
  shell.builder = [](const ShellContext& ctx) -> QWidget* { return new MainNavigationShell(ctx.container, ctx.shell); };
  return shell;
}
