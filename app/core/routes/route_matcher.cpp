/*
 * Turns a location into the chain of routes from a top-level one down to the leaf, by depth-first
 * search with backtracking. match builds one Input and tries the table's entries; matchRoute
 * consumes the segments its pattern covers and hands the rest to matchList, which calls matchRoute
 * for the children. The out vector is a shared stack: a route is pushed before its children are
 * tried and popped when none fits. The steps point into the table, so it must outlive the result
 * unchanged.
 */
#include "core/routes/route_matcher.h"

#include <QStringList>
#include <QUrl>

namespace routing {

namespace {

QStringList segmentsOf(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// An own path that starts with "/" drops the parent's pattern; otherwise "/reports" and "view/:id"
// give "/reports/view/:id".
QString joinFull(const QString& parent, const QString& own) {
  if (own.startsWith(QLatin1Char('/'))) return own;
  if (parent.isEmpty() || parent == QLatin1String("/")) return QLatin1Char('/') + own;
  return parent + QLatin1Char('/') + own;
}

// extra points at the caller's object and is good only during the match call; the steps hold
// copies.
struct Input {
  QString uri;
  QStringList segments;
  QList<QPair<QString, QString>> query;
  const std::any* extra;
};

bool matchList(const RouteList& routes, const Input& in, qsizetype start, const QString& parentFull,
               const QMap<QString, QString>& params, std::vector<RouteMatchStep>& out);

// Matches one route (and, when it covers only a part of the path, its children)
// against the segments from start on; appends the chain to out.
bool matchRoute(const AppRoute& route, const Input& in, qsizetype start, const QString& parentFull,
                const QMap<QString, QString>& params, std::vector<RouteMatchStep>& out) {
  const QStringList pattern = segmentsOf(route.path);
  // Keeps in.segments[start + i] in range in the loop below.
  if (start + pattern.size() > in.segments.size()) return false;
  QMap<QString, QString> own = params;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QString& want = pattern[i];
    const QString& have = in.segments[start + i];
    if (want.startsWith(QLatin1Char(':'))) {
      // Decoded after the split, so "a%2Fb" stays one segment and yields "a/b". A child's value
      // replaces a parent's of the same name.
      own.insert(want.mid(1), QUrl::fromPercentEncoding(have.toUtf8()));
    } else if (want != have) {
      return false;
    }
  }
  const qsizetype end = start + pattern.size();
  RouteMatchStep step;
  step.route = &route;
  step.state.uri = in.uri;
  step.state.matchedLocation = QLatin1Char('/') + in.segments.mid(0, end).join(QLatin1Char('/'));
  step.state.fullPath = joinFull(parentFull, route.path);
  step.state.pathParameters = own;
  step.state.queryParametersAll = in.query;
  step.state.extra = *in.extra;
  if (end == in.segments.size()) {
    out.push_back(std::move(step));
    return true;
  }
  // A partial cover counts only when a child finishes the path. The pattern "/" has no segments,
  // so its children start at the same segment.
  if (route.routes.empty()) return false;
  // Copied first, because the move below takes the state's contents away.
  const QString full = step.state.fullPath;
  out.push_back(std::move(step));
  if (matchList(route.routes, in, end, full, own, out)) return true;
  out.pop_back();
  return false;
}

bool matchList(const RouteList& routes, const Input& in, qsizetype start, const QString& parentFull,
               const QMap<QString, QString>& params, std::vector<RouteMatchStep>& out) {
  // Order decides: with ":id" ahead of "new", the segment "new" would be taken as an id.
  for (const AppRoute& route : routes) {
    if (matchRoute(route, in, start, parentFull, params, out)) return true;
  }
  return false;
}

Input inputOf(const QString& location, const std::any& extra) {
  Input in;
  in.uri = canonicalLocation(location);
  in.segments = segmentsOf(pathOf(location));
  in.query = queryOf(location);
  in.extra = &extra;
  return in;
}

}  // namespace

RouteMatch match(const RouteTable& table, const QString& location, const std::any& extra) {
  const Input in = inputOf(location, extra);
  RouteMatch result;
  for (const RouteEntry& entry : table) {
    if (const auto* route = std::get_if<AppRoute>(&entry)) {
      if (matchRoute(*route, in, 0, {}, {}, result.steps)) return result;
      continue;
    }
    const auto& shell = std::get<ShellRoute>(entry);
    for (size_t b = 0; b < shell.branches.size(); ++b) {
      if (matchList(shell.branches[b].routes, in, 0, {}, {}, result.steps)) {
        result.shell = &shell;
        result.branchIndex = static_cast<int>(b);
        return result;
      }
    }
  }
  return result;
}

RouteState unmatchedState(const QString& location, const std::any& extra) {
  RouteState state;
  state.uri = canonicalLocation(location);
  state.matchedLocation = pathOf(location);
  state.queryParametersAll = queryOf(location);
  state.extra = extra;
  return state;
}

}  // namespace routing
