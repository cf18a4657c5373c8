/*
 * Makes a placeholder route whose page builder keeps its own QString copy of the screen name, so
 * the caller's string needn't outlive the call.
 */
#include "wiring/routes/unavailable_route.h"

#include "features/navigation/presentation/screens/unavailable_screen_page.h"

AppRoute unavailableRoute(const char* path, const char* screenName) {
  const QString name = QString::fromUtf8(screenName);
  AppRoute route(QString::fromUtf8(path),
                 [name](const PageContext& ctx) -> QWidget* { return new UnavailableScreenPage(ctx.container, name); });
  route.unavailable = true;
  return route;
}
