// The demo back end's session routes under /api/v1/auth: one demo account
// (demo@kavori.app, the owner of the seeded business), tokens kept in memory,
// codes accepted when they are "123456".

#include "demo_store.h"

#include "support/test_backend.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <memory>
#include <set>

namespace {

struct AuthDemoState {
  std::mutex mutex;
  QString password = QStringLiteral("Demo@1234");
  QString phone = QStringLiteral("94771234567");
  std::set<QString> accessTokens;
  std::set<QString> refreshTokens;
};

const QString kDemoCode = QStringLiteral("123456");

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  if (digits.startsWith(QLatin1Char('0')) && digits.size() == 10) digits = QStringLiteral("94") + digits.mid(1);
  return digits;
}

// An unsigned token in the three-part form the client reads its expiry from.
QString makeToken(int lifetimeSeconds) {
  const QByteArray header = QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(
      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  const QJsonObject claims{{"sub", "64a000000000000000000001"},
                           {"jti", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"exp", QDateTime::currentSecsSinceEpoch() + lifetimeSeconds}};
  const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(
      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QString::fromLatin1(header + "." + payload + ".demo");
}

// The account as the client reads it.
QJsonObject userJson(const DemoStore& store, const AuthDemoState& auth) {
  QJsonObject user = store.owner;
  if (!user.contains(QStringLiteral("fullName"))) user.insert(QStringLiteral("fullName"), user.value("name"));
  user.insert(QStringLiteral("phone"), auth.phone);
  user.insert(QStringLiteral("isEmailVerified"), true);
  user.insert(QStringLiteral("isPhoneVerified"), true);
  if (!user.contains(QStringLiteral("updatedAt"))) {
    user.insert(QStringLiteral("updatedAt"), QStringLiteral("2024-01-01T00:00:00.000Z"));
  }
  return user;
}

QJsonObject issueSession(AuthDemoState& auth) {
  const QString access = makeToken(60 * 60);
  const QString refresh = makeToken(30 * 24 * 60 * 60);
  auth.accessTokens.insert(access);
  auth.refreshTokens.insert(refresh);
  return QJsonObject{{"accessToken", access}, {"refreshToken", refresh}};
}

bool authorised(const RecordedRequest& request, const AuthDemoState& auth) {
  const QString header = request.header("authorization");
  if (!header.startsWith(QLatin1String("Bearer "))) return false;
  return auth.accessTokens.count(header.mid(7)) > 0;
}

bool isDemoAccount(const QString& identifier, const DemoStore& store, const AuthDemoState& auth) {
  const QString email = store.owner.value(QStringLiteral("email")).toString();
  if (identifier.trimmed().compare(email, Qt::CaseInsensitive) == 0) return true;
  return !identifier.contains(QLatin1Char('@')) && digitsOf(identifier) == auth.phone;
}

// The account named by "email" or "phone" of a body.
bool namesDemoAccount(const QJsonObject& body, const DemoStore& store, const AuthDemoState& auth) {
  if (body.contains(QStringLiteral("email"))) return isDemoAccount(body.value("email").toString(), store, auth);
  return isDemoAccount(body.value(QStringLiteral("phone")).toString(), store, auth);
}

}  // namespace

void installAuthRoutes(TestBackend& backend, DemoStore& store) {
  auto auth = std::make_shared<AuthDemoState>();
  DemoStore* s = &store;

  backend.on("POST", "/api/v1/auth/login", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!isDemoAccount(body.value("email").toString(), *s, *auth) ||
        body.value(QStringLiteral("password")).toString() != auth->password) {
      return ScriptedResponse::message(401, QStringLiteral("Invalid email or password"));
    }
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  backend.on("POST", "/api/v1/auth/refresh-token", [auth](const RecordedRequest& request) {
    const QString token = request.json().toObject().value(QStringLiteral("refreshToken")).toString();
    std::scoped_lock lock(auth->mutex);
    if (auth->refreshTokens.erase(token) == 0) {
      return ScriptedResponse::message(401, QStringLiteral("Refresh token expired or invalid"));
    }
    return ScriptedResponse::data(issueSession(*auth));
  });

  const auto codeSent = [s, auth](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!namesDemoAccount(request.json().toObject(), *s, *auth)) {
      return ScriptedResponse::message(404, QStringLiteral("Account not found"));
    }
    return ScriptedResponse::message(200, QStringLiteral("A 6-digit code has been sent"));
  };
  backend.on("POST", "/api/v1/auth/send-otp", codeSent);
  backend.on("POST", "/api/v1/auth/forgot-password", codeSent);

  backend.on("POST", "/api/v1/auth/verify-otp", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!namesDemoAccount(body, *s, *auth) || body.value(QStringLiteral("code")).toString() != kDemoCode) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
    }
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  backend.on("POST", "/api/v1/auth/reset-password", [s, auth](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!namesDemoAccount(body, *s, *auth) || body.value(QStringLiteral("code")).toString() != kDemoCode) {
      return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
    }
    const QString password = body.value(QStringLiteral("password")).toString();
    if (password.size() < 8) return ScriptedResponse::message(400, QStringLiteral("Password is too short"));
    auth->password = password;
    return ScriptedResponse::message(200, QStringLiteral("Password has been reset"));
  });

  backend.on("POST", "/api/v1/auth/first-login-change-password", [s, auth](const RecordedRequest& request) {
    const QString password = request.json().toObject().value(QStringLiteral("password")).toString();
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!authorised(request, *auth)) return ScriptedResponse::message(401, QStringLiteral("Unauthorized"));
    if (password.size() < 8) return ScriptedResponse::message(400, QStringLiteral("Password is too short"));
    auth->password = password;
    QJsonObject data = issueSession(*auth);
    data.insert(QStringLiteral("user"), userJson(*s, *auth));
    return ScriptedResponse::data(data);
  });

  const auto currentUser = [s, auth](const RecordedRequest& request) {
    std::scoped_lock lock(s->mutex, auth->mutex);
    if (!authorised(request, *auth)) return ScriptedResponse::message(401, QStringLiteral("Unauthorized"));
    const QJsonObject user = userJson(*s, *auth);
    const bool updated = request.param("updatedAt") != user.value(QStringLiteral("updatedAt")).toString();
    return ScriptedResponse::data(QJsonObject{{"updated", updated}, {"user", user}});
  };
  backend.on("GET", "/api/v1/auth/me", currentUser);
  backend.on("GET", "/api/v1/auth/permissions", currentUser);

  backend.on("POST", "/api/v1/auth/logout", [auth](const RecordedRequest& request) {
    std::scoped_lock lock(auth->mutex);
    const QString header = request.header("authorization");
    if (header.startsWith(QLatin1String("Bearer "))) auth->accessTokens.erase(header.mid(7));
    return ScriptedResponse::message(200, QStringLiteral("Logged out"));
  });
}
