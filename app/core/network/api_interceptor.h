#pragma once

// One step of the back-end client's chain. Requests pass the steps' onRequest in
// order; replies with a success status pass onResponse; failures pass onError.
// A step hands on what it was given (possibly changed), refuses a request with a
// failure (which ends the call at once), or turns a failure into a reply.

#include "core/network/api_types.h"

#include <QCoroTask>

#include <variant>

using RequestStep = std::variant<ApiRequest, ApiFailure>;
using ResponseStep = std::variant<ApiResponse, ApiFailure>;

class ApiInterceptor {
 public:
  virtual ~ApiInterceptor() = default;

  virtual QCoro::Task<RequestStep> onRequest(ApiRequest request) { co_return request; }
  virtual QCoro::Task<ResponseStep> onResponse(ApiResponse response, ApiRequest request) { co_return response; }
  virtual QCoro::Task<ResponseStep> onError(ApiFailure failure) { co_return failure; }
};
