#pragma once

// File keys of the secure store: kept in the OS keychain through the secure_storage
// plug-in, or fixed (tests inject one).

#include "core/storage/secure_storage_service.h"

#include <QByteArray>
#include <QString>

class SecureStorageApi;

class KeychainKeySource : public SecureStoreKeySource {
 public:
  static constexpr const char* kDefaultService = "Kavori";
  static constexpr const char* kDefaultKey = "secure_store_key";

  // keychain none: no keychain is available; reading and writing the key fail.
  explicit KeychainKeySource(SecureStorageApi* keychain, QString service = kDefaultService, QString key = kDefaultKey);

  QCoro::Task<std::optional<QByteArray>> readKey() override;
  QCoro::Task<> writeKey(QByteArray key) override;

 private:
  SecureStorageApi* m_keychain;
  QString m_service;
  QString m_key;
};

class FixedKeySource : public SecureStoreKeySource {
 public:
  explicit FixedKeySource(QByteArray key) : m_key(std::move(key)) {}
  QCoro::Task<std::optional<QByteArray>> readKey() override;
  QCoro::Task<> writeKey(QByteArray key) override;

 private:
  QByteArray m_key;
};
