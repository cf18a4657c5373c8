#pragma once

// The pieces of the test scope that need the core alone, for the core's own
// tests (which link no feature): fresh folders, the back end's address, a secure
// store over a fixed key and preferences of the test's own. test_scope.h adds the
// rest and is what the other tests include.

#include "core/config/api_config.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace testenv {

// A new empty folder below root() named after `name` and numbered: each call
// gives another one.
inline QString freshDir(const QString& name) {
  static int n = 0;
  return makeDir(QStringLiteral("%1-%2").arg(name).arg(++n));
}

}  // namespace testenv

namespace testscope {

// --- The back end -----------------------------------------------------------

// Points the API client at the back end. `forStartUp`: the splash, which reads
// the address from the environment again, goes there too.
inline void useBackend(const TestBackend& backend, bool forStartUp = false) {
  ApiConfig::setBaseUrl(backend.baseUrl());
  if (forStartUp) qputenv("KAVORI_API_BASE_URL", backend.baseUrl().toUtf8());
}

// --- The stores -------------------------------------------------------------

// A secure store over the fixed key in `folder` (an existing folder keeps what
// an earlier store wrote there: a store opened again over it reads that back).
inline std::shared_ptr<SecureStorageService> openSecureStore(const QString& folder) {
  return std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), folder));
}

// A secure store over the fixed key, in a fresh folder.
inline std::shared_ptr<SecureStorageService> secureStore(const QString& name = QStringLiteral("secure")) {
  return openSecureStore(testenv::freshDir(name));
}

// Preferences in a fresh folder of the test's own.
inline std::shared_ptr<Preferences> freshPreferences() {
  return std::make_shared<Preferences>(testenv::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.ini"));
}

}  // namespace testscope
