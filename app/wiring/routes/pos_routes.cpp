/*
 * Builds the table of point-of-sale routes, pairing each path with a builder that makes its
 * screen. Filling the table constructs no widget: a screen comes into being when its builder is
 * called with a PageContext, which supplies the container, the router and the route's state. The
 * builders capture nothing, so whatever differs between two visits to a path comes from that
 * context.
 */
#include "wiring/routes/pos_routes.h"

#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/pos_analytics_screen.h"
#include "features/pos/presentation/screens/pos_detail_screen.h"
#include "features/pos/presentation/screens/pos_held_orders_screen.h"
#include "features/pos/presentation/screens/pos_history_screen.h"
#include "features/pos/presentation/screens/pos_loading_screen.h"
#include "features/pos/presentation/screens/pos_screen.h"

#include "core/routes/app_router.h"

#include <QWidget>

// One row per point-of-sale screen, in this order: "/pos", "/pos/main",
// "/pos/checkout", "/pos/history" (query "dateFrom" and "dateTo"),
// "/pos/held-orders", "/pos/analytics", "/pos/history/:id" (a separate top-level
// route).
RouteList getPosRoutes() {
  RouteList routes;
  routes.push_back(AppRoute(QStringLiteral("/pos"), [](const PageContext& context) -> QWidget* {
    return new PosLoadingScreen(context.container, context.router);
  }));
  // Some screens of this table take the router by pointer and others take the object itself, so
  // the & follows each constructor.
  routes.push_back(AppRoute(
      "/pos/main", [](const PageContext& ctx) -> QWidget* { return new PosScreen(ctx.container, &ctx.router); }));
  routes.push_back(AppRoute("/pos/checkout", [](const PageContext& ctx) -> QWidget* {
    return new CheckoutScreen(ctx.container, &ctx.router);
  }));
  routes.push_back(AppRoute("/pos/history", [](const PageContext& ctx) -> QWidget* {
    // A date missing from the query becomes a null QString: with only dateFrom given, the screen
    // gets that text and a null dateTo.
    return new PosHistoryScreen(ctx.container, ctx.router,
                                ctx.state.queryParameter(QStringLiteral("dateFrom")).value_or(QString()),
                                ctx.state.queryParameter(QStringLiteral("dateTo")).value_or(QString()));
  }));
  routes.push_back(AppRoute("/pos/analytics", [](const PageContext& ctx) -> QWidget* {
    return new PosAnalyticsScreen(ctx.container, ctx.router);
  }));
  routes.push_back(AppRoute("/pos/history/:id", [](const PageContext& ctx) -> QWidget* {
    // The id is the text of the path segment, so "/pos/history/42" hands over "42".
    return new PosDetailScreen(ctx.container, ctx.router, ctx.state.pathParameter(QStringLiteral("id")));
  }));
  routes.push_back(AppRoute("/pos/held-orders", [](const PageContext& ctx) -> QWidget* {
    return new PosHeldOrdersScreen(ctx.container, &ctx.router);
  }));
  return routes;
}
