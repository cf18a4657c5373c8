#include "wiring/routes/settings_routes.h"

#include "features/business/presentation/screens/business_setup_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QWidget>

// A row is added here with its screen, in the branch's order.
RouteList getSettingsBranchRoutes() {
  RouteList routes;
  routes.push_back(unavailableRoute("/settings", "Manage"));
  routes.push_back(AppRoute(QStringLiteral("/business-setup"), [](const PageContext& context) -> QWidget* {
    return new BusinessSetupScreen(context.container, context.router);
  }));
  routes.push_back(unavailableRoute("/products", "Products & Services"));
  routes.push_back(unavailableRoute("/customers", "Customers"));
  routes.push_back(unavailableRoute("/vendors", "Suppliers"));
  routes.push_back(unavailableRoute("/expenses", "Expenses"));
  routes.push_back(unavailableRoute("/trash", "Trash Bin"));
  routes.push_back(unavailableRoute("/analytics/branch/:id", "Branch Analytics"));
  return routes;
}
