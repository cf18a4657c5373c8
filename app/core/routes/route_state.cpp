/*
 * Takes a location text apart into path and query and looks up the values a RouteState holds.
 * pathOf, canonicalLocation and queryOf share split, so they agree on where the path ends, and the
 * first two share cleanPath. Only the query pairs are decoded here; the path keeps its percent
 * signs.
 */
#include "core/routes/route_state.h"

#include <QUrl>

std::optional<QString> RouteState::queryParameter(const QString& key) const {
  for (const auto& [k, v] : queryParametersAll) {
    if (k == key) return v;
  }
  return std::nullopt;
}

QString RouteState::pathParameter(const QString& name) const { return pathParameters.value(name); }

namespace routing {

namespace {

// Splits off the query (and drops a fragment).
void split(const QString& location, QString* path, QString* query) {
  QString rest = location;
  const qsizetype hash = rest.indexOf(QLatin1Char('#'));
  // The fragment goes first, so a "?" inside it starts no query: "/a#x?y=1" gives the path "/a"
  // and no query.
  if (hash >= 0) rest.truncate(hash);
  const qsizetype q = rest.indexOf(QLatin1Char('?'));
  *path = q >= 0 ? rest.left(q) : rest;
  *query = q >= 0 ? rest.mid(q + 1) : QString();
}

QString cleanPath(QString path) {
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

QString decodeComponent(QString text) {
  // Must precede the percent-decoding, or an encoded plus would turn into a space: "a+b%2Bc" gives
  // "a b+c".
  text.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

QString pathOf(const QString& location) {
  QString path, query;
  split(location, &path, &query);
  return cleanPath(path);
}

QString canonicalLocation(const QString& location) {
  QString path, query;
  split(location, &path, &query);
  path = cleanPath(path);
  return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

QList<QPair<QString, QString>> queryOf(const QString& location) {
  QString path, query;
  split(location, &path, &query);
  QList<QPair<QString, QString>> pairs;
  if (query.isEmpty()) return pairs;
  for (const QString& part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    // Only the first "=" divides: "a=b=c" gives "a" and "b=c", while "flag" alone gives an empty
    // value.
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    const QString key = decodeComponent(eq >= 0 ? part.left(eq) : part);
    const QString value = eq >= 0 ? decodeComponent(part.mid(eq + 1)) : QString();
    pairs.append({key, value});
  }
  return pairs;
}

}  // namespace routing
