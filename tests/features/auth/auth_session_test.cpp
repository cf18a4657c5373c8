// The session against the test back end: a real ApiClient, a real secure store
// over an injected key and the real session holder in a ProviderContainer.

#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/locations/presentation/providers/locations_provider.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/config/api_config.h"
#include "core/errors/app_exception.h"
#include "core/network/api_client.h"
#include "core/providers/sign_out_notice.h"
#include "core/storage/local_store.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Three dot-separated parts without an expiry: sent as it is, never refreshed first.
const QString kAccess = testscope::kAccessToken;
const QString kRefresh = testscope::kRefreshToken;

// The owner's record with the stamp of its last change, which the refresh check sends.
QJsonObject ownerJson() { return testscope::ownerJson(QStringLiteral("2024-05-01T10:00:00.000Z")); }

// A full sign-in reply: both tokens and the user record. Tests about a reply that lacks a part
// build their own object instead of calling this.
QJsonObject sessionData(const QJsonObject& user) {
  return QJsonObject{{"accessToken", kAccess}, {"refreshToken", kRefresh}, {"user", user}};
}

// QJsonObject keeps its keys sorted by name, so the parsed object cannot tell the order on the
// wire. That order is recovered from where each key stands in the raw body text.
QStringList keysOf(const RecordedRequest& request) {
  // The body's keys in the order they were sent.
  QStringList keys;
  const QString body = QString::fromStdString(request.body);
  const QJsonObject object = request.json().toObject();
  QList<QPair<int, QString>> found;
  // For {"email":"a","code":"1"} the object yields code, then email. Their quoted forms stand at
  // 13 and 1, so sorting gives email, code. The search takes the first match, so no string value
  // ahead of a key may equal that key's name.
  for (const QString& key : object.keys()) found.append({body.indexOf('"' + key + '"'), key});
  // Pairs compare by their first member, so this orders by position in the body. The name would
  // only decide between equal positions.
  std::sort(found.begin(), found.end());
  for (const auto& [pos, key] : found) keys.append(key);
  return keys;
}

// The error a task ends with, if any (waiting on a failing task directly would
// never return).
struct Outcome {
  // Null when the task ended without an error.
  std::exception_ptr error;
};
// Turns an error into a value: the task returned here completes normally whether or not the
// wrapped one throws, so QCoro::waitFor gets an end to wait for in both cases.
QCoro::Task<Outcome> failureOf(QCoro::Task<> task) {
  Outcome outcome;
  try {
    // Awaiting rethrows the task's exception at this point, inside the try block. A task is
    // move-only, hence the move.
    co_await std::move(task);
  } catch (...) {
    outcome.error = std::current_exception();
  }
  co_return outcome;
}

// Requests to paths that start with the prefix.
int countUnder(const TestBackend& backend, const std::string& method, const std::string& prefix) {
  int n = 0;
  for (const auto& r : backend.requests()) {
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test: "/api/v1/business/b1" counts for the prefix "/api/v1/business/".
    if (r.method == method && r.path.rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

// Fixture for the session tests. The constructor prepares only the back end and the secure store.
// The container is left to each test, so that routes can be scripted and a session stored before
// the session holder first looks for one.
class AuthSessionTest : public ::testing::Test {
 protected:
  AuthSessionTest() {
    testscope::useBackend(backend);
    store = testscope::secureStore();
    // One record, b1, answers for whichever business id is asked. Tests that tell businesses apart
    // therefore look at the request path and not at the loaded profile.
    backend.onJson("GET", "/api/v1/business/:id", 200,
                   QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"businessName", "Perera Stores"}}}});
  }

  // Builds the container over the fixture's own stores, so a test can look into or damage the same
  // stores that the session uses. A test that restores a session must call storeSession before
  // this.
  void createContainer() {
    if (!posHive) posHive = testscope::posStore();
    container = testscope::Bindings().secureStore(store).posStore(posHive).add(clearableStoreFromPosHive()).container();
    // Records the status at every notification, so tests can compare the whole sequence of changes
    // and not just the last status.
    sub = container->listen(authProvider, [this] { statuses.push_back(auth().state().status); });
  }

  // A fresh container whose stored-session check has finished.
  void startSignedOut() {
    createContainer();
    ASSERT_TRUE(testui::waitUntil([this] { return auth().state().status == AuthStatus::unauthenticated; }));
    // Drops what the start-up check recorded, so a test sees only the changes caused by its own
    // calls.
    statuses.clear();
  }

  AuthNotifier& auth() { return container->read(authProvider); }
  // Reads the secure store directly, past the session holder, to show what was really written. An
  // absent key gives an empty optional. The key also serves as the label of the wait.
  std::optional<QString> stored(const char* key) {
    return tasktest::awaitTask(store->read(QString::fromUtf8(key)), key);
  }
  void storeSession(const QJsonObject& user) { testscope::storeSession(*store, user); }

  // Declared first and so destroyed last: members go in reverse order, and the container and the
  // stores are gone before the server they were pointed at.
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  // Made by the first createContainer call and kept if already set. The sign-out tests reach
  // through it to break or fill the local data.
  std::shared_ptr<PosHiveService> posHive;
  std::unique_ptr<ProviderContainer> container;
  // Declared after the container, so it is destroyed before the container it listens to.
  Subscription sub;
  std::vector<AuthStatus> statuses;
};

