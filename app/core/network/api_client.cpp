/*
 * Carries a back-end call from a path and an optional body to a reply or a thrown error. The verb
 * methods and the upload build an ApiRequest for send(), which counts the call, runs fetch() and
 * has handleError() turn a final failure into an exception. fetch() leads the request through the
 * interceptors' request steps, then through transport(), then through their response or error
 * steps; in between, results travel as ApiOutcome values. The token refresh stands apart: its
 * request skips the interceptors, and all clients share it through one slot, which
 * getOrRefreshToken() fills and completeSharedRefresh() empties before the waiters go on.
 */
#include "core/network/api_client.h"

#include "core/config/api_config.h"
#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/network/api_calls.h"
#include "core/network/api_interceptor.h"
#include "core/network/interceptors/auth_interceptor.h"
#include "core/network/interceptors/branch_interceptor.h"
#include "core/network/interceptors/connectivity_interceptor.h"
#include "core/network/interceptors/rate_limit_interceptor.h"
#include "core/network/interceptors/unauthorized_interceptor.h"
#include "core/network/plain_request.h"
#include "core/network/reply_limit.h"
#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFuture>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMimeType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrl>

#include <atomic>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcApi, "kavori.core.api")

namespace {

// A request that failed below HTTP. socketFailure: the connection itself failed
// (refused, reset, host unknown, network down).
class TransportError : public std::runtime_error {
 public:
  // The text is kept as UTF-8, and handleError() reads what() back as UTF-8, so a localised
  // network message survives the trip.
  TransportError(const QString& text, bool socketFailure)
      : std::runtime_error(text.toStdString()), m_socketFailure(socketFailure) {}
  [[nodiscard]] bool isSocketFailure() const { return m_socketFailure; }

 private:
  bool m_socketFailure;
};

// The token refresh failed in its transport (no reply, or a status other than
// 400, 401 and 403): the failure of the refresh request itself.
class RefreshTransportFailure : public std::exception {
 public:
  explicit RefreshTransportFailure(ApiFailure failure) : m_failure(std::move(failure)) {}
  [[nodiscard]] const ApiFailure& failure() const { return m_failure; }
  // A fixed text that says nothing of the cause; handleError() unwraps failure() instead of
  // showing it.
  [[nodiscard]] const char* what() const noexcept override { return "token refresh request failed"; }

 private:
  ApiFailure m_failure;
};

// The refresh in flight for the whole process; empty when none runs.
std::optional<QFuture<QString>>& refreshSlot() {
  // Static, so two ApiClient objects also join one refresh. Nothing locks it: the calls must stay
  // on one thread.
  static std::optional<QFuture<QString>> slot;
  return slot;
}

// Decides which words a lost connection gets: true leads handleError() to kServerUnreachable,
// while an error left to the default, such as a failed TLS handshake, normally keeps Qt's own
// text.
bool isSocketError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return true;
    default:
      return false;
  }
}

// Never fails: an empty body gives null, and a body that is not declared as JSON, or does not
// parse as such, comes back as text.
QJsonValue decodeBody(const QByteArray& raw, const QString& contentType) {
  if (raw.isEmpty()) return QJsonValue(QJsonValue::Null);
  if (contentType.contains(QStringLiteral("json"), Qt::CaseInsensitive)) {
    // Wrapped in a list so that a bare JSON value decodes too.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + raw + "]", &error);
    // The size check turns away a body such as 1,2, which is valid only inside the added brackets;
    // it is then returned as text.
    if (error.error == QJsonParseError::NoError && doc.array().size() == 1) return doc.array().at(0);
  }
  return QString::fromUtf8(raw);
}

