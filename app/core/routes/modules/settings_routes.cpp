#include "core/routes/modules/settings_routes.h"

// A row is added here with its screen, in the branch's order.
RouteList getSettingsBranchRoutes() {
  RouteList routes;
  return routes;
}
