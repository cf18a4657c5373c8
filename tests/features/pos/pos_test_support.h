#pragma once

// A container whose back-end client talks to a TestBackend on 127.0.0.1, with
// the point of sale's store in a fresh folder of the test's own, and small
// builders of sale payloads and queue entries.

#include "features/pos/data/local/pos_hive_service.h"
#include "features/products/products_test_support.h"

#include "core/config/api_config.h"
#include "core/providers/provider.h"
#include "core/storage/secure_storage_service.h"
#include "support/backend_container.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pos_test {

using products_test::bodyKeys;
using products_test::queryKeys;
using tasktest::awaitTask;

struct PosEnv {
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::shared_ptr<PosHiveService> hive;
  std::unique_ptr<ProviderContainer> container;

  explicit PosEnv(std::vector<Override> extra = {}, QString hiveFolder = {}) {
    ApiConfig::setBaseUrl(backend.baseUrl());
    storage = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::freshDir(QStringLiteral("pos-secure"))));
    if (hiveFolder.isEmpty()) hiveFolder = testenv::freshDir(QStringLiteral("pos-store"));
    hive = QCoro::waitFor(PosHiveService::init(hiveFolder));
    extra.push_back(secureStorageProvider.overrideWithValue(storage));
    extra.push_back(posHiveProvider.overrideWithValue(hive));
    container = std::make_unique<ProviderContainer>(std::move(extra));
  }

  LocalCollection& queue() { return hive->unSyncedInvoicesBox(); }
};

// n catalogue items with ids from `first`.
inline QJsonArray productsFrom(int first, int n) {
  QJsonArray out;
  for (int i = first; i < first + n; ++i) {
    out.append(QJsonObject{{"_id", QStringLiteral("p%1").arg(i)}, {"name", QStringLiteral("Item %1").arg(i)}});
  }
  return out;
}

}  // namespace pos_test