// A reply of the network layer as ApiResponse.
ApiResponse responseOf(QNetworkReply& reply, bool asBytes) {
  ApiResponse response;
  response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    // Lower-cased names let the content-type lookup below work however the server spells the
    // header. A name met twice is joined into one entry, so values a and b read "a, b".
    const QString key = QString::fromLatin1(name).toLower();
    const QString text = QString::fromUtf8(value);
    auto it = response.headers.find(key);
    if (it == response.headers.end()) {
      response.headers.insert(key, text);
    } else {
      *it += QStringLiteral(", ") + text;
    }
  }
  // readAll() takes the bytes out of the reply, so this can happen only once. rawBody is filled in
  // either mode; body is left undecoded for a successful reply wanted as bytes.
  response.rawBody = reply.readAll();
  // A refusal is read for its message even where the reply was to be bytes.
  const bool refused = response.statusCode < 200 || response.statusCode >= 300;
  if (!asBytes || refused)
    response.body = decodeBody(response.rawBody, response.header(QStringLiteral("content-type")));
  return response;
}

// The outcome of one finished reply: a response with a 2xx status, else a failure.
// A reply over its limit or cut off before its end is a failure without a reply,
// so that nothing reads or stores the part that came.
ApiOutcome outcomeOf(QNetworkReply& reply, ApiRequest request) {
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Must come before the status check: a reply that was cut off can still carry status 200. The
  // status goes into the exception, as 0 when none arrived.
  if (const std::optional<QString> unusable = ReplyLimit::failureText(reply)) {
    ApiFailure failure;
    failure.kind = ApiFailure::Kind::unknown;
    failure.message = *unusable;
    failure.error = std::make_exception_ptr(ApiException(*unusable, status.toInt()));
    failure.request = std::move(request);
    return failure;
  }
  // A status may arrive before the transfer stalls, so a timed-out reply is not taken for a
  // response even when it says 200.
  if (status.isValid() && status.toInt() > 0 && !ReplyLimit::timedOut(reply)) {
    ApiResponse response = responseOf(reply, request.responseAsBytes);
    // A 204 is returned as a response; a 304 or a 404 becomes badResponse. The response stays with
    // the failure because handleError() reads the status and the server's message from it.
    if (response.statusCode >= 200 && response.statusCode < 300) return response;
    ApiFailure failure;
    failure.kind = ApiFailure::Kind::badResponse;
    failure.message = QStringLiteral("The server answered with status %1").arg(response.statusCode);
    failure.response = std::move(response);
    failure.request = std::move(request);
    return failure;
  }
  ApiFailure failure;
  failure.request = std::move(request);
  failure.message = reply.errorString();
  const auto error = reply.error();
  if (ReplyLimit::timedOut(reply)) {
    // No error is set here on purpose of the lookup in handleError(): it considers failure.error
    // before the kind, so only a failure without one gets the time-out's message.
    failure.kind = ApiFailure::Kind::receiveTimeout;
  } else if (isSocketError(error)) {
    failure.kind = ApiFailure::Kind::connectionError;
    failure.error = std::make_exception_ptr(TransportError(reply.errorString(), true));
  } else {
    failure.kind = ApiFailure::Kind::unknown;
    failure.error = std::make_exception_ptr(TransportError(reply.errorString(), false));
  }
  return failure;
}

// Joins the base, the path and the query, whose keys and values are percent-encoded, so an &
// inside a value cannot split it. The path is taken as it stands and may hold a query already:
// "/items?x=1" with q = "a b" gives "/items?x=1&q=a%20b".
QString fullUrl(const QString& baseUrl, const ApiRequest& request) {
  QString url = baseUrl + request.path;
  if (!request.query.isEmpty()) {
    QStringList pairs;
    for (const auto& [key, value] : request.query) {
      pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                   QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + pairs.join(QLatin1Char('&'));
  }
  return url;
}

// A header value, or a file name inside one, without line breaks or quotes.
QString headerSafe(QString text) {
  // A line break would end the header early and let the rest of the text pass as another header. A
  // quote would close a quoted file name too soon: a"b.txt becomes a%22b.txt.
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  text.replace(QLatin1Char('"'), QStringLiteral("%22"));
  return text;
}

// The text form of a reply value, as messages show it: maps "{key: value}",
// lists "[a, b]", texts as they are.
QString textForm(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // JSON numbers arrive as doubles; a whole one is printed as an integer, so 3.0 reads "3".
      if (d == double(qint64(d))) return QString::number(qint64(d));
      // Seventeen significant digits are enough to tell any two doubles apart; 2.5 still reads
      // "2.5".
      return QString::number(d, 'g', 17);
    }
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Array: {
      QStringList items;
      for (const QJsonValue& item : value.toArray()) items << textForm(item);
      return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
      QStringList items;
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        // QJsonObject iterates in key order, not in the order the server sent: {"b":1,"a":2} reads
        // "{a: 2, b: 1}".
        items << it.key() + QStringLiteral(": ") + textForm(it.value());
      }
      return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
  }
  return {};
}

