#pragma once

// Terms: location = a path with its query; shell = the frame around the branch
// pages; branch = one of the shell's sections, with its own page stack.
//
// The router: turns locations into pages. It keeps a root page stack whose
// entries are full-window pages or the branch shell; the shell keeps one page
// stack per branch, so switching branches and coming back shows a branch as it
// was left. Every navigation first passes the global redirect (and then the
// matched routes' own redirects); a location that nothing matches shows the error
// page. A refresh signal re-runs the redirects for the location on screen.
//
// The router works without a view (its stacks are plain data); createView()
// gives the widget that shows the page on screen, built with the provider scope
// the screens read from.

#include "core/providers/listenable.h"
#include "core/providers/provider.h"
#include "core/routes/app_route.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

class NavigatorKey;
class QWidget;

namespace routing_detail {
struct ShellModel;
}

struct RouterConfig {
  QString initialLocation = QStringLiteral("/");
  RouteTable routes;
  // Runs before every navigation and on every location a redirect produced.
  RouteRedirect redirect;
  // Each notification re-runs the redirects for the location on screen (once
  // per turn of the event loop, however many notifications came).
  std::shared_ptr<Listenable> refreshListenable;
  // The page for a location that could not be shown; the standard error page
  // when empty.
  PageBuilder errorBuilder;
  // Receives the router's view as the overlay host (toasts, in-window dialogs).
  NavigatorKey* navigatorKey = nullptr;
  // More redirects than this in one navigation end on the error page.
  int redirectLimit = 5;
};

class BranchShell;

class AppRouter : public Listenable {
 public:
  explicit AppRouter(RouterConfig config);
  ~AppRouter() override;
  AppRouter(const AppRouter&) = delete;
  AppRouter& operator=(const AppRouter&) = delete;

  // Replaces the page stack by the pages of the location (inside the shell, the
  // stack of the location's branch; the other branches keep theirs). When that
  // takes away a page holding an UnsavedChangesGuard with unsaved changes, the
  // page asks first (brought on screen when it is on top of another branch) and
  // the location is gone to only on "Discard".
  void go(QString location, std::any extra = {});
  // Puts the location's page above the current one. The task completes with the
  // value the page is popped with (empty when it is popped without one or removed
  // by another navigation). The page is pushed at once, whether or not the task
  // is awaited.
  QCoro::Task<std::any> push(QString location, std::any extra = {});
  // Replaces the page on top by the location's page; whoever awaits the replaced
  // page's result gets the new page's result.
  void replace(QString location, std::any extra = {});
  // Removes the page on top (in the branch on screen when it has a page to go back
  // to, else in the root stack) and hands the result to whoever pushed it. False
  // when there is nothing to go back to.
  bool pop(std::any result = {});
  // A back request: like pop, but a page holding an UnsavedChangesGuard with
  // unsaved changes asks first (false now; it closes itself on "Discard"), and
  // when only the shell page itself could go, its pop guard
  // (BranchShell::setPopGuard) decides first.
  bool maybePop(std::any result = {});
  [[nodiscard]] bool canPop() const;
  // Runs the redirects for the location on screen now; a new target is gone to.
  void refresh();
  // Builds every page again from its location (and the shell its frame), for a
  // change each page reads when it is built, such as the theme. The stacks, the
  // results awaited and the branch on screen stay; a page keeps its widget when
  // it follows such changes itself (keepWhenRebuilt) or holds what the user
  // entered (unsaved changes, or a field typed into). The focus goes to the same
  // control on the new page, when it has one.
  void rebuildPages();
  // Marks a page that follows the theme itself: rebuildPages leaves it.
  static void keepWhenRebuilt(QWidget* page);
  // Whether a link to the location would open no screen of its own: after the
  // routes' own redirects it ends on a route marked unavailable (the page naming
  // a screen not built yet), matches no route (the error page), or redirects in
  // a loop. The global redirect is left out: it answers who may go, not what is
  // built. Links (quick actions, the quick-create cards) are hidden on true.
  [[nodiscard]] bool showsNoScreen(const QString& location) const;

  // The full address on screen (path and query).
  [[nodiscard]] QString location() const;
  // The state of the page on screen.
  [[nodiscard]] const RouteState& state() const;
  // The shell when it is on screen, else null.
  [[nodiscard]] BranchShell* currentShell() const;
  // The addresses of the root stack from bottom to top; a shell entry reads as
  // "shell:" and the address on screen in it.
  [[nodiscard]] QStringList rootLocations() const;

  // The view of the router; created once, shown by the root view. The screens are
  // built with the container. On the view, Alt+Left, the mouse's back button and
  // Escape on a pushed page are back requests (BackNavigation).
  QWidget* createView(ProviderContainer& container, QWidget* parent = nullptr);
  [[nodiscard]] QWidget* view() const;
  // The widget of the page on screen (null without a view).
  [[nodiscard]] QWidget* currentPage() const;

  // The router whose view holds the widget, or null.
  static AppRouter* of(const QWidget* widget);
  // The matched location of the page that holds the widget; throws
  // std::logic_error for a widget that is not on a page of a router.
  static QString pathOf(const QWidget* widget);

 private:
  friend class BranchShell;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The shell's handle that the frame and the menus work with: which branch is on
// screen, the branch's view, branch switching.
class BranchShell : public Listenable {
 public:
  ~BranchShell() override;

  [[nodiscard]] int currentIndex() const;
  [[nodiscard]] int branchCount() const;
  // Shows the branch as it was left (its redirects run again for the location it
  // shows); with initialLocation, or when the branch was never shown, goes to the
  // branch's initial location instead, resetting its stack (asking first, as
  // AppRouter::go does, when that takes away a page with unsaved changes).
  void goBranch(int index, bool initialLocation = false);
  // The widget that shows the branch on screen; the shell frame places it.
  [[nodiscard]] QWidget* branchView() const;
  // The state of the page on screen in the shell.
  [[nodiscard]] const RouteState& state() const;
  [[nodiscard]] QString location() const;
  // The addresses of a branch's page stack, bottom first (empty: never shown).
  [[nodiscard]] QStringList branchLocations(int index) const;
  [[nodiscard]] QString initialLocation(int index) const;
  // Asked by AppRouter::maybePop when the branch on screen has no page to go back
  // to; answering false keeps the shell page (the guard then acts itself).
  void setPopGuard(std::function<bool()> guard);
  [[nodiscard]] AppRouter& router() const { return *m_router; }

 private:
  friend class AppRouter;
  friend struct AppRouter::Impl;
  BranchShell(AppRouter* router, routing_detail::ShellModel* model) : m_router(router), m_model(model) {}
  void emitChanged() { notifyListeners(); }

  AppRouter* m_router;
  routing_detail::ShellModel* m_model;  // the router's record of this shell; null once it is gone
};

// The one router of the application, created at the first read and kept for the
// whole run: initial location "/splash", the sign-in routes, the point-of-sale
// routes and the branch shell, the global redirect (handleAppRedirect) and the
// refresh signal (RouterRefreshNotifier). Reading it creates the session,
// language and business profile holders. Linking it needs the auth and business
// feature libraries.
extern const Provider<AppRouter> routerProvider;