TEST_F(AuthSessionTest, EmailSignInStoresTheSessionAndLoadsTheBusinessFirst) {
  backend.on("POST", "/api/v1/auth/login",
             [](const RecordedRequest&) { return ScriptedResponse::data(sessionData(ownerJson())); });
  startSignedOut();
  std::optional<BusinessStatus> businessWhenAuthenticated;
  // A second listener looks at the business state at the very moment the session reports
  // authenticated. Checking after login has returned could not show which of the two came first.
  auto watch = container->listen(authProvider, [&] {
    if (auth().state().status == AuthStatus::authenticated) {
      businessWhenAuthenticated = container->read(businessProvider).state().status;
    }
  });

  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("Secret@123")));

  EXPECT_EQ(statuses, (std::vector<AuthStatus>{AuthStatus::loading, AuthStatus::authenticated}));
  ASSERT_TRUE(auth().state().user.has_value());
  EXPECT_EQ(auth().state().user->id, "u1");
  // The business was already loaded when the sign-in was announced, so a listener that reacts to
  // authenticated finds the profile in place.
  EXPECT_EQ(businessWhenAuthenticated, BusinessStatus::loaded);
  EXPECT_EQ(countUnder(backend, "GET", "/api/v1/business/"), 1);

  const auto login = backend.requestsTo("POST", "/api/v1/auth/login");
  // Fatal, because the next lines index element 0.
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(keysOf(login[0]), QStringList({"email", "password"}));
  EXPECT_EQ(login[0].json()["email"].toString(), "owner@shop.lk");
  EXPECT_FALSE(login[0].hasHeader("authorization"));

  EXPECT_EQ(stored("access_token"), kAccess);
  EXPECT_EQ(stored("refresh_token"), kRefresh);
  EXPECT_EQ(stored("remember_me"), QString("true"));
  EXPECT_EQ(stored("user_role"), QString("business_owner"));
  const auto userData = stored("user_data");
  ASSERT_TRUE(userData.has_value());
  // Compares the whole record after a round trip through the stored JSON, so a field lost in
  // writing or reading shows up here.
  EXPECT_EQ(UserModel::fromJson(QJsonDocument::fromJson(userData->toUtf8()).object()), *auth().state().user);
}

TEST_F(AuthSessionTest, PhoneSignInSendsTheNumberAsEnteredAndTakesTheUserFromPermissions) {
  QJsonObject employee = ownerJson();
  employee["role"] = "employee";
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    // The reply carries tokens but no user, which forces the session to get the user record from
    // the permissions call.
    return ScriptedResponse::data(QJsonObject{{"accessToken", kAccess}, {"refreshToken", kRefresh}});
  });
  backend.on("GET", "/api/v1/auth/permissions", [employee](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", true}, {"user", employee}});
  });
  startSignedOut();

  QCoro::waitFor(auth().login(QStringLiteral("0771234567"), QStringLiteral("Secret@123")));

  EXPECT_EQ(auth().state().status, AuthStatus::authenticated);
  EXPECT_EQ(auth().state().user->role, "employee");
  const auto login = backend.requestsTo("POST", "/api/v1/auth/login");
  ASSERT_EQ(login.size(), 1u);
  // The number travels in the email field exactly as typed: no country code is added, unlike in
  // the registration and forgotten-password requests.
  EXPECT_EQ(login[0].json()["email"].toString(), "0771234567");
  const auto permissions = backend.requestsTo("GET", "/api/v1/auth/permissions");
  ASSERT_EQ(permissions.size(), 1u);
  // The permissions call already carries the access token from the sign-in reply that came just
  // before it.
  EXPECT_EQ(permissions[0].header("authorization"), "Bearer " + kAccess);
  // The role stored is the one from the permissions reply, the only place in this test where a
  // role is given.
  EXPECT_EQ(stored("user_role"), QString("employee"));
}

