#pragma once

// One request outside the ApiClient chain (no token, no offline gate, no branch
// header), for the few calls that must not go through it: the token refresh, the
// clock sync, the logo download and the update check. Each request has a network
// manager of its own, a transfer time-out and a reply limit (ReplyLimit: the body
// is not read past it); the reply is deleted later, since replies finish inside
// their own signal.

#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QByteArray;

// Deletes a QObject once control is back in the event loop.
struct DeleteLater {
  void operator()(QObject* object) const;
};

class PlainRequest {
 public:
  // replyLimit in bytes; 0: ApiConfig::replyLimit().
  PlainRequest(const QUrl& url, std::chrono::milliseconds timeout, qint64 replyLimit = 0);
  ~PlainRequest();
  PlainRequest(const PlainRequest&) = delete;
  PlainRequest& operator=(const PlainRequest&) = delete;

  // The request to send; set headers before get() or post().
  [[nodiscard]] QNetworkRequest& request() { return m_request; }

  // Send the request and wait for its end. The finished reply stays readable
  // while this object lives. Only one request a PlainRequest.
  QCoro::Task<QNetworkReply*> get();
  QCoro::Task<QNetworkReply*> post(QByteArray body);

  // The finished reply's HTTP status; 0 when no complete HTTP reply came (none at
  // all, or one over the limit, cut off or timed out before its end).
  [[nodiscard]] int status() const;
  // Why no complete HTTP reply came (refused, unreachable, timed out, too large,
  // cut off): the transport's text or the limit's; none when the server answered.
  [[nodiscard]] std::optional<QString> transportFailure() const;

 private:
  QCoro::Task<QNetworkReply*> finish(QNetworkReply* reply);

  std::unique_ptr<QNetworkAccessManager, DeleteLater> m_network;
  std::unique_ptr<QNetworkReply, DeleteLater> m_reply;
  QNetworkRequest m_request;
  qint64 m_replyLimit;
};
