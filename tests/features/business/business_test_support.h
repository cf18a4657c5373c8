#pragma once

// Fixtures of the business tests: a container whose API client talks to a
// TestBackend on 127.0.0.1, a secure store over a fixed key in a fresh folder,
// and a helper that runs a task to its end (QCoro::waitFor never returns when
// the awaited task throws).

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "support/test_backend.h"
#include "core/providers/branch_context_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "support/backend_container.h"
#include "support/widget_fixture.h"
#include "support/task_result.h"
#include "support/test_env.h"

namespace business_test {

using tasktest::awaitTask;
// Reading the branch context (as the API client's branch header does) loads the
// location list once in the background; that load ends before the test starts, so
// each test sees only its own requests.
struct BackendContainer : testenv::BackendContainer {
  BackendContainer() : testenv::BackendContainer(QStringLiteral("business-store")) {
    container->read(branchContextProvider);
    auto& locations = container->read(locationsProvider);
    testui::waitUntil([&] { return !locations.state().isLoading; });
    backend.clearRequests();
  }
};

inline QString freshDir(const char* name) { return testenv::freshDir(QLatin1String(name)); }


// A bare HTTP server on 127.0.0.1 that keeps each request's raw bytes (the test
// back end parses multipart forms away) and answers 200 with the given JSON.
class RawHttpCapture {
 public:
  explicit RawHttpCapture(QByteArray replyJson) : m_reply(std::move(replyJson)) {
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
          const int length =
              at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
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

inline QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

}  // namespace business_test
