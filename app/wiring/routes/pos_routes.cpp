#include "wiring/routes/pos_routes.h"

#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/pos_loading_screen.h"
#include "features/pos/presentation/screens/pos_screen.h"

#include "core/routes/app_router.h"

#include <QWidget>

// One row per point-of-sale screen, in this order: "/pos", "/pos/main",
// "/pos/checkout", "/pos/history" (query "dateFrom" and "dateTo"),
// "/pos/held-orders", "/pos/analytics", "/pos/history/:id" (a separate top-level
// route). A row is added here with its screen; until then the sales history and
// the held bills are not-available pages of the dashboard branch, inside the
// shell with its menu and back button.
RouteList getPosRoutes() {
  RouteList routes;
  routes.push_back(AppRoute(QStringLiteral("/pos"), [](const PageContext& context) -> QWidget* {
    return new PosLoadingScreen(context.container, context.router);
  }));
  routes.push_back(AppRoute(
      "/pos/main", [](const PageContext& ctx) -> QWidget* { return new PosScreen(ctx.container, &ctx.router); }));
  routes.push_back(AppRoute("/pos/checkout", [](const PageContext& ctx) -> QWidget* {
    return new CheckoutScreen(ctx.container, &ctx.router);
  }));
  return routes;
}