// Finds the words inside a message value that may itself be a map. For the body
// {"message":{"detail":"Name taken"}}, messageOfMap() passes the inner map, and the loop below
// returns "Name taken". A map with none of the four keys is shown whole through textForm().
QString extractMessage(const QJsonValue& value) {
  if (value.isUndefined() || value.isNull()) return QString::fromUtf8(ErrorMessages::kSomethingWentWrong);
  if (value.isString() && !value.toString().isEmpty()) return value.toString();
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    // The order is the priority: the first key present decides, whatever type its value has, and
    // later keys are not looked at.
    for (const char* key : {"error", "message", "msg", "detail"}) {
      const QString name = QString::fromLatin1(key);
      if (!object.contains(name)) continue;
      const QJsonValue found = object.value(name);
      return found.isString() ? found.toString() : textForm(found);
    }
    return textForm(value);
  }
  return textForm(value);
}

// "message" wins over "error" unless it is missing or null: {"message":null,"error":"Busy"} gives
// "Busy". With neither, extractMessage() gets an undefined value and answers with the general
// text. "msg" and "detail" count only inside the value found here, not at the top level.
QString messageOfMap(const QJsonObject& object) {
  QJsonValue source = object.value(QStringLiteral("message"));
  if (source.isUndefined() || source.isNull()) source = object.value(QStringLiteral("error"));
  return extractMessage(source);
}

// A text body is parsed once more, since decodeBody() leaves JSON as text when the content type
// does not name it. Text that is no JSON object is itself the message; an empty text, a list, a
// number, a boolean or null gives the general one.
QString messageOf(const QJsonValue& data) {
  if (data.isObject()) return messageOfMap(data.toObject());
  if (data.isString() && !data.toString().isEmpty()) {
    const QString text = data.toString();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) return messageOfMap(doc.object());
    return text;
  }
  return QString::fromUtf8(ErrorMessages::kSomethingWentWrong);
}

// An exception_ptr shows its type only when rethrown. The pointer must not be null, as rethrowing
// a null one is undefined; handleError() checks that first.
bool isAppError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void logFailure(const ApiRequest& request, const ApiFailure& failure) {
  if (failure.response) {
    qCDebug(lcApi).noquote() << request.method << request.path << "->" << failure.response->statusCode;
  } else {
    qCDebug(lcApi).noquote() << request.method << request.path << "failed:" << failure.message;
  }
}

}  // namespace

ApiClient::ApiClient(std::shared_ptr<SecureStorageService> storage, Ref ref)
    : m_baseUrl(ApiConfig::baseUrl()),
      m_storage(std::move(storage)),
      m_ref(std::move(ref)),
      m_network(std::make_unique<QNetworkAccessManager>()) {
  // The order of this list is the order of the chain: fetch() walks it front to back for request,
  // response and error steps alike. m_interceptors is declared last in the class, so the steps are
  // destroyed before the members they were built from.
  m_interceptors.push_back(std::make_unique<ConnectivityInterceptor>());
  // The callback holds a bare this. That works because the client owns the interceptor and can be
  // neither copied nor moved, so the address stays right for as long as the step exists.
  m_interceptors.push_back(std::make_unique<AuthInterceptor>(m_storage, [this]() { return getOrRefreshToken(); }));
  m_interceptors.push_back(std::make_unique<BranchInterceptor>(m_ref));
  m_interceptors.push_back(std::make_unique<RateLimitInterceptor>(m_ref, *this));
  m_interceptors.push_back(std::make_unique<UnauthorizedInterceptor>(*this));
}