TEST_F(AuthSessionTest, SignInWithoutATokenOrAnyUserRecordFailsAndKeepsEarlierToken) {
  // Read by the route's handler and changed by the test between the two sign-ins, so one route can
  // give both replies. Atomic, since the handler need not run on the test's thread.
  std::atomic<bool> withAccessToken{false};
  backend.on("POST", "/api/v1/auth/login", [&](const RecordedRequest&) {
    if (withAccessToken)
      return ScriptedResponse::data(QJsonObject{{"accessToken", kAccess}, {"refreshToken", kRefresh}});
    return ScriptedResponse::data(QJsonObject{{"refreshToken", kRefresh}});
  });
  backend.onJson("GET", "/api/v1/auth/permissions", 200, QJsonObject{{"data", QJsonObject{}}});
  // An earlier token is put in the store so the test can see whether a refused sign-in overwrites
  // it.
  QCoro::waitFor(store->saveAccessToken(QStringLiteral("h.eyJzdWIiOiJvbGQifQ.old")));
  QCoro::waitFor(store->saveUser(QStringLiteral("not json")));
  startSignedOut();  // the stored user is unreadable: no session

  // No access token: refused at once; nothing stored, no permissions asked without a token.
  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("x")));
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  EXPECT_EQ(auth().state().errorMessage, QString::fromUtf8(AuthRepositoryImpl::kUnreadableSignInReply));
  EXPECT_EQ(stored("access_token"), QString("h.eyJzdWIiOiJvbGQifQ.old"));
  // The refused reply did hold a refresh token. Its absence here shows that nothing is written
  // from a reply without an access token, not even the part that was present.
  EXPECT_FALSE(stored("refresh_token").has_value());
  EXPECT_EQ(backend.count("GET", "/api/v1/auth/permissions"), 0);

  // Tokens but no user anywhere: the permissions call is asked, and the sign-in fails.
  withAccessToken = true;
  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("x")));
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  EXPECT_EQ(auth().state().errorMessage, QString("Sign-in failed: the server did not return the user account."));
  // Exactly one call in total: the first sign-in made none, the second asked once and got an empty
  // data object.
  EXPECT_EQ(backend.count("GET", "/api/v1/auth/permissions"), 1);
}

TEST_F(AuthSessionTest, RefusalsEndInSuspendedOrError) {
  startSignedOut();
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    return ScriptedResponse::message(403, QStringLiteral("Your account has been SUSPENDED. Contact support."));
  });
  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("x")));
  // A refusal for suspension gets a status of its own, while the wrong password below ends in the
  // plain error status. Both pass the server's text on unchanged.
  EXPECT_EQ(auth().state().status, AuthStatus::suspended);
  EXPECT_EQ(auth().state().errorMessage, QString("Your account has been SUSPENDED. Contact support."));

  // Scripting the same route again replaces its answer for the requests that follow.
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    return ScriptedResponse::message(401, QStringLiteral("Invalid email or password"));
  });
  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("x")));
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  EXPECT_EQ(auth().state().errorMessage, QString("Invalid email or password"));
  EXPECT_FALSE(stored("access_token").has_value());
}

