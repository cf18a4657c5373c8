/*
 * Decides, before a request goes out, whether it carries a bearer token and whether that token
 * must be renewed first. onRequest() lets open paths through, reads the stored token, judges it
 * locally with isTokenExpired() and calls the refresh callback only when that says so. An
 * exception from the storage or the refresh becomes a refusal that holds it.
 */
#include "core/network/interceptors/auth_interceptor.h"

#include "core/errors/app_exception.h"
#include "core/storage/secure_storage_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>
#include <utility>

namespace {

ApiFailure refusal(ApiRequest request, std::exception_ptr error) {
  ApiFailure failure;
  failure.kind = ApiFailure::Kind::unknown;
  failure.request = std::move(request);
  failure.error = std::move(error);
  return failure;
}

}  // namespace

AuthInterceptor::AuthInterceptor(std::shared_ptr<SecureStorageService> storage, RefreshCallback refresh)
    : m_storage(std::move(storage)), m_refresh(std::move(refresh)) {}

// Matches the open path anywhere in the request path, so a prefix or a longer tail also counts as
// open.
bool AuthInterceptor::isOpenAuthPath(const QString& path) {
  static const char* const kOpen[] = {"/api/v1/auth/register", "/api/v1/auth/login", "/api/v1/auth/send-otp",
                                      "/api/v1/auth/verify-otp", "/api/v1/auth/refresh-token"};
  for (const char* open : kOpen) {
    if (path.contains(QLatin1String(open))) return true;
  }
  return false;
}

bool AuthInterceptor::isTokenExpired(const QString& token) {
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() != 3) return true;
  // Base64 text is padded to a multiple of four: a payload of 10 characters gets two "=" and
  // becomes 12.
  QByteArray payload = parts.at(1).toLatin1();
  while (payload.size() % 4 != 0) payload.append('=');
  const auto decoded =
      QByteArray::fromBase64Encoding(payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return true;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(*decoded);
  if (utf8.hasError()) return true;
  // Wrapped in a list so that a payload that is a bare JSON value still parses.
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
  if (error.error != QJsonParseError::NoError || doc.array().size() != 1) return true;
  const QJsonValue value = doc.array().at(0);
  // Valid JSON that is no object has no "exp" to judge by, so the token counts as unexpired,
  // unlike one that fails to decode.
  if (!value.isObject()) return false;
  const QJsonValue exp = value.toObject().value(QStringLiteral("exp"));
  if (!exp.isDouble()) return false;
  const double seconds = std::trunc(exp.toDouble());
  const double expiryMs = seconds * 1000.0;
  // With "exp" 1000 the expiry is 1000000 ms. At a current time of 940000 ms the sum equals it and
  // the token is still used; one millisecond later it counts as expired.
  const double latestMs = double(QDateTime::currentMSecsSinceEpoch()) + 60000.0;
  return latestMs > expiryMs;
}

QCoro::Task<RequestStep> AuthInterceptor::onRequest(ApiRequest request) {
  if (isOpenAuthPath(request.path)) co_return request;
  std::optional<QString> token;
  try {
    token = co_await m_storage->getAccessToken();
  } catch (...) {
    co_return refusal(std::move(request), std::current_exception());
  }
  if (!token || token->isEmpty()) co_return request;
  if (isTokenExpired(*token)) {
    std::exception_ptr failed;
    try {
      const std::optional<QString> fresh = co_await m_refresh();
      // A refresh that gives no token leaves the old one in place, and the request is sent with
      // that.
      if (fresh && !fresh->isEmpty()) token = fresh;
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) co_return refusal(std::move(request), failed);
  }
  request.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
  co_return request;
}
