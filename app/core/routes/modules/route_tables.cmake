# The route tables, one source file per table; each screen adds its own row.
list(APPEND KAVORI_CORE_SOURCES
  routes/modules/auth_routes.h routes/modules/auth_routes.cpp
  routes/modules/pos_routes.h routes/modules/pos_routes.cpp
  routes/modules/dashboard_routes.h routes/modules/dashboard_routes.cpp
  routes/modules/documents_routes.h routes/modules/documents_routes.cpp
  routes/modules/analytics_routes.h routes/modules/analytics_routes.cpp
  routes/modules/settings_routes.h routes/modules/settings_routes.cpp
  routes/modules/shell_route.h routes/modules/shell_route.cpp
)
