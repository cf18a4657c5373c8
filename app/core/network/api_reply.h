#pragma once

// A reply of the back end read as its envelope, {"data": ...}. Every repository
// reads its replies through this one reader; a reply of another shape fails
// with the one shape error, a std::runtime_error whose text starts
// "Unexpected reply from the server: ".

#include "core/network/api_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <string>

class ApiReply {
 public:
  explicit ApiReply(const ApiResponse& response);
  explicit ApiReply(QJsonValue body);

  // The body, which must be an object ("the body is not an object").
  [[nodiscard]] QJsonObject body() const;
  // The body's "data" as sent; undefined when the body has none, null when it is
  // no object.
  [[nodiscard]] QJsonValue data() const;
  // "data", which must be an object ("the body is not an object",
  // "\"data\" is not an object").
  [[nodiscard]] QJsonObject dataObject() const;
  // The records under "data": "data" itself when it is a list, else, when it is
  // an object and `listKey` is given, the list under that key. The body must be
  // an object; a missing or null "data" (or key) holds none, any other shape
  // fails ("\"data\" is not a list"). Each record must be an object ("<element>
  // is not an object", element e.g. "a category").
  [[nodiscard]] QList<QJsonObject> dataList(const QString& listKey = {}, const char* element = "a list element") const;
  // As dataList, for the replies whose every other shape (a body that is no
  // object included) holds no records; the records must still be objects.
  [[nodiscard]] QList<QJsonObject> dataListOrNone(const QString& listKey = {},
                                                  const char* element = "a list element") const;

  // A list value inside a reply ("data" or a list under it): none when missing
  // or null, else it must be a list ("\"data\" is not a list") of objects.
  [[nodiscard]] static QList<QJsonObject> listOf(const QJsonValue& list, const char* element = "a list element");

  // Throws the shape error with `what` after the common text.
  [[noreturn]] static void shapeError(const std::string& what);

 private:
  QJsonValue m_body;
};