// Defined here because the header only declares ApiInterceptor and QNetworkAccessManager, and
// unique_ptr needs the complete types to delete them.
ApiClient::~ApiClient() = default;

// Takes effect from the next request or refresh on; those already under way keep the limit they
// were started with.
void ApiClient::setTimeout(std::chrono::milliseconds timeout) { m_timeoutMs = int(timeout.count()); }

std::exception_ptr ApiClient::handleError(const ApiFailure& failure) {
  try {
    // An error that already is an AppException goes back untouched, with its type and status, even
    // when the failure also holds a response.
    if (failure.error && isAppError(failure.error)) return failure.error;

    if (!failure.response) {
      if (failure.error) {
        try {
          std::rethrow_exception(failure.error);
        } catch (const RefreshTransportFailure& refresh) {
          // A refresh that failed below HTTP ends the call as that failure would.
          return handleError(refresh.failure());
        } catch (const TransportError& transport) {
          const QString text = QString::fromUtf8(transport.what());
          // The flag covers the codes listed in isSocketError(); the two phrases catch the same
          // conditions where only the text tells them.
          if (transport.isSocketFailure() || text.contains(QStringLiteral("Connection refused")) ||
              text.contains(QStringLiteral("Network is unreachable"))) {
            return std::make_exception_ptr(NetworkException(QString::fromUtf8(ErrorMessages::kServerUnreachable)));
          }
          return std::make_exception_ptr(ApiException(text));
        } catch (const std::exception& other) {
          const QString text = QString::fromUtf8(other.what());
          if (text.contains(QStringLiteral("Connection refused")) ||
              text.contains(QStringLiteral("Network is unreachable"))) {
            return std::make_exception_ptr(NetworkException(QString::fromUtf8(ErrorMessages::kServerUnreachable)));
          }
          return std::make_exception_ptr(ApiException(text));
        } catch (...) {
          return std::make_exception_ptr(ApiException(QString::fromUtf8(ErrorMessages::kUnknownRequestError)));
        }
      }
      // Reached only when the failure has neither a response nor an error, as after a time-out in
      // outcomeOf(), which is reported as kNoInternet.
      switch (failure.kind) {
        case ApiFailure::Kind::connectionTimeout:
        case ApiFailure::Kind::sendTimeout:
        case ApiFailure::Kind::receiveTimeout:
        case ApiFailure::Kind::connectionError:
          return std::make_exception_ptr(NetworkException(QString::fromUtf8(ErrorMessages::kNoInternet)));
        default:
          return std::make_exception_ptr(ApiException(
              failure.message.isEmpty() ? QString::fromUtf8(ErrorMessages::kUnknownRequestError) : failure.message));
      }
    }

    const ApiResponse& response = *failure.response;
    // A 304 carries no body by the HTTP standard, so there are no server words to look for.
    if (response.statusCode == 304) {
      return std::make_exception_ptr(ApiException(QString::fromUtf8(ErrorMessages::kNotModified), 304));
    }
    // The server's words, cut to what a screen or a log line shows.
    const QString message = ErrorText::bounded(messageOf(response.body));
    if (response.statusCode == 401) return std::make_exception_ptr(UnauthorizedException(message));
    QJsonValue errors;
    // errors stays null when the body is no object, and becomes undefined when the object has no
    // such key.
    if (response.body.isObject()) errors = response.body.toObject().value(QStringLiteral("errors"));
    return std::make_exception_ptr(ApiException(message, response.statusCode, errors));
  } catch (...) {
    // Keeps the promise not to throw when building one of the messages above fails.
    return std::make_exception_ptr(ApiException(QString::fromUtf8(ErrorMessages::kUnknownRequestError)));
  }
}

