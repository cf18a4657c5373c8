#pragma once

// A back-end client in its own provider container, pointed at a test back end on
// 127.0.0.1, with a secure store over an injected key.

#include "core/config/api_config.h"
#include "core/errors/app_exception.h"
#include "core/network/api_client.h"
#include "core/providers/active_location_id.h"
#include "core/services/rate_limit_service.h"
#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace apitest {

// A JSON web token (unsigned) whose "exp" lies the given seconds ahead, or none.
inline QString jwt(std::optional<qint64> expiresInSeconds, const QString& subject = QStringLiteral("u1")) {
  const auto enc = [](const QByteArray& b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  QJsonObject claims{{QStringLiteral("sub"), subject}};
  if (expiresInSeconds) {
    claims.insert(QStringLiteral("exp"), QDateTime::currentSecsSinceEpoch() + *expiresInSeconds);
  }
  return QString::fromLatin1(enc(R"({"alg":"HS256","typ":"JWT"})") + "." +
                             enc(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + ".c2lnbmF0dXJl");
}

class ApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testscope::useBackend(backend);
    storage = testscope::secureStore();
    container = containerWith({});
  }

  // The client's container, with `extra` bound besides the store and the branch.
  std::unique_ptr<ProviderContainer> containerWith(std::vector<Override> extra) {
    std::vector<Override> overrides{
        secureStorageProvider.overrideWithValue(storage), activeLocationIdProvider.overrideWith([this](Ref&) {
          return std::make_shared<ActiveLocationIdSource>([this] { return activeLocationId; });
        })};
    for (Override& o : extra) overrides.push_back(std::move(o));
    return std::make_unique<ProviderContainer>(std::move(overrides));
  }

  ApiClient& api() { return container->read(apiClientProvider); }
  RateLimitService& rateLimit() { return container->read(rateLimitServiceProvider); }

  void storeTokens(const std::optional<QString>& access, const std::optional<QString>& refresh) {
    tasktest::awaitTask(storage->saveAccessToken(access), "storing the access token");
    tasktest::awaitTask(storage->saveRefreshToken(refresh), "storing the refresh token");
  }
  std::optional<QString> storedAccess() {
    return tasktest::awaitTask(storage->getAccessToken(), "reading the access token");
  }
  std::optional<QString> storedRefresh() {
    return tasktest::awaitTask(storage->getRefreshToken(), "reading the refresh token");
  }

  // The active branch the client's branch header sees, standing in for the
  // session's own choice.
  std::optional<QString> activeLocationId;
  TestBackend backend;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace apitest
