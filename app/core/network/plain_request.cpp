/*
 * Sends a single request on its own network manager and keeps the reply for the status and error
 * queries. get() and post() both pass through finish(), which takes ownership, starts the limit
 * watch and then waits.
 */
#include "core/network/plain_request.h"

#include "core/config/api_config.h"
#include "core/network/reply_limit.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

void DeleteLater::operator()(QObject* object) const {
  if (object) object->deleteLater();
}

PlainRequest::PlainRequest(const QUrl& url, std::chrono::milliseconds timeout, qint64 replyLimit)
    : m_network(new QNetworkAccessManager),
      m_request(url),
      m_replyLimit(replyLimit > 0 ? replyLimit : ApiConfig::replyLimit()) {
  m_request.setTransferTimeout(static_cast<int>(timeout.count()));
  ReplyLimit::prepare(m_request);
}

// Defaulted here because the deleter needs the complete Qt types, which the header only
// forward-declares.
PlainRequest::~PlainRequest() = default;

QCoro::Task<QNetworkReply*> PlainRequest::get() { return finish(m_network->get(m_request)); }

QCoro::Task<QNetworkReply*> PlainRequest::post(QByteArray body) { return finish(m_network->post(m_request, body)); }

QCoro::Task<QNetworkReply*> PlainRequest::finish(QNetworkReply* reply) {
  m_reply.reset(reply);
  ReplyLimit::watch(reply, m_replyLimit);
  co_await reply;
  co_return reply;
}

int PlainRequest::status() const {
  // A reply that began with status 200 but was cut off still gives 0.
  if (!m_reply || ReplyLimit::failureText(*m_reply) || ReplyLimit::timedOut(*m_reply)) return 0;
  return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::optional<QString> PlainRequest::transportFailure() const {
  if (!m_reply) return std::nullopt;
  // Comes first because a reply over the limit was aborted, and the transport's text would speak
  // only of the cancelling.
  if (const std::optional<QString> unusable = ReplyLimit::failureText(*m_reply)) return unusable;
  if (status() != 0 || m_reply->error() == QNetworkReply::NoError) return std::nullopt;
  return m_reply->errorString();
}
