#include "core/routes/modules/auth_routes.h"

// One row per sign-in screen, in this order: "/splash", "/select-language",
// "/welcome", "/login", "/register", "/otp", "/first-login-change-password",
// "/forgot-password", "/review", "/suspended". A row is added here with its
// screen; until then its path shows the error page.
RouteList getAuthRoutes() {
  RouteList routes;
  return routes;
}
