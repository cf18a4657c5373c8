/*
 * Reads a decoded reply body and hands out what sits under "data". The strict readers go through
 * body() and shapeError(), so a wrong shape throws at the point of reading; data() and
 * dataListOrNone() let it pass as no value or no records. Both list readers end in objectsOf(),
 * which checks each element.
 */
#include "core/network/api_reply.h"

#include <QJsonArray>

#include <stdexcept>
#include <utility>

namespace {

const QString kData = QStringLiteral("data");

// The elements of `list`, each of which must be an object.
QList<QJsonObject> objectsOf(const QJsonArray& list, const char* element) {
  QList<QJsonObject> out;
  out.reserve(list.size());
  for (const QJsonValue& item : list) {
    if (!item.isObject()) ApiReply::shapeError(std::string(element) + " is not an object");
    out.append(item.toObject());
  }
  return out;
}

// A missing key reads as undefined and an explicit null as null; both count as "no records" rather
// than a wrong shape.
bool isNone(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

ApiReply::ApiReply(const ApiResponse& response) : m_body(response.body) {}

ApiReply::ApiReply(QJsonValue body) : m_body(std::move(body)) {}

void ApiReply::shapeError(const std::string& what) {
  throw std::runtime_error("Unexpected reply from the server: " + what);
}

QJsonObject ApiReply::body() const {
  if (!m_body.isObject()) shapeError("the body is not an object");
  return m_body.toObject();
}

QJsonValue ApiReply::data() const { return m_body.isObject() ? m_body.toObject().value(kData) : QJsonValue(); }

QJsonObject ApiReply::dataObject() const {
  const QJsonValue data = body().value(kData);
  if (!data.isObject()) shapeError("\"data\" is not an object");
  return data.toObject();
}

QList<QJsonObject> ApiReply::listOf(const QJsonValue& list, const char* element) {
  if (isNone(list)) return {};
  if (!list.isArray()) shapeError("\"data\" is not a list");
  return objectsOf(list.toArray(), element);
}

QList<QJsonObject> ApiReply::dataList(const QString& listKey, const char* element) const {
  QJsonValue list = body().value(kData);
  // For {"data": {"items": [...]}} and the key "items" this steps into the inner list. Without a
  // key the object stays as it is and listOf() throws.
  if (list.isObject() && !listKey.isEmpty()) list = list.toObject().value(listKey);
  return listOf(list, element);
}

QList<QJsonObject> ApiReply::dataListOrNone(const QString& listKey, const char* element) const {
  QJsonValue list = data();
  if (list.isObject() && !listKey.isEmpty()) list = list.toObject().value(listKey);
  return list.isArray() ? objectsOf(list.toArray(), element) : QList<QJsonObject>{};
}