TEST_F(AuthSessionTest, UnverifiedEmailGoesThroughTheCodeStepWithTheVerifyReplysTokens) {
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    // The refusal text carries facts about the account, split by colons: role employee, status
    // active, password change required true. The session has no other source for them at this
    // step, and the checks after the sign-in match them one by one.
    return ScriptedResponse::message(403, QStringLiteral("EMAIL_NOT_VERIFIED:employee:active:true"));
  });
  backend.on("POST", "/api/v1/auth/verify-otp", [](const RecordedRequest& r) {
    if (r.json()["code"].toString() != "123456") return ScriptedResponse::message(400, "Wrong code");
    // Tokens without a user record: the user after this step is the pending one built from the
    // refusal text, now marked as verified.
    return ScriptedResponse::data(QJsonObject{{"accessToken", kAccess}, {"refreshToken", kRefresh}});
  });
  startSignedOut();

  QCoro::waitFor(auth().login(QStringLiteral("staff@shop.lk"), QStringLiteral("x")));
  const AuthState otp = auth().state();
  EXPECT_EQ(otp.status, AuthStatus::otpRequired);
  EXPECT_EQ(otp.pendingEmail, QString("staff@shop.lk"));
  ASSERT_TRUE(otp.user.has_value());
  EXPECT_EQ(otp.user->role, "employee");
  EXPECT_EQ(otp.user->status, QString("active"));
  EXPECT_TRUE(otp.user->isPasswordChangeRequired);
  EXPECT_EQ(otp.user->email, "staff@shop.lk");
  // The refusal names no id, so the pending user has an empty one.
  EXPECT_EQ(otp.user->id, "");

  // A wrong code keeps the pending identifier so the code can be entered again.
  QCoro::waitFor(auth().verifyOtp(QStringLiteral("000000")));
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  EXPECT_EQ(auth().state().errorMessage, QString("Invalid OTP code. Please try again."));
  EXPECT_EQ(auth().state().pendingEmail, QString("staff@shop.lk"));

  QCoro::waitFor(auth().verifyOtp(QStringLiteral("123456")));
  // The right code does not lead straight to authenticated, because the true at the end of the
  // refusal text still demands a new password.
  EXPECT_EQ(auth().state().status, AuthStatus::passwordChangeRequired);
  EXPECT_TRUE(auth().state().user->isEmailVerified);
  EXPECT_EQ(auth().state().user->status, QString("active"));
  EXPECT_EQ(stored("access_token"), kAccess);
  const auto verify = backend.requestsTo("POST", "/api/v1/auth/verify-otp");
  ASSERT_EQ(verify.size(), 2u);
  EXPECT_EQ(keysOf(verify[1]), QStringList({"email", "code"}));
}

TEST_F(AuthSessionTest, AcceptedCodeWithoutAnyTokenAsksToSignInAgain) {
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    // The marker without the colon-separated parts. The role then falls back to business_owner and
    // the status to pending, as checked after the sign-in.
    return ScriptedResponse::message(403, QStringLiteral("EMAIL_NOT_VERIFIED"));
  });
  backend.on("POST", "/api/v1/auth/verify-otp",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, "Verified"); });
  startSignedOut();

  QCoro::waitFor(auth().login(QStringLiteral("new@shop.lk"), QStringLiteral("x")));
  EXPECT_EQ(auth().state().user->role, "business_owner");
  EXPECT_EQ(auth().state().user->status, QString("pending"));
  // The code is accepted, but the reply has no tokens and the store holds none from before, so
  // there is nothing to open a session with.
  QCoro::waitFor(auth().verifyOtp(QStringLiteral("123456")));

  EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
  EXPECT_FALSE(auth().state().user.has_value());
  EXPECT_TRUE(auth().state().errorMessage.value_or("").contains("sign in again"));
  EXPECT_EQ(countUnder(backend, "GET", "/api/v1/business/"), 0);
}

