#pragma once

// What the router knows about one location: the address as asked for, its path,
// the values of its ":name" segments and of its query, and the in-memory object
// the caller handed over with the navigation. Every page builder and every
// redirect receives one.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <any>
#include <optional>

// A navigation object that carries several values by text key (the preset values
// of a create screen, {"returnCreated": true}, ...).
using NavigationMap = QMap<QString, std::any>;

struct RouteState {
  // The full address: path and query, as navigated to (after trailing-slash
  // clean-up).
  QString uri;
  // The part of the path that the route (and its parents) matched; for the leaf
  // route the whole path without its query.
  QString matchedLocation;
  // The matched route's pattern joined with its parents' ("/reports/view/:reportKey").
  QString fullPath;
  // Values of the ":name" segments, percent-decoded.
  QMap<QString, QString> pathParameters;
  // The query in address order, percent-decoded ('+' reads as a space).
  QList<QPair<QString, QString>> queryParametersAll;
  // The object handed over with the navigation; empty when the location was typed,
  // restored or reached through a redirect.
  std::any extra;
  // Why the location could not be shown (error page only).
  QString error;

  // The first value of the key, or none when the query does not hold it.
  [[nodiscard]] std::optional<QString> queryParameter(const QString& key) const;
  // The segment value; empty text when the route has no such parameter.
  [[nodiscard]] QString pathParameter(const QString& name) const;

  // The navigation object when it has the type T, else null.
  template <class T>
  [[nodiscard]] const T* extraAs() const {
    return std::any_cast<T>(&extra);
  }
  [[nodiscard]] bool hasExtra() const { return extra.has_value(); }
};

namespace routing {

// The path of a location without query or fragment, with a trailing "/" removed
// (except for "/" itself) and a missing leading "/" added.
QString pathOf(const QString& location);
// The location with its path cleaned up as pathOf does; the query is kept as is.
QString canonicalLocation(const QString& location);
// The decoded query pairs of a location.
QList<QPair<QString, QString>> queryOf(const QString& location);

}  // namespace routing