// Returns failures as values and leaves turning them into exceptions to send(), so an interceptor
// that repeats a request through this method gets an outcome it can still examine. The request is
// taken by value because the coroutine needs it after the caller has moved on.
QCoro::Task<ApiOutcome> ApiClient::fetch(ApiRequest request) {
  size_t index = 0;
  for (; index < m_interceptors.size(); ++index) {
    // Each step receives the request by move and must hand it back, changed or not; the next step
    // sees what this one returned.
    RequestStep step = co_await m_interceptors[index]->onRequest(std::move(request));
    if (auto* refused = std::get_if<ApiFailure>(&step)) {
      // A refusal ends the call at once; no reply or failure step sees it.
      logFailure(refused->request, *refused);
      co_return std::move(*refused);
    }
    request = std::get<ApiRequest>(std::move(step));
  }

  // Passed as a copy: the log and the response steps below still need the request.
  ApiOutcome outcome = co_await transport(request);

  size_t firstErrorStep = 0;
  if (auto* response = std::get_if<ApiResponse>(&outcome)) {
    qCDebug(lcApi).noquote() << request.method << request.path << "->" << response->statusCode;
    for (index = 0; index < m_interceptors.size(); ++index) {
      ResponseStep step = co_await m_interceptors[index]->onResponse(std::move(*response), request);
      if (auto* rejected = std::get_if<ApiFailure>(&step)) {
        outcome = std::move(*rejected);
        // A step that turns a response into a failure does not see that failure again, nor do the
        // steps before it: a rejection at index 1 starts the error steps at index 2.
        firstErrorStep = index + 1;
        break;
      }
      *response = std::get<ApiResponse>(std::move(step));
    }
    if (std::holds_alternative<ApiResponse>(outcome)) co_return outcome;
  } else {
    logFailure(request, std::get<ApiFailure>(outcome));
  }

  ApiFailure failure = std::get<ApiFailure>(std::move(outcome));
  for (index = firstErrorStep; index < m_interceptors.size(); ++index) {
    ResponseStep step = co_await m_interceptors[index]->onError(std::move(failure));
    // The first step that produces a response ends the call. The steps after it see neither the
    // failure nor that response.
    if (auto* resolved = std::get_if<ApiResponse>(&step)) co_return std::move(*resolved);
    failure = std::get<ApiFailure>(std::move(step));
  }
  co_return failure;
}

QCoro::Task<ApiOutcome> ApiClient::transport(ApiRequest request) {
  QNetworkRequest net(QUrl(fullUrl(m_baseUrl, request), QUrl::TolerantMode));
  // Qt's transfer time-out runs while no bytes move, so a long download is not cut off as long as
  // data keeps coming.
  net.setTransferTimeout(m_timeoutMs);
  ReplyLimit::prepare(net);
  // For a form, Qt writes the Content-Type itself, with the boundary that separates the parts; a
  // value set here would stand in its place.
  if (!request.multipart) net.setRawHeader("Content-Type", "application/json");
  net.setRawHeader("Accept", "application/json");
  net.setRawHeader("Cache-Control", "no-cache");
  net.setRawHeader("Pragma", "no-cache");
  // Set after the defaults, because setRawHeader() replaces an earlier value: a request can bring
  // its own Accept, for example.
  for (auto it = request.headers.begin(); it != request.headers.end(); ++it) {
    net.setRawHeader(it.key().toUtf8(), headerSafe(it.value()).toUtf8());
  }

  const QByteArray verb = request.method.toLatin1();
  QNetworkReply* raw = nullptr;
  if (request.multipart) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The text fields precede the file in the form, in the order of their keys.
    for (auto it = request.multipart->fields.begin(); it != request.multipart->fields.end(); ++it) {
      QHttpPart field;
      field.setHeader(QNetworkRequest::ContentDispositionHeader,
                      QStringLiteral("form-data; name=\"%1\"").arg(headerSafe(it.key())));
      field.setBody(it.value().toUtf8());
      form->append(field);
    }
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                       .arg(headerSafe(request.multipart->fieldName), headerSafe(request.multipart->fileName)));
    // The part's type follows the file name's extension.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(request.multipart->fileName, QMimeDatabase::MatchExtension);
    file.setHeader(QNetworkRequest::ContentTypeHeader,
                   type.isDefault() ? QStringLiteral("application/octet-stream") : type.name());
    file.setBody(request.multipart->bytes);
    form->append(file);
    raw = m_network->sendCustomRequest(net, verb, form);
    // Qt reads the form while it sends, so the form has to outlive the request. As a child of the
    // reply it is deleted together with it.
    form->setParent(raw);
  } else if (request.body) {
    // A body is sent whatever the verb, so a DELETE can carry one too; the branches below deal
    // only with requests that have none.
    raw = m_network->sendCustomRequest(net, verb, *request.body);
  } else if (verb == "GET") {
    raw = m_network->get(net);
  } else if (verb == "POST" || verb == "PUT" || verb == "PATCH") {
    // An empty body still says so ("Content-Length: 0"); servers refuse a write without it.
    net.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    raw = m_network->sendCustomRequest(net, verb, QByteArray());
  } else {
    raw = m_network->sendCustomRequest(net, verb);
  }
  // From here on the reply is owned, so it and its form are released however the coroutine ends,
  // also when it is destroyed during the wait.
  std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
  // Attached before the wait, so that the limit applies while the bytes come in. A limit of 0 or
  // less in the request means the general one.
  ReplyLimit::watch(raw, request.replyLimit > 0 ? request.replyLimit : ApiConfig::replyLimit());
  co_await reply.get();
  co_return outcomeOf(*reply, std::move(request));
}