TEST_F(AuthSessionTest, RegistrationCodeStepUsesTheTokensStoredAtRegistration) {
  backend.on("POST", "/api/v1/auth/register", [](const RecordedRequest&) {
    // Registration answers with tokens and no user record. These tokens are what the code step
    // relies on later, since its own reply has none.
    return ScriptedResponse::data(QJsonObject{{"accessToken", kAccess}, {"refreshToken", kRefresh}});
  });
  backend.on("POST", "/api/v1/auth/verify-otp",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, "Verified"); });
  startSignedOut();
  auto& repository = container->read(authRepositoryProvider);

  const UserModel user =
      QCoro::waitFor(repository.register_(QStringLiteral("1990-01-01"), "me@shop.lk", "Kamal", std::nullopt,
                                          "Secret@123", "077 123 4567", "business_owner"));
  // Without a record from the server the returned user is made from the values entered, under a
  // placeholder id.
  EXPECT_EQ(user.id, "temp-id");
  // The spaces go and the leading 0 gives way to 94: 077 123 4567 becomes 94771234567.
  EXPECT_EQ(user.phone, "94771234567");
  const auto reg = backend.requestsTo("POST", "/api/v1/auth/register");
  ASSERT_EQ(reg.size(), 1u);
  // The argument passed as std::nullopt adds no key to the body, and the date of birth, though the
  // first argument, is sent last.
  EXPECT_EQ(keysOf(reg[0]), QStringList({"fullName", "email", "phone", "password", "role", "dob"}));

  // The registration went through the repository, so the session holder knows nothing of it. This
  // hands it the user and the identifier that verifyOtp works with.
  auth().setOtpRequired(user, QStringLiteral("me@shop.lk"));
  QCoro::waitFor(auth().verifyOtp(QStringLiteral("123456")));
  // The same token-free reply ended in unauthenticated in the test before. Here the tokens stored
  // at registration make the difference.
  EXPECT_EQ(auth().state().status, AuthStatus::authenticated);
  EXPECT_TRUE(auth().state().user->isEmailVerified);
  const auto storedUser = stored("user_data");
  ASSERT_TRUE(storedUser.has_value());
  // The verified mark must reach the stored record too, or a restart would restore the user as
  // unverified.
  EXPECT_TRUE(UserModel::fromJson(QJsonDocument::fromJson(storedUser->toUtf8()).object()).isEmailVerified);
}

TEST_F(AuthSessionTest, ForgotAndResetPassword) {
  backend.on("POST", "/api/v1/auth/forgot-password",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, "Code sent"); });
  backend.on("POST", "/api/v1/auth/reset-password", [](const RecordedRequest& r) {
    if (r.json()["code"].toString() != "123456") return ScriptedResponse::message(400, "Invalid or expired code");
    return ScriptedResponse::message(200, "Password reset");
  });
  startSignedOut();

  QCoro::waitFor(auth().forgotPassword(QStringLiteral("+94 77 123 4567")));
  EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
  // The state keeps the number as typed, while the request body below holds the bare digits
  // 94771234567.
  EXPECT_EQ(auth().state().pendingPhone, QString("+94 77 123 4567"));
  EXPECT_FALSE(auth().state().pendingEmail.has_value());
  QCoro::waitFor(auth().forgotPassword(QStringLiteral("me@shop.lk")));
  EXPECT_EQ(auth().state().pendingEmail, QString("me@shop.lk"));
  // A new request replaces the earlier identifier, so at most one of email and phone is pending.
  EXPECT_FALSE(auth().state().pendingPhone.has_value());
  const auto forgot = backend.requestsTo("POST", "/api/v1/auth/forgot-password");
  ASSERT_EQ(forgot.size(), 2u);
  // The kind of identifier picks the key: a number goes under phone, an address under email.
  // Comparing the raw body also shows that no other key is sent.
  EXPECT_EQ(forgot[0].body, R"({"phone":"94771234567"})");
  EXPECT_EQ(forgot[1].body, R"({"email":"me@shop.lk"})");

  // A refused reset sets the error and raises it, so the screen stays on its step.
  const Outcome refused = QCoro::waitFor(failureOf(auth().resetPassword("me@shop.lk", "999999", "New@12345")));
  EXPECT_THROW(std::rethrow_exception(refused.error), ApiException);
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  EXPECT_EQ(auth().state().errorMessage, QString("Invalid or expired code"));

  QCoro::waitFor(auth().resetPassword("me@shop.lk", "123456", "New@12345"));
  EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
  // A completed reset also drops the pending identifier that forgotPassword had set.
  EXPECT_FALSE(auth().state().pendingEmail.has_value());
  const auto reset = backend.requestsTo("POST", "/api/v1/auth/reset-password");
  ASSERT_EQ(reset.size(), 2u);
  EXPECT_EQ(reset[1].body, R"({"email":"me@shop.lk","code":"123456","password":"New@12345"})");
}

