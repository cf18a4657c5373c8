#include "core/routes/modules/dashboard_routes.h"

// A row is added here with its screen, in the branch's order: "/", "/search",
// "/admin/pending", "/notifications", "/business-overview", "/employees", ...
RouteList getDashboardBranchRoutes() {
  RouteList routes;

  // No page of its own: always on to the finance hub, which passes the global
  // redirect (and its analytics gate) again.
  AppRoute businessOverview;
  businessOverview.path = QStringLiteral("/business-overview");
  businessOverview.redirect = [](const RouteState&) -> std::optional<QString> {
    return QStringLiteral("/analytics");
  };
  routes.push_back(std::move(businessOverview));

  return routes;
}
