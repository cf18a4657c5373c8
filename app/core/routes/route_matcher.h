#pragma once

// Finds the routes that a location stands for: top-level entries in table order,
// child routes after their parent, the first route list that matches the whole
// path wins. Plain logic, no widgets.

#include "core/routes/app_route.h"

#include <vector>

// One matched route with the state its page is built from (a parent's matched
// location is the part of the path it covers).
struct RouteMatchStep {
  const AppRoute* route = nullptr;
  RouteState state;
};

struct RouteMatch {
  // From the top-level route down to the leaf; empty when nothing matched.
  std::vector<RouteMatchStep> steps;
  // The shell route and branch the routes belong to; none for routes outside the shell.
  const ShellRoute* shell = nullptr;
  int branchIndex = -1;

  [[nodiscard]] bool found() const { return !steps.empty(); }
  [[nodiscard]] bool inShell() const { return shell != nullptr; }
  [[nodiscard]] const RouteMatchStep& leaf() const { return steps.back(); }
};

namespace routing {

// Matches the location (path and query; the extra is handed to every step).
RouteMatch match(const RouteTable& table, const QString& location, const std::any& extra = {});

// The state of a location that no route matched.
RouteState unmatchedState(const QString& location, const std::any& extra = {});

}  // namespace routing