TEST_F(AuthSessionTest, ForcedPasswordChangeAtFirstLogin) {
  QJsonObject first = ownerJson();
  // This flag alone turns a normal sign-in reply into a forced password change. The reply to the
  // change sends the record without it.
  first["isPasswordChangeRequired"] = true;
  backend.on("POST", "/api/v1/auth/login",
             [first](const RecordedRequest&) { return ScriptedResponse::data(sessionData(first)); });
  backend.on("POST", "/api/v1/auth/first-login-change-password", [](const RecordedRequest&) {
    // A new access token and a user record but no refresh token, to see what happens to the stored
    // one.
    return ScriptedResponse::data(QJsonObject{{"accessToken", "h.eyJzdWIiOiJ1MSJ9.new"}, {"user", ownerJson()}});
  });
  startSignedOut();

  QCoro::waitFor(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("Temp@123")));
  EXPECT_EQ(auth().state().status, AuthStatus::passwordChangeRequired);
  // The business is not loaded while the password change is outstanding. The one load comes after
  // the change succeeds.
  EXPECT_EQ(countUnder(backend, "GET", "/api/v1/business/"), 0);

  QCoro::waitFor(auth().changeFirstLoginPassword(QStringLiteral("Fresh@123")));
  EXPECT_EQ(auth().state().status, AuthStatus::authenticated);
  EXPECT_FALSE(auth().state().user->isPasswordChangeRequired);
  EXPECT_EQ(countUnder(backend, "GET", "/api/v1/business/"), 1);
  EXPECT_EQ(stored("access_token"), QString("h.eyJzdWIiOiJ1MSJ9.new"));
  EXPECT_EQ(stored("refresh_token"), kRefresh);  // none in the reply: the old one stays
  const auto change = backend.requestsTo("POST", "/api/v1/auth/first-login-change-password");
  ASSERT_EQ(change.size(), 1u);
  // The change is made under the token from the sign-in, so that token must be in use before the
  // session counts as authenticated.
  EXPECT_EQ(change[0].header("authorization"), "Bearer " + kAccess);
  EXPECT_EQ(change[0].body, R"({"password":"Fresh@123"})");
}

TEST_F(AuthSessionTest, StoredSessionRestoresAndRefreshesPermissions) {
  QJsonObject changed = ownerJson();
  // The new name comes only from the permissions reply, so seeing it in the state proves that the
  // refresh replaced the stored record.
  changed["fullName"] = "Nimal P.";
  backend.on("GET", "/api/v1/auth/permissions", [changed](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", true}, {"user", changed}});
  });
  storeSession(ownerJson());
  createContainer();

  ASSERT_TRUE(testui::waitUntil([this] { return auth().state().user && auth().state().user->fullName == "Nimal P."; }));
  EXPECT_EQ(auth().state().status, AuthStatus::authenticated);
  // The background refresh (no query) and the permission sync (with the stamp).
  ASSERT_TRUE(testui::waitUntil([this] { return backend.count("GET", "/api/v1/auth/permissions") == 2; }));
  bool sawStamp = false;
  for (const auto& r : backend.requestsTo("GET", "/api/v1/auth/permissions")) {
    // The changed record keeps the owner's stamp, so this value is expected whether the sync reads
    // the stored user or the refreshed one.
    if (r.param("updatedAt") == "2024-05-01T10:00:00.000Z") sawStamp = true;
  }
  EXPECT_TRUE(sawStamp);
}

TEST_F(AuthSessionTest, EmployeePermissionRefreshLoadsANewBusinessOnly) {
  QJsonObject staff = ownerJson();
  staff["role"] = "employee";
  // Guards nextBusiness, which the handler reads and the test body changes later on.
  std::mutex mutex;
  QString nextBusiness = "b1";
  backend.on("GET", "/api/v1/auth/permissions", [&](const RecordedRequest& r) {
    std::lock_guard lock(mutex);
    QJsonObject user = staff;
    user["businessId"] = nextBusiness;
    // Each reply gets a stamp one character longer than the one asked with, so it differs from the
    // stamp the client holds.
    user["updatedAt"] = r.param("updatedAt") + "x";
    // Only a request with a query, that is the permission sync, is told that something changed.
    // The plain refresh gets updated false.
    return ScriptedResponse::data(QJsonObject{{"updated", !r.query.empty()}, {"user", user}});
  });
  storeSession(staff);
  createContainer();
  ASSERT_TRUE(testui::waitUntil([this] { return auth().state().status == AuthStatus::authenticated; }));
  // Gives the business holder a loaded b1 profile, the one the following syncs are compared with.
  QCoro::waitFor(container->read(businessProvider).loadCachedBusiness(QStringLiteral("b1")));
  ASSERT_TRUE(testui::waitUntil([this] { return countUnder(backend, "GET", "/api/v1/business/") >= 1; }));
  // Lets requests from the start-up arrive before the record is cleared. A late one would
  // otherwise be counted against the sync below.
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(100)));
  backend.clearRequests();

  // Same business as the loaded profile: nothing more.
  QCoro::waitFor(auth().syncPermissions());
  // There is no event to wait for when nothing should happen, so a short pause gives an unwanted
  // request time to show up.
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(100)));
  EXPECT_EQ(countUnder(backend, "GET", "/api/v1/business/"), 0);

  {
    // The lock must be released before the sync: the handler needs the same mutex to answer, and
    // the test would be waiting for that answer.
    std::lock_guard lock(mutex);
    nextBusiness = "b2";
  }
  QCoro::waitFor(auth().syncPermissions());
  ASSERT_TRUE(testui::waitUntil([this] { return countUnder(backend, "GET", "/api/v1/business/b2") == 1; }));
  EXPECT_EQ(auth().state().user->businessId, QString("b2"));
}

