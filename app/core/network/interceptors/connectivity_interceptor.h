#pragma once

#include "core/network/api_interceptor.h"

// The offline gate: while NetworkService reports offline, every request is refused
// at once with NetworkException, before anything is sent.
class ConnectivityInterceptor final : public ApiInterceptor {
 public:
  QCoro::Task<RequestStep> onRequest(ApiRequest request) override;
};
