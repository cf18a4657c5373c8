/*
 * Builds the "/analytics" and "/reports" pages from the provider scope, the router and values read
 * out of the address. The global redirect checks their paths separately.
 */
#include "wiring/routes/analytics_routes.h"

#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/reports/presentation/screens/report_detail_screen.h"
#include "features/reports/presentation/screens/reports_screen.h"

#include "core/routes/app_router.h"
#include "wiring/routes/unavailable_route.h"

#include <QWidget>

// The finance hub and the reports centre, in matching order.
RouteList getAnalyticsBranchRoutes() {
  RouteList routes;
  AppRoute analytics("/analytics", [](const PageContext& c) -> QWidget* {
    return new AnalyticsScreen(c.container, c.router, c.state.queryParameter(QStringLiteral("tab")));
  });
  // The drawer tab lives with the cash drawer: its own gates then apply.
  analytics.redirect = [](const RouteState& state) -> std::optional<QString> {
    // "/analytics?tab=drawer" becomes "/cash-drawer"; another tab, or none, stays and reaches the
    // screen as given.
    if (state.queryParameter(QStringLiteral("tab")) == QLatin1String("drawer")) return QStringLiteral("/cash-drawer");
    return std::nullopt;
  };
  routes.push_back(std::move(analytics));
  AppRoute reports(QStringLiteral("/reports"),
                   [](const PageContext& c) -> QWidget* { return new ReportsScreen(c.container, c.router); });
  // The child path is relative and gives "/reports/view/:reportKey", the prefix the reports gate
  // tests for. It is added before reports is moved into the list.
  reports.routes.push_back(AppRoute(QStringLiteral("view/:reportKey"), [](const PageContext& c) -> QWidget* {
    return new ReportDetailScreen(c.container, c.router, c.state.pathParameter(QStringLiteral("reportKey")));
  }));
  routes.push_back(std::move(reports));
  return routes;
}
