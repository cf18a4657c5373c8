#include "core/routes/modules/dashboard_routes.h"

#include "features/auth/presentation/screens/admin_pending_screen.h"

#include "core/routes/app_router.h"
#include "core/routes/modules/unavailable_route.h"

// A row is added here with its screen, in the branch's order: "/", "/search",
// "/admin/pending", "/notifications", "/business-overview", "/employees", ...
RouteList getDashboardBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/", "Dashboard"));
  // Platform administrators only: the global redirect turns everyone else away.
  routes.push_back(AppRoute(QStringLiteral("/admin/pending"), [](const PageContext& context) -> QWidget* {
    return new AdminPendingScreen(context.container, context.router);
  }));
  routes.push_back(unavailableRoute("/employees", "Employees"));
  routes.push_back(unavailableRoute("/locations", "Locations & Branches"));
  routes.push_back(unavailableRoute("/stock-transfers", "Stock Transfers"));
  routes.push_back(unavailableRoute("/cash-drawer", "Cash Drawer"));
  routes.push_back(unavailableRoute("/cash-drawer/history", "Shift History"));
  routes.push_back(unavailableRoute("/cash-accounts/safe", "Cash Vault & Safe"));

  // No page of its own: always on to the finance hub, which passes the global
  // redirect (and its analytics gate) again.
  AppRoute businessOverview;
  businessOverview.path = QStringLiteral("/business-overview");
  businessOverview.redirect = [](const RouteState&) -> std::optional<QString> { return QStringLiteral("/analytics"); };
  routes.push_back(std::move(businessOverview));

  return routes;
}
