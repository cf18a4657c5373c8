#include "features/analytics/data/services/file_reply.h"

#include "core/network/api_types.h"

#include <QString>

#include <stdexcept>

namespace AnalyticsFileReply {

QByteArray bytesOf(const ApiResponse& response, const char* failure, const char* textType) {
  const QString type =
      response.header(QStringLiteral("content-type")).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
  const bool json = type.contains(QLatin1String("json"));
  const bool text = type.startsWith(QLatin1String("text/")) && !(textType && type == QLatin1String(textType));
  // An empty body sent as the file's own text type is an empty file (the
  // caller tells the user so), not a reply without one.
  if (response.rawBody.isEmpty() && textType && type == QLatin1String(textType)) return {};
  if (response.rawBody.isEmpty() || json || text) throw std::runtime_error(failure);
  return response.rawBody;
}

}  // namespace AnalyticsFileReply
