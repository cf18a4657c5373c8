#include "core/routes/modules/pos_routes.h"

// One row per point-of-sale screen, in this order: "/pos", "/pos/main",
// "/pos/checkout", "/pos/history" (query "dateFrom" and "dateTo"),
// "/pos/held-orders", "/pos/analytics", "/pos/history/:id" (a separate top-level
// route). A row is added here with its screen.
RouteList getPosRoutes() {
  RouteList routes;
  return routes;
}
