/*
 * Turns a 401 into a second try with a renewed token. onError() passes on other failures, exempt
 * paths and requests already repeated, then awaits the client's token and sends a copy of the
 * request through the client again. The result of that repeat takes the place of the 401.
 */
#include "core/network/interceptors/unauthorized_interceptor.h"

#include "core/network/api_client.h"

#include <optional>

UnauthorizedInterceptor::UnauthorizedInterceptor(ApiClient& client) : m_client(client) {}

bool UnauthorizedInterceptor::isExemptPath(const QString& path) {
  // The refresh itself and every path a signed-out user calls: a 401 there is the
  // server's answer to the credentials, not an expired session.
  static const char* const kExempt[] = {"/api/v1/auth/refresh-token", "/api/v1/auth/login",
                                        "/api/v1/auth/register",      "/api/v1/auth/send-otp",
                                        "/api/v1/auth/verify-otp",    "/api/v1/auth/forgot-password",
                                        "/api/v1/auth/reset-password"};
  for (const char* exempt : kExempt) {
    if (path.contains(QLatin1String(exempt))) return true;
  }
  return false;
}

QCoro::Task<ResponseStep> UnauthorizedInterceptor::onError(ApiFailure failure) {
  if (!failure.response || failure.response->statusCode != 401) co_return failure;
  // Without the isAuthRetry check, a server that keeps answering 401 would cause a refresh and a
  // repeat each time.
  if (failure.request.isAuthRetry || isExemptPath(failure.request.path)) co_return failure;

  std::optional<QString> token;
  std::exception_ptr refreshError;
  try {
    token = co_await m_client.getOrRefreshToken();
  } catch (...) {
    refreshError = std::current_exception();
  }
  if (refreshError) {
    // The 401 reply stays in the failure; only its underlying error becomes the refresh's.
    failure.error = refreshError;
    co_return failure;
  }
  if (!token || token->isEmpty()) co_return failure;

  ApiRequest repeat = failure.request;
  repeat.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
  repeat.isAuthRetry = true;
  ApiOutcome outcome = co_await m_client.fetch(std::move(repeat));
  if (auto* response = std::get_if<ApiResponse>(&outcome)) co_return std::move(*response);
  // The caller sees the repeat's own failure: a 422 there is reported as 422.
  co_return std::get<ApiFailure>(std::move(outcome));
}
