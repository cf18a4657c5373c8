#pragma once

// Fixtures of the business tests: a container whose API client talks to a
// TestBackend on 127.0.0.1, a secure store over a fixed key in a fresh folder,
// and a helper that runs a task to its end (QCoro::waitFor never returns when
// the awaited task throws).

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "support/raw_http_capture.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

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

namespace business_test {

using tasktest::awaitTask;
struct BackendContainer : testscope::BackendScope {
  BackendContainer() : testscope::BackendScope(QStringLiteral("business-store")) {}
};

inline QString freshDir(const char* name) { return testenv::freshDir(QLatin1String(name)); }

using testenv::RawHttpCapture;

inline QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

}  // namespace business_test
