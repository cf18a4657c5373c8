#pragma once

#include "core/network/api_interceptor.h"
#include "core/providers/provider.h"

// Tells the back end which branch the user works in: "x-location-id" from the
// active location id (activeLocationIdProvider), unless the caller set it or the
// query asks for all branches.
class BranchInterceptor final : public ApiInterceptor {
 public:
  explicit BranchInterceptor(Ref ref);
  QCoro::Task<RequestStep> onRequest(ApiRequest request) override;

 private:
  Ref m_ref;
};
