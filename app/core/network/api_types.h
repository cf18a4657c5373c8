#pragma once

// Values that travel through the back-end client and its interceptor chain.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Ordered query parameters.
using QueryParams = QList<QPair<QString, QString>>;

// One reply of the back end.
struct ApiResponse {
  int statusCode = 0;
  // The decoded body: JSON when the server sent JSON, the text otherwise, null
  // when empty or when the request asked for bytes.
  QJsonValue body;
  QByteArray rawBody;
  QMap<QString, QString> headers;  // lower-case names

  // A header by name, any case; empty when absent.
  [[nodiscard]] QString header(const QString& name) const;
};

// Per-call options.
struct ApiRequestOptions {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  ApiRequestOptions() = default;

  QMap<QString, QString> headers;  // extra headers, e.g. "Idempotency-Key", "x-location-id"
  bool responseAsBytes = false;    // keep the reply as bytes (file exports)
  // The most bytes of the reply body that are read; 0: ApiConfig::replyLimit().
  // Calls with small replies pass ApiConfig::kSmallReplyLimit.
  qint64 replyLimit = 0;
};
static_assert(!std::is_aggregate_v<ApiRequestOptions>);

// A file sent as one multipart form.
struct ApiMultipartFile {
  QString fieldName;
  QString fileName;
  QByteArray bytes;
  QMap<QString, QString> fields;  // further text fields of the form
};

// One request as the interceptors see it.
struct ApiRequest {
  QString method;  // "GET", "POST", "PUT", "PATCH", "DELETE"
  QString path;    // relative to the base address, e.g. "/api/v1/products"
  QueryParams query;
  QMap<QString, QString> headers;  // names as set; the helpers below ignore case
  std::optional<QByteArray> body;  // JSON text
  std::shared_ptr<const ApiMultipartFile> multipart;
  bool responseAsBytes = false;
  qint64 replyLimit = 0;          // as in ApiRequestOptions
  bool isAuthRetry = false;       // a repeat made by the unauthorised handler
  bool isRateLimitRetry = false;  // a repeat made after a 429

  [[nodiscard]] bool hasHeader(const QString& name) const;
  [[nodiscard]] QString header(const QString& name) const;
  void setHeader(const QString& name, const QString& value);
  void removeHeader(const QString& name);
  // The first query value of that name, or none.
  [[nodiscard]] std::optional<QString> queryValue(const QString& name) const;
};

// A failed request: a transport failure, an error status (with its reply), or a
// refusal by an interceptor (with the error that refused it).
struct ApiFailure {
  enum class Kind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badResponse,  // a reply with a status outside 200..299
    cancel,
    connectionError,
    unknown,
  };

  Kind kind = Kind::unknown;
  ApiRequest request;
  std::optional<ApiResponse> response;
  std::exception_ptr error;  // the underlying error, if any
  QString message;           // the transport's own message
};
