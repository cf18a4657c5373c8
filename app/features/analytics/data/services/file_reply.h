#pragma once

// The bytes of a file the back end made (a PDF, a CSV), asked for with the
// reply kept as bytes. A reply that holds no file fails with `failure` as a
// plain error: an empty body, or one sent as JSON or as plain text (an error
// page, a message); `textType` ("text/csv") is a text type the file itself has,
// and an empty body of that type is an empty file (no bytes, no failure).

#include <QByteArray>

struct ApiResponse;

namespace AnalyticsFileReply {

[[nodiscard]] QByteArray bytesOf(const ApiResponse& response, const char* failure, const char* textType = nullptr);

}  // namespace AnalyticsFileReply
