#pragma once

// A secure-store key source whose keychain cannot be reached: once a store file
// exists, every read and write of the store fails.

#include "core/storage/secure_storage_service.h"

class UnreachableKeychain : public SecureStoreKeySource {
 public:
  QCoro::Task<std::optional<QByteArray>> readKey() override {
    throw SecureStorageException(QStringLiteral("no keychain"));
    co_return std::nullopt;
  }
  QCoro::Task<> writeKey(QByteArray) override {
    throw SecureStorageException(QStringLiteral("no keychain"));
    co_return;
  }
};
