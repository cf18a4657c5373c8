#include "wiring/routes/documents_routes.h"

#include "wiring/routes/unavailable_route.h"

// A row is added here with its screen, in the branch's order.
RouteList getDocumentsBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/documents", "Documents"));
  routes.push_back(unavailableRoute("/repairs", "Repairs"));
  routes.push_back(unavailableRoute("/repairs/workshop-inbox", "Workshop Inbox"));
  routes.push_back(unavailableRoute("/repairs/:id", "Repair Details"));
  routes.push_back(unavailableRoute("/invoices/:id", "Invoice Details"));
  routes.push_back(unavailableRoute("/appointments", "Appointments"));
  routes.push_back(unavailableRoute("/bookings", "Bookings"));
  routes.push_back(unavailableRoute("/grns", "Goods Received (GRN)"));
  routes.push_back(unavailableRoute("/grns/:id", "GRN Details"));
  routes.push_back(unavailableRoute("/warranties", "Warranties & Returns"));
  routes.push_back(unavailableRoute("/cheques", "Cheques"));
  return routes;
}
