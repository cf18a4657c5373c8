# The router mechanism: route table, matching, page stacks, branch shell, error page.
list(APPEND KAVORI_CORE_SOURCES
  routes/route_state.h routes/route_state.cpp
  routes/app_route.h
  routes/route_matcher.h routes/route_matcher.cpp
  routes/router_error_page.h routes/router_error_page.cpp
  routes/app_router.h routes/app_router.cpp
)
# The application's router: the global redirect, the refresh signal and the
# provider. These read the session and business profile holders, so whatever
# links them also links kavori_feature_auth and kavori_feature_business.
list(APPEND KAVORI_CORE_SOURCES
  routes/route_guards.h routes/route_guards.cpp
  routes/router_refresh_notifier.h routes/router_refresh_notifier.cpp
  routes/router_provider.cpp
)
