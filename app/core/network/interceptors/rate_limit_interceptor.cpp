/*
 * Keeps the rate limit service in step with the server's replies and handles a 429. onResponse()
 * raises or clears the warning; onError() reads the wait from the reply, reports the limited
 * state, and for a GET sleeps and sends the request again through the client. The caller's
 * coroutine stays suspended for that whole wait.
 */
#include "core/network/interceptors/rate_limit_interceptor.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/providers/clock_provider.h"
#include "core/services/rate_limit_service.h"
#include "core/utils/clock.h"

#include <QJsonObject>

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kDefaultWaitSeconds = 60;

// A whole number of the JSON value, when it is a number.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  return qint64(std::floor(value.toDouble()));
}

}  // namespace

RateLimitInterceptor::RateLimitInterceptor(Ref ref, ApiClient& client) : m_ref(std::move(ref)), m_client(client) {}

QCoro::Task<ResponseStep> RateLimitInterceptor::onResponse(ApiResponse response, ApiRequest request) {
  auto& service = m_ref.read(rateLimitServiceProvider);
  if (response.header(QStringLiteral("x-rate-limit-warning")) == QStringLiteral("true")) {
    const QString remaining = response.headers.value(QStringLiteral("x-rate-limit-remaining"), QStringLiteral("0"));
    bool ok = false;
    const int count = remaining.trimmed().toInt(&ok);
    // A count that cannot be read as an int is reported as 0 remaining.
    service.setWarning(ok ? count : 0);
  } else if (service.state().status == RateLimitStatus::warning) {
    // Only a warning is cleared here; a limited state is left alone by a successful reply.
    service.clear();
  }
  co_return response;
}

QCoro::Task<ResponseStep> RateLimitInterceptor::onError(ApiFailure failure) {
  if (!failure.response || failure.response->statusCode != 429) co_return failure;

  QString message = QString::fromUtf8(ErrorMessages::kTooManyRequests);
  qint64 wait = kDefaultWaitSeconds;
  const QJsonValue body = failure.response->body;
  if (body.isObject()) {
    const QJsonObject object = body.toObject();
    const QJsonValue text = object.value(QStringLiteral("message"));
    if (text.isString()) message = ErrorText::bounded(text.toString());
    const QJsonValue errors = object.value(QStringLiteral("errors"));
    if (errors.isObject()) {
      const QJsonObject e = errors.toObject();
      // "retryAfterSeconds" wins over "retryAfterMs"; with neither a number, the default wait
      // stays.
      if (auto seconds = wholeNumber(e.value(QStringLiteral("retryAfterSeconds")))) {
        wait = *seconds;
      } else if (auto ms = wholeNumber(e.value(QStringLiteral("retryAfterMs")))) {
        wait = *ms / 1000;
      }
    }
  }
  if (wait < 0) wait = 0;
  const int seconds = int(std::min<qint64>(wait, std::numeric_limits<int>::max()));

  // Set before the sleep below, so the limit is already known while the repeat is still waiting.
  m_ref.read(rateLimitServiceProvider).setRateLimited(seconds);
  const RateLimitedException limited(message, seconds);

  if (failure.request.method == QStringLiteral("GET") && !failure.request.isRateLimitRetry) {
    // The clock's timer is a precise one: a coarse one may fire a little before
    // the server's wait is over.
    const std::shared_ptr<Clock> clock = m_ref.readShared(clockProvider);
    // A wait of 30 s sleeps 30500 ms. The product is taken in qint64 because the largest int of
    // seconds times 1000 would overflow an int. The shared pointer keeps the clock alive across
    // the suspension.
    co_await clock->sleep(std::chrono::milliseconds(qint64(seconds) * 1000 + 500));
    ApiRequest repeat = failure.request;
    // Keeps a second 429 from starting another wait and repeat.
    repeat.isRateLimitRetry = true;
    ApiOutcome outcome = co_await m_client.fetch(std::move(repeat));
    // If the repeat fails, whatever the reason, its outcome is dropped and the first 429 is
    // returned below with the RateLimitedException.
    if (auto* response = std::get_if<ApiResponse>(&outcome)) co_return std::move(*response);
  }

  failure.error = std::make_exception_ptr(limited);
  co_return failure;
}
