#include "core/routes/modules/documents_routes.h"

// A row is added here with its screen, in the branch's order.
RouteList getDocumentsBranchRoutes() {
  RouteList routes;
  return routes;
}