namespace {

// Touched on the GUI thread only (the calls' coroutines run there); atomic so
// that reading it from anywhere is harmless.
std::atomic<int> apiCallsUnderWay{0};

// Counts one call for as long as it lives in its coroutine's frame: its end
// comes when the reply or the failure is handed back.
struct ApiCallUnderWay {
  ApiCallUnderWay() { ++apiCallsUnderWay; }
  ~ApiCallUnderWay() { --apiCallsUnderWay; }
  // A copy would subtract twice for a single addition.
  ApiCallUnderWay(const ApiCallUnderWay&) = delete;
  ApiCallUnderWay& operator=(const ApiCallUnderWay&) = delete;
};

}  // namespace

int ApiCalls::underWay() { return apiCallsUnderWay.load(); }

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request) {
  // Counted here rather than in fetch(), so a call that an interceptor repeats through fetch()
  // still counts once. The destructor covers both ways out, the return and the throw.
  const ApiCallUnderWay counted;
  ApiOutcome outcome = co_await fetch(std::move(request));
  if (auto* response = std::get_if<ApiResponse>(&outcome)) co_return std::move(*response);
  // The exception is stored in the task and reaches the caller at its co_await.
  std::rethrow_exception(handleError(std::get<ApiFailure>(outcome)));
}

namespace {

// Fills in what all verbs share. The body and the form stay unset, and transport() picks its way
// of sending by which of them is present.
ApiRequest makeRequest(const char* method, QString path, QueryParams query, ApiRequestOptions options) {
  ApiRequest request;
  request.method = QString::fromLatin1(method);
  request.path = std::move(path);
  request.query = std::move(query);
  request.responseAsBytes = options.responseAsBytes;
  request.replyLimit = options.replyLimit;
  for (auto it = options.headers.begin(); it != options.headers.end(); ++it) {
    request.setHeader(it.key(), it.value());
  }
  return request;
}

ApiRequest withBody(ApiRequest request, const OrderedJson& body) {
  // A null body leaves request.body unset: transport() then sends a POST, PUT or PATCH with length
  // 0 and a DELETE with no body at all.
  if (!body.isNull()) request.body = body.toJson();
  return request;
}

}  // namespace