TEST_F(AuthSessionTest, StoredSessionRequiringPasswordChangeRestoresWithoutRefresh) {
  QJsonObject first = ownerJson();
  first["isPasswordChangeRequired"] = true;
  backend.onJson("GET", "/api/v1/auth/permissions", 200, QJsonObject{{"data", QJsonObject{{"updated", false}}}});
  storeSession(first);
  createContainer();

  ASSERT_TRUE(testui::waitUntil([this] { return auth().state().status == AuthStatus::passwordChangeRequired; }));
  // Only the stored-record refresh of the repository; no permission sync.
  ASSERT_TRUE(testui::waitUntil([this] { return backend.count("GET", "/api/v1/auth/permissions") >= 1; }));
  // Time for a second permissions call to arrive, which would break the count of one below.
  QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(200)));
  EXPECT_EQ(backend.count("GET", "/api/v1/auth/permissions"), 1);
  EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/auth/permissions")[0].query.empty());
}

// Signs the owner in through the back end and leaves traces of the session in
// the preferences.
class AuthSignOutTest : public AuthSessionTest {
 protected:
  // Runs after the fixture's constructor and before each test body, so each sign-out test starts
  // from a signed-in owner with a loaded business.
  void SetUp() override {
    backend.on("POST", "/api/v1/auth/login",
               [](const RecordedRequest&) { return ScriptedResponse::data(sessionData(ownerJson())); });
    startSignedOut();
    tasktest::awaitTask(auth().login(QStringLiteral("owner@shop.lk"), QStringLiteral("Secret@123")), "signing in");
    ASSERT_EQ(auth().state().status, AuthStatus::authenticated);
    // Without a loaded business the later check for the initial state would pass even if the
    // sign-out cleared nothing.
    ASSERT_EQ(container->read(businessProvider).state().status, BusinessStatus::loaded);
    // Two entries of different kinds, a display setting and a branch choice, so that the later
    // check for empty preferences has something to lose.
    container->read(preferencesProvider).setThemeMode(QStringLiteral("dark"));
    container->read(preferencesProvider).setLastSelectedBranchId(QStringLiteral("l2"));
    statuses.clear();
  }

  // Signs out and says whether the sign-out ended, without an error, within ten
  // seconds (a hanging sign-out fails the test then, not at CTest's time-out).
  [[nodiscard]] bool signOutEnds() {
    // The result is empty when the ten seconds run out, and otherwise holds the error, if there
    // was one. Both must be ruled out for a true answer.
    const auto result = tasktest::runWithin(auth().logout(), 10000);
    return result.has_value() && !result->error;
  }

  void expectSignedOutAndWiped() {
    EXPECT_EQ(statuses, (std::vector<AuthStatus>{AuthStatus::loading, AuthStatus::unauthenticated}));
    // Compares the whole state with one that has only its status set, so a leftover user, pending
    // identifier or error message fails the test.
    EXPECT_EQ(auth().state(), AuthState{.status = AuthStatus::unauthenticated});
    EXPECT_TRUE(container->read(preferencesProvider).keys().isEmpty());
    EXPECT_EQ(container->read(businessProvider).state().status, BusinessStatus::initial);
    EXPECT_FALSE(container->read(businessProvider).state().business.has_value());
  }
};

