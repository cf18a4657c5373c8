#pragma once

// File keys of the secure store: kept in the OS keychain through the secure_storage
// plug-in, or fixed (tests inject one).

#include "core/storage/secure_storage_service.h"

#include <QByteArray>
#include <QString>

#include <chrono>

class SecureStorageApi;

class KeychainKeySource : public SecureStoreKeySource {
 public:
  static constexpr const char* kDefaultService = "Kavori";
  static constexpr const char* kDefaultKey = "secure_store_key";
  // How long one keychain call may take before it counts as failed.
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{10000};

  // keychain none: no keychain is available; reading and writing the key fail.
  // A call the keychain has not answered within timeLimit fails with
  // SecureStorageException; its late answer is ignored.
  explicit KeychainKeySource(SecureStorageApi* keychain, QString service = kDefaultService, QString key = kDefaultKey,
                             std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

  QCoro::Task<std::optional<QByteArray>> readKey() override;
  QCoro::Task<> writeKey(QByteArray key) override;

 private:
  SecureStorageApi* m_keychain;
  QString m_service;
  QString m_key;
  std::chrono::milliseconds m_timeLimit;
};

class FixedKeySource : public SecureStoreKeySource {
 public:
  explicit FixedKeySource(QByteArray key) : m_key(std::move(key)) {}
  QCoro::Task<std::optional<QByteArray>> readKey() override;
  QCoro::Task<> writeKey(QByteArray key) override;

 private:
  QByteArray m_key;
};
