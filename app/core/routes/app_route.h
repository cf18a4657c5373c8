#pragma once

// The route table the router is built from: path patterns with ":name" segments,
// the builder of each page, an optional route-level redirect, child routes with
// relative paths, and one kind of shell route whose branches each keep their own
// page stack.

#include "core/routes/route_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class AppRouter;
class BranchShell;
class ProviderContainer;
class QWidget;

// What a page builder works with: the state of its location, the provider scope
// the screen reads from, and the router it navigates with. The references hold
// for the call only: a screen copies the values it keeps.
struct PageContext {
  const RouteState& state;
  ProviderContainer& container;
  AppRouter& router;
};

// Makes the page's widget; the router owns the result.
using PageBuilder = std::function<QWidget*(const PageContext&)>;
// Answers another location to go to, or none to let the location through.
using RouteRedirect = std::function<std::optional<QString>(const RouteState&)>;

struct AppRoute {
  // Absolute for a top-level route or a branch route ("/pos/history/:id"),
  // relative for a child ("view/:reportKey").
  QString path;
  PageBuilder builder;
  RouteRedirect redirect;
  std::vector<AppRoute> routes;  // children
  // The builder shows the page that names a screen not built yet; links to the
  // route are hidden (AppRouter::showsNoScreen).
  bool unavailable = false;
  // Locations of a built route whose part is not built yet (a tab of a hub):
  // links there are hidden as for an unavailable route.
  std::function<bool(const RouteState&)> unavailableAt;
  // A navigation to this route's page with another query keeps the page on
  // screen and hands it the new location (RouteQueryReceiver) instead of
  // building it afresh.
  bool keepsPageOnNewQuery = false;

  AppRoute() = default;
  AppRoute(QString path, PageBuilder builder, std::vector<AppRoute> children = {})
      : path(std::move(path)), builder(std::move(builder)), routes(std::move(children)) {}
};

using RouteList = std::vector<AppRoute>;

// A page of a keepsPageOnNewQuery route: told the new location when a navigation
// changes only its query.
class RouteQueryReceiver {
 public:
  virtual ~RouteQueryReceiver() = default;
  virtual void takeRouteState(const RouteState& state) = 0;
};

// One branch of the shell: its routes, and the location it starts at (the path of
// its first route when left empty).
struct ShellBranch {
  RouteList routes;
  QString initialLocation;
};

struct ShellContext {
  BranchShell& shell;
  ProviderContainer& container;
  AppRouter& router;
};

// Makes the frame around the branches; the frame must place shell.branchView()
// (the branch on screen) inside itself. Without a builder the branch view is
// shown alone.
using ShellBuilder = std::function<QWidget*(const ShellContext&)>;

struct ShellRoute {
  std::vector<ShellBranch> branches;
  ShellBuilder builder;
};

// A top-level entry: a plain route (with its children) or the shell route.
using RouteEntry = std::variant<AppRoute, ShellRoute>;
using RouteTable = std::vector<RouteEntry>;
