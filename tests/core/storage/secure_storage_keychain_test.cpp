// The secure store over the real OS keychain (the Secret Service on Linux). CI runs
// it inside a D-Bus session with an unlocked GNOME Keyring.

#include "core/storage/keychain_key_source.h"
#include "core/storage/secure_storage_service.h"
#include "secure_storage/secure_storage_plugin.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

bool secretServiceReachable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // A running daemon only: one that D-Bus would start on demand comes up locked and
  // waits for a password prompt that a headless run cannot answer.
  return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

TEST(SecureStorageKeychainTest, StoreKeepsItsKeyInTheSecretService) {
  if (!secretServiceReachable()) {
    GTEST_SKIP() << "No running Secret Service on the session bus: run inside dbus-run-session with "
                    "gnome-keyring-daemon unlocked, as scripts/test and CI do";
  }
  PluginRegistry registry;
  PluginRegistrar registrar(SecureStorageApi::kRegistrarName, &registry, nullptr, nullptr);
  SecureStoragePluginRegisterWithRegistrar(&registrar);
  auto* keychain = registry.get<SecureStorageApi>();
  ASSERT_NE(keychain, nullptr);

  // A key name of this run only, so a developer's own store key is never touched.
  const QString keyName = QStringLiteral("secure_store_key_test_") + QUuid::createUuid().toString(QUuid::Id128);
  const QString folder = testenv::makeDir("store");
  const QString token = QStringLiteral("eyJhbGciOiJub25lIn0.eyJleHAiOjF9.keychain-token");
  {
    SecureStorageService store(std::make_shared<KeychainKeySource>(keychain, QStringLiteral("KavoriTest"), keyName),
                               folder);
    QCoro::waitFor(store.saveAccessToken(token));
  }
  SecureStorageService restarted(std::make_shared<KeychainKeySource>(keychain, QStringLiteral("KavoriTest"), keyName),
                                 folder);
  EXPECT_EQ(QCoro::waitFor(restarted.getAccessToken()), token);

  QFile file(restarted.filePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains(token.toUtf8()));

  // The key really lives in the keychain: read it back through the plug-in.
  KeychainKeySource source(keychain, QStringLiteral("KavoriTest"), keyName);
  const auto key = QCoro::waitFor(source.readKey());
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 32);

  bool deleted = false;
  keychain->deleteSecret("KavoriTest", keyName.toStdString(),
                         [&](SecureStorageApi::Result r) { deleted = r.status == SecureStorageApi::Status::ok; });
  EXPECT_TRUE(testui::waitUntil([&] { return deleted; }));
}

}  // namespace