TEST_F(AuthSignOutTest, BackEndDownStillWipesAndEndsSignedOut) {
  // The server is gone before the sign-out begins, so the wipe cannot depend on an answer from it.
  backend.stop();
  ASSERT_TRUE(signOutEnds());
  expectSignedOutAndWiped();
  EXPECT_FALSE(stored("access_token").has_value());
  EXPECT_FALSE(stored("user_data").has_value());
  EXPECT_FALSE(stored("remember_me").has_value());
}

TEST_F(AuthSignOutTest, SecureStoreThatCannotBeClearedDoesNotStopTheSignOut) {
  backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"message", "bye"}});
  // The store's file is replaced by a folder that cannot be removed as a file.
  const QString path = store->filePath();
  ASSERT_TRUE(QFile::remove(path));
  // The folder inside makes the one at the store's path non-empty, so a plain directory removal
  // fails on it as well.
  ASSERT_TRUE(QDir().mkpath(path + "/blocker"));
  ASSERT_TRUE(signOutEnds());
  expectSignedOutAndWiped();
  // Trouble with the local store does not keep the server from being told, and it is told once.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/logout"), 1);
}

// A POS store that cannot be cleared (a collection's table is gone behind its
// back) fails its own step of the wipe; the sign-out still ends, the rest wiped.
TEST_F(AuthSignOutTest, LocalStoreThatCannotBeClearedDoesNotStopTheSignOut) {
  backend.stop();
  sqlite3* db = nullptr;
  // A second connection to the same database file, so the table vanishes without the store object
  // taking part.
  ASSERT_EQ(sqlite3_open(posHive->store().filePath().toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE c_pos_held_carts", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // Confirms that the damage works: clearing really fails now. Otherwise the sign-out below would
  // prove nothing.
  EXPECT_THROW(tasktest::awaitTask(posHive->clearAllData(), "clearing the broken POS store"), LocalStoreException);
  // Written after the failed clear, so that only the sign-out can have removed it.
  posHive->productsBox().putNow(QStringLiteral("p1"), QJsonObject{{"name", "Tea"}});

  ASSERT_TRUE(signOutEnds());
  expectSignedOutAndWiped();
  // The products are gone although another collection's table is missing, so one failure does not
  // end the clearing of the rest.
  EXPECT_TRUE(posHive->productsBox().isEmpty());
  EXPECT_FALSE(stored("access_token").has_value());
}

TEST_F(AuthSignOutTest, SignOutForgetsTheLocationList) {
  backend.onJson("GET", "/api/v1/locations", 200,
                 QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "l1"}, {"name", "Main"}}}}});
  auto& locations = container->read(locationsProvider);
  // The branch context may already have a load running; take the list once it is in.
  ASSERT_TRUE(testui::waitUntil([&] { return !locations.state().isLoading; }));
  QCoro::waitFor(locations.loadLocations(true));
  ASSERT_EQ(locations.state().locations.size(), 1)
      << locations.state().errorMessage.value_or(QString()).toStdString() << " loading=" << locations.state().isLoading;
  // Stopped only after the list is in: from here on no reload can fetch it again.
  backend.stop();
  ASSERT_TRUE(signOutEnds());
  expectSignedOutAndWiped();
  // Reads the provider anew instead of using the reference from above, so the check also holds if
  // the sign-out replaced the holder.
  EXPECT_TRUE(container->read(locationsProvider).state().locations.empty());
}

// The holders of business data hear of the sign-out after the wipe and before
// the session ends, once.
TEST_F(AuthSignOutTest, SignOutNoticeFollowsTheWipeAndPrecedesTheEnd) {
  backend.stop();
  // What could be seen at the moment of the notice. Both values change around the sign-out, so
  // they must be captured inside the listener.
  struct Heard {
    AuthStatus status;
    bool preferencesEmpty;
  };
  std::vector<Heard> heard;
  auto notice = container->listen(signOutNoticeProvider, [&] {
    heard.push_back({auth().state().status, container->read(preferencesProvider).keys().isEmpty()});
  });
  ASSERT_TRUE(signOutEnds());
  ASSERT_EQ(heard.size(), 1u);
  // Loading is the status between the start and the end of a sign-out, so the notice came before
  // the session was reported as ended.
  EXPECT_EQ(heard[0].status, AuthStatus::loading);
  EXPECT_TRUE(heard[0].preferencesEmpty);
  expectSignedOutAndWiped();
}

}  // namespace
