// The one router of the application: the authentication routes, the point-of-sale
// routes and the branch shell, under the global redirect, refreshed on every new
// session, language or business profile state.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/routes/app_router.h"
#include "core/services/localization_notifier.h"
#include "core/utils/global_keys.h"
#include "wiring/route_guards.h"
#include "wiring/router_refresh_notifier.h"
#include "wiring/routes/auth_routes.h"
#include "wiring/routes/pos_routes.h"
#include "wiring/routes/shell_route.h"

std::optional<QString> handleAppRedirect(const RouteState& state, const Ref& ref) {
  return handleAppRedirect(ref.read(authProvider).state(), ref.read(localizationProvider).state(),
                           ref.read(businessProvider).state(), state.matchedLocation);
}

const Provider<AppRouter> routerProvider("routerProvider", [](Ref& ref) {
  auto refresh = std::make_shared<RouterRefreshNotifier>(ref);

  RouterConfig config;
  config.initialLocation = QStringLiteral("/splash");
  config.navigatorKey = &appNavigatorKey;
  for (AppRoute& route : getAuthRoutes()) config.routes.emplace_back(std::move(route));
  for (AppRoute& route : getPosRoutes()) config.routes.emplace_back(std::move(route));
  config.routes.emplace_back(getShellRoute());
  const Ref reader = ref;
  config.redirect = [reader](const RouteState& state) { return handleAppRedirect(state, reader); };
  config.refreshListenable = refresh;
  return std::make_shared<AppRouter>(std::move(config));
});
