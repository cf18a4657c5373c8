#pragma once

// The plain side of the paged list benches: one page asked for through a plain
// QNetworkAccessManager and waited for, and one text of each record it holds,
// read straight from the JSON (no records, no client).

#include "paint_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace bench {

// The page's address: page and limit, and one more parameter when it has a value.
inline QUrl plainPageUrl(const QString& base, const QString& path, int page, int limit, const QString& key = {},
                         const QString& value = {}) {
  QUrl url(base + path);
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("page"), QString::number(page));
  q.addQueryItem(QStringLiteral("limit"), QString::number(limit));
  if (!value.isEmpty()) q.addQueryItem(key, value);
  url.setQuery(q);
  return url;
}

// The `field` of each record in the answer's data.`list`.
inline QStringList plainTexts(QNetworkAccessManager& network, const QUrl& url, const QString& list,
                              const QString& field) {
  QNetworkReply* reply = network.get(QNetworkRequest(url));
  waitFor([&] { return reply->isFinished(); }, "the plain request");
  QStringList texts;
  const QJsonArray rows =
      QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value(list).toArray();
  for (const QJsonValue& v : rows) texts << v.toObject().value(field).toString();
  reply->deleteLater();
  return texts;
}

}  // namespace bench
