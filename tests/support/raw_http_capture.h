/*
 * Gathers each connection's bytes in a buffer of its own through Qt signals, so the thread that
 * made the object must keep its event loop running for requests to arrive and be answered.
 */
#pragma once

// A bare HTTP server on 127.0.0.1 that keeps each request's raw bytes (the test
// back end parses multipart forms away) and answers 200 with the given JSON.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace testenv {

class RawHttpCapture {
 public:
  explicit RawHttpCapture(QByteArray replyJson = QByteArray("{}")) : m_reply(std::move(replyJson)) {
    // No port is given, so the system picks a free one; baseUrl() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
          buffer->append(socket->readAll());
          const int end = buffer->indexOf("\r\n\r\n");
          if (end < 0) return;
          const QByteArray head = buffer->left(end).toLower();
          const int at = head.indexOf("content-length:");
          // Skips the 15 characters of "content-length:" and reads to the line's end, so " 12"
          // gives 12; without the header the body counts as empty.
          const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
          // Waits for the rest of the body: with the head ending at 100 and a length of 12, 116
          // bytes are needed.
          if (buffer->size() < end + 4 + length) return;
          requests.push_back(*buffer);
          buffer->clear();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(m_reply.size()) + "\r\n\r\n" + m_reply);
        });
      }
    });
  }
  [[nodiscard]] QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
  void setReply(QByteArray replyJson) { m_reply = std::move(replyJson); }

  std::vector<QByteArray> requests;

 private:
  QTcpServer m_server;
  QByteArray m_reply;
};

}  // namespace testenv