// Like the other verb methods below, no coroutine itself: it hands on the task of send(), whose
// frame owns the request and with it the moved arguments.
QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParams query, ApiRequestOptions options) {
  return send(makeRequest("GET", std::move(path), std::move(query), std::move(options)));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, OrderedJson body, QueryParams query, ApiRequestOptions options) {
  return send(withBody(makeRequest("POST", std::move(path), std::move(query), std::move(options)), body));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, OrderedJson body, QueryParams query, ApiRequestOptions options) {
  return send(withBody(makeRequest("PUT", std::move(path), std::move(query), std::move(options)), body));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, OrderedJson body, QueryParams query,
                                          ApiRequestOptions options) {
  return send(withBody(makeRequest("PATCH", std::move(path), std::move(query), std::move(options)), body));
}

QCoro::Task<ApiResponse> ApiClient::delete_(QString path, OrderedJson body, QueryParams query,
                                            ApiRequestOptions options) {
  return send(withBody(makeRequest("DELETE", std::move(path), std::move(query), std::move(options)), body));
}

QCoro::Task<ApiResponse> ApiClient::uploadFile(QString path, PickedFile file, QString fieldName,
                                               QMap<QString, QString> fields, QString method,
                                               ApiRequestOptions options) {
  // Held by a shared pointer, so the copy of the request made for transport() shares the file's
  // bytes instead of doubling them.
  auto form = std::make_shared<ApiMultipartFile>();
  form->fieldName = fieldName;
  form->fileName = file.fileName();
  // Read before send() is called, so an error raised here reaches the caller as it is, without
  // passing through handleError().
  form->bytes = file.bytes();
  form->fields = std::move(fields);

  ApiRequest request = makeRequest("POST", std::move(path), {}, std::move(options));
  // Replaces the "POST" given above. HTTP methods are case-sensitive, so "put" has to go out as
  // "PUT".
  request.method = method.toUpper();
  request.multipart = std::move(form);
  co_return co_await send(std::move(request));
}

// The first caller starts the refresh and later ones wait for the same future, so one expired
// token leads to one refresh request however many calls notice it. There is no co_await between
// testing the slot and filling it; one there would let a second caller start its own refresh.
QCoro::Task<std::optional<QString>> ApiClient::getOrRefreshToken() {
  auto& slot = refreshSlot();
  QFuture<QString> inFlight;
  if (slot) {
    inFlight = *slot;
  } else {
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    inFlight = promise->future();
    // The slot must be filled before the refresh starts. A QCoro task runs at once up to its first
    // real wait, so the refresh could finish inside the next call; filling the slot afterwards
    // would leave a finished future in it for later callers.
    slot = inFlight;
    // Gets copies of the storage pointer, the address and the time-out, not this, so the refresh
    // can finish for its other waiters even if the client that began it is gone.
    runDetached(completeSharedRefresh(promise, m_storage, m_baseUrl, m_timeoutMs), "ApiClient.tokenRefresh");
  }
  // Waits on its own copy of the future, which stays valid when the slot is emptied. A failed
  // refresh is thrown here, in every waiter.
  const QString token = co_await inFlight;
  if (token.isEmpty()) co_return std::nullopt;
  co_return token;
}

// Carries the result of the refresh into the promise. It catches everything, because an exception
// that escaped would leave the promise unfulfilled and the slot occupied.
QCoro::Task<> ApiClient::completeSharedRefresh(std::shared_ptr<QPromise<QString>> promise,
                                               std::shared_ptr<SecureStorageService> storage, QString baseUrl,
                                               int timeoutMs) {
  std::exception_ptr error;
  QString token;
  try {
    token = co_await performTokenRefresh(storage, baseUrl, timeoutMs);
  } catch (...) {
    error = std::current_exception();
  }
  // The slot is free before any waiter resumes, so the next expiry starts afresh.
  refreshSlot().reset();
  if (error) {
    promise->setException(error);
  } else {
    promise->addResult(token);
  }
  // Comes last: finishing is what lets the waiters go on, and the token or the exception has to be
  // in place by then.
  promise->finish();
}

