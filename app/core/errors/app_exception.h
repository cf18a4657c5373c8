#pragma once

// The four failures a back-end call can end in. The back-end client and its
// interceptors are the only places that create them; callers tell them apart by
// type and show message(). The text form (toString(), what()) starts with the
// type's name and ": ", which state holders strip before showing it.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <exception>

class AppException : public std::exception {
 public:
  explicit AppException(QString message);
  ~AppException() override = default;

  [[nodiscard]] QString message() const { return m_message; }
  [[nodiscard]] virtual QString typeName() const;
  // typeName() + ": " + message()
  [[nodiscard]] virtual QString toString() const;
  // toString() in UTF-8.
  [[nodiscard]] const char* what() const noexcept override;

 private:
  QString m_message;
  mutable QByteArray m_what;  // filled at the first what()
};

// An error status from the server (or a failure without a reply that is not a
// connection problem). statusCode is 0 when there was no reply; errors is the
// reply's "errors" value when it had one.
class ApiException : public AppException {
 public:
  explicit ApiException(QString message, int statusCode = 0, QJsonValue errors = {});
  [[nodiscard]] QString typeName() const override;
  [[nodiscard]] int statusCode() const { return m_statusCode; }
  [[nodiscard]] QJsonValue errors() const { return m_errors; }

 private:
  int m_statusCode = 0;
  QJsonValue m_errors;
};

// No connection: offline, time-outs, refused connections.
class NetworkException : public AppException {
 public:
  explicit NetworkException(QString message);
  [[nodiscard]] QString typeName() const override;
};

// HTTP 401 that a token refresh did not repair, or a failed refresh.
class UnauthorizedException : public AppException {
 public:
  explicit UnauthorizedException(QString message);
  [[nodiscard]] QString typeName() const override;
};

// HTTP 429. The text form ends with " (Retry in N seconds)".
class RateLimitedException : public AppException {
 public:
  RateLimitedException(QString message, int retryAfterSeconds);
  [[nodiscard]] QString typeName() const override;
  [[nodiscard]] QString toString() const override;
  [[nodiscard]] int retryAfterSeconds() const { return m_retryAfterSeconds; }

 private:
  int m_retryAfterSeconds = 0;
};

// The fixed messages the client uses.
namespace ErrorMessages {
inline constexpr const char* kNoInternet = "No Internet connection. Please check your network and try again.";
inline constexpr const char* kServerUnreachable =
    "Unable to connect to the server. Please check if the server is running and your device is "
    "connected.";
inline constexpr const char* kSomethingWentWrong = "Something went wrong";
inline constexpr const char* kNoRefreshToken = "No refresh token available";
inline constexpr const char* kRefreshInvalid = "Refresh token expired or invalid";
inline constexpr const char* kSessionExpired = "Session expired. Please log in again.";
inline constexpr const char* kTooManyRequests = "Too many requests. Please try again later.";
inline constexpr const char* kNotModified = "Not Modified";
inline constexpr const char* kUnknownRequestError = "Unknown request error";
}  // namespace ErrorMessages
