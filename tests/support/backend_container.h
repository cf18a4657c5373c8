#pragma once

// A provider container whose API client talks to a TestBackend on 127.0.0.1, with
// a secure store over a fixed key in a fresh folder of the test's own.

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace testenv {

inline QString freshDir(const QString& name) {
  static int n = 0;
  return makeDir(QStringLiteral("%1-%2").arg(name).arg(++n));
}

struct BackendContainer {
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;

  explicit BackendContainer(const QString& storeName = QStringLiteral("secure-store")) {
    ApiConfig::setBaseUrl(backend.baseUrl());
    storage =
        std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), freshDir(storeName)));
    container =
        std::make_unique<ProviderContainer>(std::vector<Override>{secureStorageProvider.overrideWithValue(storage)});
  }
};

}  // namespace testenv
