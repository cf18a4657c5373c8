#include "core/network/plain_request.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

void DeleteLater::operator()(QObject* object) const {
  if (object) object->deleteLater();
}

PlainRequest::PlainRequest(const QUrl& url, std::chrono::milliseconds timeout)
    : m_network(new QNetworkAccessManager), m_request(url) {
  m_request.setTransferTimeout(static_cast<int>(timeout.count()));
}

PlainRequest::~PlainRequest() = default;

QCoro::Task<QNetworkReply*> PlainRequest::get() { return finish(m_network->get(m_request)); }

QCoro::Task<QNetworkReply*> PlainRequest::post(QByteArray body) { return finish(m_network->post(m_request, body)); }

QCoro::Task<QNetworkReply*> PlainRequest::finish(QNetworkReply* reply) {
  m_reply.reset(reply);
  co_await reply;
  co_return reply;
}

int PlainRequest::status() const {
  return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

std::optional<QString> PlainRequest::transportFailure() const {
  if (!m_reply || status() != 0 || m_reply->error() == QNetworkReply::NoError) return std::nullopt;
  return m_reply->errorString();
}
