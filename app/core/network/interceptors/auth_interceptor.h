#pragma once

#include "core/network/api_interceptor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SecureStorageService;

// Puts the stored access token on every request outside the open authentication
// paths, refreshing it first when it expires within 60 seconds (or cannot be read).
class AuthInterceptor final : public ApiInterceptor {
 public:
  using RefreshCallback = std::function<QCoro::Task<std::optional<QString>>()>;

  AuthInterceptor(std::shared_ptr<SecureStorageService> storage, RefreshCallback refresh);

  QCoro::Task<RequestStep> onRequest(ApiRequest request) override;

  // Reads the token as a JSON web token (signature unchecked): expired when it has
  // no three parts, cannot be decoded, or its "exp" is less than 60 s ahead. A
  // payload without a numeric "exp" never expires.
  [[nodiscard]] static bool isTokenExpired(const QString& token);

  // Paths that take neither the token nor the branch header.
  [[nodiscard]] static bool isOpenAuthPath(const QString& path);

 private:
  std::shared_ptr<SecureStorageService> m_storage;
  RefreshCallback m_refresh;
};
