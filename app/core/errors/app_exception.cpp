/*
 * Builds the text forms of the back-end failures. The base class joins type name and message in
 * toString(), and what() keeps a UTF-8 copy of that. Because typeName() and toString() are
 * virtual, a subclass changes the text by overriding them, and what() follows without code of its
 * own.
 */
#include "core/errors/app_exception.h"

#include <utility>

AppException::AppException(QString message) : m_message(std::move(message)) {}

QString AppException::typeName() const { return QStringLiteral("AppException"); }

QString AppException::toString() const { return typeName() + QStringLiteral(": ") + m_message; }

const char* AppException::what() const noexcept {
  // Built lazily: the dynamic type is only known once construction has finished.
  if (m_what.isEmpty()) {
    // Building the text allocates and may throw; an exception leaving this noexcept function would
    // end the program, so a fixed literal is returned instead.
    try {
      m_what = toString().toUtf8();
    } catch (...) {
      return "AppException";
    }
  }
  // The pointer refers to the member's buffer, so it must not be used after the exception is
  // destroyed.
  return m_what.constData();
}

ApiException::ApiException(QString message, int statusCode, QJsonValue errors)
    : AppException(std::move(message)), m_statusCode(statusCode), m_errors(std::move(errors)) {}

QString ApiException::typeName() const { return QStringLiteral("ApiException"); }

NetworkException::NetworkException(QString message) : AppException(std::move(message)) {}

QString NetworkException::typeName() const { return QStringLiteral("NetworkException"); }

UnauthorizedException::UnauthorizedException(QString message) : AppException(std::move(message)) {}

QString UnauthorizedException::typeName() const { return QStringLiteral("UnauthorizedException"); }

RateLimitedException::RateLimitedException(QString message, int retryAfterSeconds)
    : AppException(std::move(message)), m_retryAfterSeconds(retryAfterSeconds) {}

QString RateLimitedException::typeName() const { return QStringLiteral("RateLimitedException"); }

QString RateLimitedException::toString() const {
  // The base call still reaches this class's typeName(): message "Busy" and 30 give
  // "RateLimitedException: Busy (Retry in 30 seconds)".
  return AppException::toString() + QStringLiteral(" (Retry in ") + QString::number(m_retryAfterSeconds) +
         QStringLiteral(" seconds)");
}
