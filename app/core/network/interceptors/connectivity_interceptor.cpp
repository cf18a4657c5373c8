/*
 * Asks NetworkService on each request; a refusal carries no response, and the same text serves as
 * the failure's message and as the exception's.
 */
#include "core/network/interceptors/connectivity_interceptor.h"

#include "core/errors/app_exception.h"
#include "core/services/network_service.h"

QCoro::Task<RequestStep> ConnectivityInterceptor::onRequest(ApiRequest request) {
  if (NetworkService::instance().isOnline()) co_return request;
  ApiFailure failure;
  failure.kind = ApiFailure::Kind::connectionError;
  failure.message = QString::fromUtf8(ErrorMessages::kNoInternet);
  failure.error = std::make_exception_ptr(NetworkException(failure.message));
  failure.request = std::move(request);
  co_return failure;
}
