#pragma once

#include "core/network/api_interceptor.h"

class ApiClient;

// On HTTP 401: waits for the one shared token refresh and sends the request again
// once with the new token. The open authentication paths are never refreshed, so
// their callers see the server's own message.
class UnauthorizedInterceptor final : public ApiInterceptor {
 public:
  explicit UnauthorizedInterceptor(ApiClient& client);
  QCoro::Task<ResponseStep> onError(ApiFailure failure) override;

  [[nodiscard]] static bool isExemptPath(const QString& path);

 private:
  ApiClient& m_client;
};
