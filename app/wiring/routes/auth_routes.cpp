/*
 * Pairs each sign-in path with its screen through one template, so the table below holds nothing
 * but paths and types. The global redirect decides which of these screens a session may see, and
 * it knows them by the same path texts.
 */
#include "wiring/routes/auth_routes.h"

#include "features/auth/presentation/screens/first_login_password_screen.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/otp_screen.h"
#include "features/auth/presentation/screens/register_screen.h"
#include "features/auth/presentation/screens/select_language_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/auth/presentation/screens/status_screens.h"
#include "features/auth/presentation/screens/welcome_screen.h"

#include "core/routes/app_router.h"

#include <QWidget>

namespace {

// A route whose screen is built from the provider scope and the router.
template <class Screen>
AppRoute screenRoute(const char* path) {
  // Works for a screen whose constructor takes just the container and the router; one that needs
  // an id or a query value needs its own builder.
  return AppRoute(QString::fromLatin1(path),
                  [](const PageContext& context) -> QWidget* { return new Screen(context.container, context.router); });
}

}  // namespace

// One row per sign-in screen, in this order: "/splash", "/select-language",
// "/welcome", "/login", "/register", "/otp", "/first-login-change-password",
// "/forgot-password", "/review", "/suspended".
RouteList getAuthRoutes() {
  RouteList routes;
  // The router starts here, and the redirect lets this path through without a check.
  routes.push_back(screenRoute<SplashScreen>("/splash"));
  routes.push_back(screenRoute<SelectLanguageScreen>("/select-language"));
  routes.push_back(screenRoute<WelcomeScreen>("/welcome"));
  routes.push_back(screenRoute<LoginScreen>("/login"));
  routes.push_back(screenRoute<RegisterScreen>("/register"));
  // The redirect sends users to "/otp", "/welcome", "/first-login-change-password", "/review" and
  // "/suspended" by literal text, so renaming a path means changing both places.
  routes.push_back(screenRoute<OtpScreen>("/otp"));
  routes.push_back(screenRoute<FirstLoginPasswordScreen>("/first-login-change-password"));
  routes.push_back(screenRoute<ForgotPasswordScreen>("/forgot-password"));
  routes.push_back(screenRoute<ReviewScreen>("/review"));
  routes.push_back(screenRoute<SuspendedScreen>("/suspended"));
  return routes;
}
