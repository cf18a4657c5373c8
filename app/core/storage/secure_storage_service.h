#pragma once

// The typed front of the secure store: every value the application keeps there,
// one accessor per key. Values are texts; flags are "true" and "false".
//
// The store is one AES-256-GCM encrypted file ("secure_store.bin" in the
// application-support folder, QStandardPaths::AppDataLocation). Its key lives in
// the OS keychain, reached through the secure_storage plug-in; it is created on
// the first save. No key is ever kept beside the file: without a keychain, saving
// throws SecureStorageException. A file that cannot be decrypted reads as empty
// (and is logged).
//
// Tests construct the service over an injected key and folder:
//   auto store = std::make_shared<SecureStorageService>(
//       SecureStorageService::withKey(QByteArray(32, 'k'), tempDir));
//   container overrides: secureStorageProvider.overrideWithValue(store)

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class SecureStorageApi;
class SecureStoreFile;

// A failure of the store itself (no keychain, the file cannot be written).
class SecureStorageException : public std::runtime_error {
 public:
  explicit SecureStorageException(const QString& message);
  [[nodiscard]] QString message() const;
};

// Where the file key comes from: the keychain plug-in, or a fixed key (tests).
class SecureStoreKeySource {
 public:
  virtual ~SecureStoreKeySource() = default;
  // The key (32 bytes), or none when there is none yet. Throws SecureStorageException
  // when the keychain cannot be reached.
  virtual QCoro::Task<std::optional<QByteArray>> readKey() = 0;
  // Stores a newly created key. Throws SecureStorageException on failure.
  virtual QCoro::Task<> writeKey(QByteArray key) = 0;
};

class SecureStorageService {
 public:
  // Over the keychain of the plug-in (none: no keychain; saving then fails).
  SecureStorageService(SecureStorageApi* keychain, QString folder);
  SecureStorageService(std::shared_ptr<SecureStoreKeySource> keySource, QString folder);
  ~SecureStorageService();
  SecureStorageService(SecureStorageService&&) noexcept;
  SecureStorageService(const SecureStorageService&) = delete;
  SecureStorageService& operator=(const SecureStorageService&) = delete;

  // A store over a fixed key in the given folder.
  static SecureStorageService withKey(QByteArray key, QString folder);
  // The folder the application keeps its store in.
  [[nodiscard]] static QString defaultFolder();
  [[nodiscard]] QString filePath() const;

  // An absent token is ignored (nothing written or deleted).
  QCoro::Task<> saveAccessToken(std::optional<QString> token);
  QCoro::Task<std::optional<QString>> getAccessToken();
  QCoro::Task<> saveRefreshToken(std::optional<QString> token);
  QCoro::Task<std::optional<QString>> getRefreshToken();

  // The signed-in user as JSON text.
  QCoro::Task<> saveUser(QString userJson);
  QCoro::Task<std::optional<QString>> getUser();
  QCoro::Task<> saveRole(QString role);
  QCoro::Task<std::optional<QString>> getRole();

  // An absent or empty id deletes the key.
  QCoro::Task<> saveBusinessId(std::optional<QString> id);
  QCoro::Task<std::optional<QString>> getBusinessId();
  // The business profile as JSON text; an empty text deletes it.
  QCoro::Task<> saveBusiness(QString businessJson);
  QCoro::Task<std::optional<QString>> getBusiness();
  QCoro::Task<> deleteBusiness();

  QCoro::Task<> savePdfSettings(QString settingsJson);
  QCoro::Task<> saveRepairConfig(QString configJson);
  QCoro::Task<std::optional<QString>> getRepairConfig();

  // Stored joined with ","; an absent or empty value reads as none.
  QCoro::Task<> saveDashboardShortcuts(QStringList keys);
  QCoro::Task<std::optional<QStringList>> getDashboardShortcuts();

  QCoro::Task<> saveRememberMe();

  // Flags read true only when the stored text is exactly "true".
  QCoro::Task<> saveAppLockEnabled(bool enabled);
  QCoro::Task<bool> getAppLockEnabled();
  QCoro::Task<> saveAppLockBiometricsEnabled(bool enabled);
  QCoro::Task<bool> getAppLockBiometricsEnabled();
  QCoro::Task<> saveAppLockPrompted();
  QCoro::Task<bool> getAppLockPrompted();
  // An absent PIN deletes the key.
  QCoro::Task<> saveAppLockPin(std::optional<QString> pin);
  QCoro::Task<std::optional<QString>> getAppLockPin();

  // Removes every entry of the store (also keys not listed here).
  QCoro::Task<> clearAll();
  QCoro::Task<> deleteAll() { return clearAll(); }

  // Plain access by key.
  QCoro::Task<std::optional<QString>> read(QString key);
  QCoro::Task<> write(QString key, QString value);
  QCoro::Task<> remove(QString key);

 private:
  std::unique_ptr<SecureStoreFile> m_file;
};

extern const Provider<SecureStorageService> secureStorageProvider;
// The same provider under the service's own name.
extern const Provider<SecureStorageService>& secureStorageServiceProvider;
