#pragma once

// A container whose API client talks to a TestBackend on 127.0.0.1, with a secure
// store over a fixed key in a fresh folder.

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace locations_test {

// Runs a task to its end and returns its result or throws its failure
// (QCoro::waitFor never returns when the awaited task throws).
using tasktest::awaitTask;

inline QString freshDir() { return testenv::freshDir(QStringLiteral("locations-store")); }

struct BackendContainer : testscope::BackendScope {
  BackendContainer() : testscope::BackendScope(QStringLiteral("locations-store")) {}
};

inline QJsonObject location(const char* id, const char* name, const char* type = "RETAIL_BRANCH") {
  return QJsonObject{{"_id", id}, {"name", name}, {"type", type}};
}

}  // namespace locations_test
