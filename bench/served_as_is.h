#pragma once

// A reply body encoded once, before any timer starts, and sent as it is with its
// length: the bench's figure is then the client's work, not the test server's
// encoding and compressing of each reply.

#include "core/config/api_config.h"
#include "support/test_backend.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <string>

namespace bench {

inline std::shared_ptr<const std::string> encodedData(const QJsonValue& data) {
  const QByteArray bytes = QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
  return std::make_shared<const std::string>(bytes.constData(), std::size_t(bytes.size()));
}

// The client reads no reply past ApiConfig::replyLimit(): a bench whose reply is
// larger (a list of a million records in one reply) lets its own replies in.
inline void allowReply(const std::string& body) {
  if (qint64(body.size()) > ApiConfig::replyLimit()) ApiConfig::setReplyLimit(qint64(body.size()) + 1024);
}

inline ScriptedResponse servedAsIs(std::shared_ptr<const std::string> body) {
  ScriptedResponse out;
  out.streamLength = body->size();
  out.stream = [body](std::size_t offset) {
    constexpr std::size_t kPiece = 256 * 1024;
    return offset >= body->size() ? std::string() : body->substr(offset, std::min(kPiece, body->size() - offset));
  };
  return out;
}

}  // namespace bench
