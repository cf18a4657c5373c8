#include "core/network/reply_limit.h"

#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReplyLimit, "kavori.core.api")

namespace ReplyLimit {

namespace {

constexpr const char* kLimitProperty = "kavoriReplyLimit";
constexpr const char* kExceededProperty = "kavoriReplyTooLarge";
constexpr const char* kCutOffProperty = "kavoriReplyCutOff";
// How far past the limit the network layer may read ahead: a body without a
// length must be able to go past the limit to be seen going past it (a buffer
// of exactly the limit fills, stops reading, and the reply stalls until its
// time-out).
constexpr qint64 kReadAhead = 64 * 1024;

void refuse(QNetworkReply* reply, qint64 limit, qint64 seen) {
  if (reply->property(kExceededProperty).toBool() || reply->isFinished()) return;
  reply->setProperty(kExceededProperty, true);
  qCWarning(lcReplyLimit).noquote() << "Reply of" << reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                                    << "refused:" << seen << "bytes, over the limit of" << limit;
  reply->abort();
}

int statusOf(const QNetworkReply& reply) { return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

// At the end of a reply with headers: did its body stop short? The connection
// failed after the headers, or fewer bytes came than "Content-Length" announced
// (an error status replaces the connection's error, so the length tells).
bool endedEarly(const QNetworkReply& reply) {
  const int status = statusOf(reply);
  if (status <= 0 || exceeded(reply) || timedOut(reply)) return false;
  const int error = int(reply.error());
  // Errors below 100 are the connection's own; above are HTTP statuses and content.
  if (error > int(QNetworkReply::NoError) && error < int(QNetworkReply::ProxyConnectionRefusedError)) return true;
  if (status == 204 || status == 304 || reply.hasRawHeader("Content-Encoding")) return false;
  bool ok = false;
  const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
  return ok && reply.bytesAvailable() < announced;
}

}  // namespace

void prepare(QNetworkRequest& request) { request.setDecompressedSafetyCheckThreshold(-1); }

void watch(QNetworkReply* reply, qint64 limit) {
  if (!reply || limit <= 0) return;
  reply->setProperty(kLimitProperty, limit);
  // The network layer reads ahead no further than this before the body is taken,
  // so a body without a length (or one that grows as it is unpacked) stops just
  // past the limit instead of arriving whole.
  reply->setReadBufferSize(limit + kReadAhead);
  // Judged when the reply ends, before anyone reads its body.
  QObject::connect(reply, &QNetworkReply::finished, reply,
                   [reply] { reply->setProperty(kCutOffProperty, endedEarly(*reply)); });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
    bool ok = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && announced > limit) refuse(reply, limit, announced);
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
    if (received > limit || total > limit) refuse(reply, limit, std::max(received, total));
  });
  // What is buffered counts too: a compressed body grows when it is unpacked.
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit] {
    if (reply->bytesAvailable() > limit) refuse(reply, limit, reply->bytesAvailable());
  });
}

bool exceeded(const QNetworkReply& reply) { return reply.property(kExceededProperty).toBool(); }

bool timedOut(const QNetworkReply& reply) {
  // The transfer time-out aborts the reply; nothing else cancels one but the
  // watch above (exceeded) and the callers' own cancel, which read it apart.
  const auto error = reply.error();
  return !exceeded(reply) && (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError);
}

bool cutOff(const QNetworkReply& reply) { return reply.property(kCutOffProperty).toBool(); }

std::optional<QString> failureText(const QNetworkReply& reply) {
  if (exceeded(reply)) return tooLargeText(reply.property(kLimitProperty).toLongLong());
  if (cutOff(reply)) return cutOffText();
  return std::nullopt;
}

QString tooLargeText(qint64 limit) {
  constexpr qint64 kMb = 1024 * 1024;
  constexpr qint64 kKb = 1024;
  QString size;
  if (limit >= kMb && limit % kMb == 0) {
    size = QStringLiteral("%1 MB").arg(limit / kMb);
  } else if (limit >= kKb && limit % kKb == 0) {
    size = QStringLiteral("%1 KB").arg(limit / kKb);
  } else {
    size = QStringLiteral("%1 bytes").arg(limit);
  }
  return QStringLiteral("The server's reply is too large (over %1).").arg(size);
}

QString cutOffText() { return QStringLiteral("The server's reply ended before it was complete."); }

}  // namespace ReplyLimit
