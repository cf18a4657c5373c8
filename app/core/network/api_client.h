#pragma once

// The one client through which every feature reaches the back end.
//
// Calls take paths under "/api/v1/" relative to ApiConfig::baseUrl() (copied when
// the client is created). A reply with a status of 200..299 is returned; every
// other outcome throws exactly one of ApiException, NetworkException,
// UnauthorizedException or RateLimitedException (core/errors/app_exception.h).
// Other errors (for example an unreadable upload file) pass through unchanged.
//
// Requests pass, in order: the offline gate (NetworkService), AuthInterceptor
// (access token, refreshed first when it expires within 60 s), BranchInterceptor
// ("x-location-id"), RateLimitInterceptor, JSON decoding, and the unauthorised
// handler (one shared token refresh, then one repeat).
//
// Tests: point ApiConfig::setBaseUrl() at the test back end, override
// secureStorageProvider with a store over an injected key, and read
// apiClientProvider from that container.

#include "core/network/api_types.h"
#include "core/network/picked_file.h"
#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QNetworkAccessManager;
class SecureStorageService;
template <typename T>
class QPromise;
class ApiInterceptor;

// What the chain hands on: the reply, or the failure.
using ApiOutcome = std::variant<ApiResponse, ApiFailure>;

class ApiClient {
 public:
  ApiClient(std::shared_ptr<SecureStorageService> storage, Ref ref);
  ~ApiClient();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  QCoro::Task<ApiResponse> get(QString path, QueryParams query = {}, ApiRequestOptions options = {});
  QCoro::Task<ApiResponse> post(QString path, OrderedJson body = {}, QueryParams query = {},
                                ApiRequestOptions options = {});
  QCoro::Task<ApiResponse> put(QString path, OrderedJson body = {}, QueryParams query = {},
                               ApiRequestOptions options = {});
  QCoro::Task<ApiResponse> patch(QString path, OrderedJson body = {}, QueryParams query = {},
                                 ApiRequestOptions options = {});
  QCoro::Task<ApiResponse> delete_(QString path, OrderedJson body = {}, QueryParams query = {},
                                   ApiRequestOptions options = {});
  // POSTs (or sends with `method`) a multipart form holding the file's bytes under
  // fieldName, named by its file name, plus the text fields.
  QCoro::Task<ApiResponse> uploadFile(QString path, PickedFile file, QString fieldName = "file",
                                      QMap<QString, QString> fields = {}, QString method = "POST",
                                      ApiRequestOptions options = {});

  // Turns a failure into one of the four error types; never throws.
  [[nodiscard]] static std::exception_ptr handleError(const ApiFailure& failure);

  // The new access token (possibly none): joins the refresh in flight in the whole
  // process, or starts one. Throws the refresh's error.
  QCoro::Task<std::optional<QString>> getOrRefreshToken();

  // Sends a request through the whole chain (interceptors repeat requests with it).
  QCoro::Task<ApiOutcome> fetch(ApiRequest request);

  [[nodiscard]] QString baseUrl() const { return m_baseUrl; }

  // The connect, send and receive limit of each request and of the token refresh:
  // 15 s, which suits the back end; tests shorten it.
  void setTimeout(std::chrono::milliseconds timeout);
  [[nodiscard]] std::chrono::milliseconds timeout() const { return std::chrono::milliseconds(m_timeoutMs); }

 private:
  QCoro::Task<ApiResponse> send(ApiRequest request);
  QCoro::Task<ApiOutcome> transport(ApiRequest request);
  // The refresh itself, on a plain client of its own; only the shared slot starts it.
  static QCoro::Task<QString> performTokenRefresh(std::shared_ptr<SecureStorageService> storage, QString baseUrl,
                                                  int timeoutMs);
  static QCoro::Task<> completeSharedRefresh(std::shared_ptr<QPromise<QString>> promise,
                                             std::shared_ptr<SecureStorageService> storage, QString baseUrl,
                                             int timeoutMs);

  QString m_baseUrl;
  int m_timeoutMs = 15000;
  std::shared_ptr<SecureStorageService> m_storage;
  Ref m_ref;
  std::unique_ptr<QNetworkAccessManager> m_network;
  std::vector<std::unique_ptr<ApiInterceptor>> m_interceptors;
};

extern const Provider<ApiClient> apiClientProvider;
