#pragma once

// How the catalogue's repositories read a reply: the body's "data", and a
// std::runtime_error for a reply of another shape.

#include "core/network/api_types.h"

#include <QJsonObject>
#include <QJsonValue>

#include <stdexcept>
#include <string>

namespace catalogue_replies {

[[noreturn]] inline void shapeError(const char* what) {
  throw std::runtime_error(std::string("Unexpected reply from the server: ") + what);
}

// body["data"]; undefined when the body is not an object.
inline QJsonValue dataOf(const ApiResponse& response) {
  if (!response.body.isObject()) return {};
  return response.body.toObject().value(QStringLiteral("data"));
}

// "data", which must be an object.
inline QJsonObject objectOf(const ApiResponse& response) {
  const QJsonValue data = dataOf(response);
  if (!data.isObject()) shapeError("\"data\" is not an object");
  return data.toObject();
}

}  // namespace catalogue_replies
