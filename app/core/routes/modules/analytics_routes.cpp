#include "core/routes/modules/analytics_routes.h"

// A row is added here with its screen, in the branch's order.
RouteList getAnalyticsBranchRoutes() {
  RouteList routes;
  return routes;
}
