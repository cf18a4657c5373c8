/*
 * Checks how sign-in data is tidied, sent and stored below the screens. Two plain tests call
 * static text rules; the others share a fixture that takes the repository from a provider
 * container, over a secure store and a scripted back end. Such a test sets up replies or stored
 * values, runs a repository call to its end with QCoro::waitFor, then looks at the recorded
 * request, the result or what the store holds. Several stop the back end midway to see what a
 * failed request leaves behind.
 */
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"

#include "core/config/api_config.h"
#include "core/errors/app_exception.h"
#include "core/network/api_client.h"
#include "core/storage/secure_storage_service.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Punctuation goes first, then the length and first digit decide. "077-123-4567" becomes
// 0771234567, whose leading 0 is replaced by 94; nine digits starting with 7 get 94 in front. What
// fits neither form, such as 123456789 or a 0094 number, keeps its digits.
TEST(AuthRepositoryTest, NormalizePhone) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"+94 77 123 4567", "94771234567"},
      {"077-123-4567", "94771234567"},
      {"771234567", "94771234567"},
      {"123456789", "123456789"},
      {"12345", "12345"},
      {"", ""},
      {"(011) 2 345 678", "94112345678"},
      {"0094771234567", "0094771234567"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(AuthRepositoryImpl::normalizePhone(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  }
}

// Typed exceptions give their message as it is. For others the class-name prefixes and outer
// spaces are removed, also when two prefixes follow each other, as in the last case.
TEST(AuthRepositoryTest, CleanErrorMessage) {
  EXPECT_EQ(AuthNotifier::cleanErrorMessage(ApiException(QStringLiteral("Email already in use"), 400)),
            "Email already in use");
  EXPECT_EQ(AuthNotifier::cleanErrorMessage(NetworkException(QStringLiteral("No Internet connection."))),
            "No Internet connection.");
  EXPECT_EQ(AuthNotifier::cleanErrorMessage(RateLimitedException(QStringLiteral("Too many requests."), 30)),
            "Too many requests.");
  EXPECT_EQ(AuthNotifier::cleanErrorMessage(std::runtime_error("Exception: word ")), "word");
  EXPECT_EQ(AuthNotifier::cleanErrorMessage(std::runtime_error("ApiException: NetworkException: lost")), "lost");
}

class AuthRepositoryBackendTest : public ::testing::Test {
 protected:
  AuthRepositoryBackendTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    store = testscope::secureStore();
    container =
        std::make_unique<ProviderContainer>(std::vector<Override>{secureStorageProvider.overrideWithValue(store)});
    repository = container->readShared(authRepositoryProvider);
  }

  // Declared first and so destroyed last, after the repository and container that send requests to
  // it.
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<AuthRepository> repository;
};

// The bodies are compared as raw text, so the order of the keys counts too. A phone that is not
// given leaves its key out instead of sending null.
TEST_F(AuthRepositoryBackendTest, ContactBodiesPutThePhoneFirstAndLeaveOutWhatIsNotGiven) {
  backend.onJson("POST", "/api/v1/auth/send-otp", 200, QJsonObject{{"message", "sent"}});
  QCoro::waitFor(repository->sendOtp(QStringLiteral("a@b.lk"), QStringLiteral("0771234567")));
  QCoro::waitFor(repository->sendOtp(QStringLiteral("a@b.lk"), std::nullopt));
  const auto sent = backend.requestsTo("POST", "/api/v1/auth/send-otp");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, R"({"phone":"94771234567","email":"a@b.lk"})");
  EXPECT_EQ(sent[1].body, R"({"email":"a@b.lk"})");
}

// The scripted back end decides by the `updatedAt` it is sent: "t2" means nothing new, anything
// else brings a changed user.
TEST_F(AuthRepositoryBackendTest, SyncPermissions) {
  backend.on("GET", "/api/v1/auth/permissions", [](const RecordedRequest& r) {
    if (r.param("updatedAt") == "t2") {
      return ScriptedResponse::data(QJsonObject{{"updated", false}});
    }
    return ScriptedResponse::data(
        QJsonObject{{"updated", true}, {"user", QJsonObject{{"_id", "u1"}, {"role", "manager"}}}});
  });
  UserModel user;
  user.id = "u1";
  const auto fresh = QCoro::waitFor(repository->syncPermissions(user));
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->role, "manager");
  // A user without `updatedAt` sends no query at all, which asks for the full record.
  EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/auth/permissions")[0].query.empty());
  EXPECT_TRUE(QCoro::waitFor(store->getUser()).has_value());
  EXPECT_FALSE(QCoro::waitFor(store->getRole()).has_value());  // the role is not written here

  user.updatedAt = "t2";
  // Emptied so that a user found afterwards could only have been written by the second sync, which
  // must write none.
  QCoro::waitFor(store->clearAll());
  EXPECT_FALSE(QCoro::waitFor(repository->syncPermissions(user)).has_value());
  EXPECT_FALSE(QCoro::waitFor(store->getUser()).has_value());

  // A failed request gives the same empty result as "nothing new" and does not throw to the
  // caller.
  backend.stop();
  EXPECT_FALSE(QCoro::waitFor(repository->syncPermissions(user)).has_value());
}

// Each step removes one reason for having no user: no token, no record, text that is not JSON,
// then a name that is a number. Only the last record can be read.
TEST_F(AuthRepositoryBackendTest, GetCurrentUserNeedsATokenAndAReadableRecord) {
  EXPECT_FALSE(QCoro::waitFor(repository->getCurrentUser()).has_value());
  QCoro::waitFor(store->saveAccessToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.s")));
  EXPECT_FALSE(QCoro::waitFor(repository->getCurrentUser()).has_value());
  QCoro::waitFor(store->saveUser(QStringLiteral("{not json")));
  EXPECT_FALSE(QCoro::waitFor(repository->getCurrentUser()).has_value());
  QCoro::waitFor(store->saveUser(QStringLiteral(R"({"_id":"u1","fullName":7})")));
  EXPECT_FALSE(QCoro::waitFor(repository->getCurrentUser()).has_value());
  QCoro::waitFor(store->saveUser(QStringLiteral(R"({"_id":"u1","role":"employee"})")));
  const auto user = QCoro::waitFor(repository->getCurrentUser());
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->role, "employee");
}

TEST_F(AuthRepositoryBackendTest, LogoutClearsTheStoreEvenWhenTheBackEndIsDown) {
  QCoro::waitFor(store->saveAccessToken(QStringLiteral("h.eyJzdWIiOiJ1MSJ9.s")));
  QCoro::waitFor(store->saveRole(QStringLiteral("business_owner")));
  // The logout request now fails, yet the token and role must still be gone, or the session would
  // survive on this device.
  backend.stop();
  QCoro::waitFor(repository->logout());
  EXPECT_FALSE(QCoro::waitFor(store->getAccessToken()).has_value());
  EXPECT_FALSE(QCoro::waitFor(store->getRole()).has_value());
}

}  // namespace
