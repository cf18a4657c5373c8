#include "wiring/routes/analytics_routes.h"

#include "wiring/routes/unavailable_route.h"

// A row is added here with its screen, in the branch's order.
RouteList getAnalyticsBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/analytics", "Finance"));
  routes.push_back(unavailableRoute("/reports", "Reports"));
  return routes;
}
