#pragma once

#include "core/network/api_interceptor.h"
#include "core/providers/provider.h"

class ApiClient;

// Follows the server's rate limiting: the warning headers on replies set the
// warning state; a 429 sets the limited state and fails with RateLimitedException,
// after one repeat of a GET once the server's wait is over. Writes are never
// repeated.
class RateLimitInterceptor final : public ApiInterceptor {
 public:
  RateLimitInterceptor(Ref ref, ApiClient& client);

  QCoro::Task<ResponseStep> onResponse(ApiResponse response, ApiRequest request) override;
  QCoro::Task<ResponseStep> onError(ApiFailure failure) override;

 private:
  Ref m_ref;
  ApiClient& m_client;
};