// Trades the stored refresh token for a new access token and stores what the server returns. Only
// an AppException or a RefreshTransportFailure leaves it; the catch blocks at the end turn other
// errors into ApiException.
QCoro::Task<QString> ApiClient::performTokenRefresh(std::shared_ptr<SecureStorageService> storage, QString baseUrl,
                                                    int timeoutMs) {
  std::exception_ptr error;
  try {
    const std::optional<QString> refreshToken = co_await storage->getRefreshToken();
    if (!refreshToken || refreshToken->isEmpty()) {
      throw UnauthorizedException(QString::fromUtf8(ErrorMessages::kNoRefreshToken));
    }

    // A plain client: none of the chain's steps, bounded by the same time-out so a
    // hung refresh cannot stall every request waiting for it.
    ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/api/v1/auth/refresh-token");
    // Its reply holds two tokens: the small limit.
    PlainRequest plain{QUrl(baseUrl + request.path), std::chrono::milliseconds(timeoutMs), ApiConfig::kSmallReplyLimit};
    plain.request().setRawHeader("Content-Type", "application/json");
    const QByteArray body = OrderedJson::object().insert(QStringLiteral("refreshToken"), *refreshToken).toJson();
    QNetworkReply* reply = co_await plain.post(body);
    ApiOutcome outcome = outcomeOf(*reply, request);

    if (auto* failure = std::get_if<ApiFailure>(&outcome)) {
      if (failure->response) {
        const int status = failure->response->statusCode;
        // These answers mean that the server refused the refresh token itself, so the session is
        // over. A 500 or a lost connection says nothing about the token and is reported as a
        // failed request instead.
        if (status == 400 || status == 401 || status == 403) {
          throw UnauthorizedException(QString::fromUtf8(ErrorMessages::kSessionExpired));
        }
      }
      qCWarning(lcApi).noquote() << "Token refresh failed:" << failure->message;
      // Moves the failure away, so the log line has to come first.
      throw RefreshTransportFailure(std::move(*failure));
    }

    const ApiResponse& response = std::get<ApiResponse>(outcome);
    if (response.statusCode == 200 && !response.rawBody.isEmpty()) {
      // toObject() and toString() give an empty value for a missing key or a wrong type, so a
      // reply of another shape ends with an empty access token and the kRefreshInvalid error
      // below.
      const QJsonObject data = response.body.toObject().value(QStringLiteral("data")).toObject();
      const QString access = data.value(QStringLiteral("accessToken")).toString();
      const QString refreshed = data.value(QStringLiteral("refreshToken")).toString();
      if (!access.isEmpty()) {
        // Stored before it is returned, so a waiter does not go on until the new token is in
        // storage. If saving throws, the refresh fails as a whole.
        co_await storage->saveAccessToken(access);
        // Without a new refresh token in the reply, the stored one is left in place.
        if (!refreshed.isEmpty()) co_await storage->saveRefreshToken(refreshed);
        qCInfo(lcApi) << "Access token refreshed.";
        co_return access;
      }
    }
    throw UnauthorizedException(QString::fromUtf8(ErrorMessages::kRefreshInvalid));
  } catch (const AppException&) {
    error = std::current_exception();
  } catch (const RefreshTransportFailure&) {
    // This handler must stand before the one for std::exception, its base class; there the failure
    // inside would be lost and only the fixed text of what() would remain.
    error = std::current_exception();
  } catch (const std::exception& other) {
    error = std::make_exception_ptr(ApiException(QString::fromUtf8(other.what())));
  } catch (...) {
    error = std::make_exception_ptr(ApiException(QString::fromUtf8(ErrorMessages::kUnknownRequestError)));
  }
  // Never null here: the try block ends in a return or a throw, and each handler sets error.
  std::rethrow_exception(error);
}

// The storage is looked up when the client is created, not when this constant is initialised, so
// the order in which the two providers are set up does not matter.
const Provider<ApiClient> apiClientProvider("apiClientProvider", [](Ref& ref) {
  return std::make_shared<ApiClient>(ref.readShared(secureStorageProvider), ref);
});
