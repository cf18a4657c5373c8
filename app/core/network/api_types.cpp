/*
 * Header and query lookups for the values in the client chain. Replies rely on their names being
 * stored in lower case, while requests keep names as set and are scanned with case ignored.
 */
#include "core/network/api_types.h"

#include <QJsonObject>

QString ApiResponse::header(const QString& name) const { return headers.value(name.toLower()); }

bool ApiRequest::hasHeader(const QString& name) const {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

QString ApiRequest::header(const QString& name) const {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
  }
  return {};
}

void ApiRequest::setHeader(const QString& name, const QString& value) {
  // QMap keys are case-sensitive, so without this "X-Location-Id" would be added beside
  // "x-location-id" instead of replacing it.
  removeHeader(name);
  headers.insert(name, value);
}

void ApiRequest::removeHeader(const QString& name) {
  for (auto it = headers.begin(); it != headers.end();) {
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
      it = headers.erase(it);
    } else {
      ++it;
    }
  }
}

std::optional<QString> ApiRequest::queryValue(const QString& name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return std::nullopt;
}
