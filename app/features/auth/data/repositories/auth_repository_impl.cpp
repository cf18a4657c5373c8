/*
 * Carries out the account calls against the back end and keeps the local session in step with the
 * replies. The calls that yield a user share one path: post, take the "data" object, store the
 * tokens, read the user, store the user. Reading a stored session needs no reply from the server;
 * a refresh runs beside it and updates the store for later. The session lives in the secure store,
 * not in this object, and each coroutine holds its own pointers to the client and the store while
 * it waits.
 */
#include "auth_repository_impl.h"

#include "core/config/api_config.h"
#include "core/errors/app_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/ordered_json.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuthRepo, "kavori.auth.repository")

namespace {

const QString kLogin = QStringLiteral("/api/v1/auth/login");
const QString kRegister = QStringLiteral("/api/v1/auth/register");
const QString kSendOtp = QStringLiteral("/api/v1/auth/send-otp");
const QString kVerifyOtp = QStringLiteral("/api/v1/auth/verify-otp");
const QString kForgotPassword = QStringLiteral("/api/v1/auth/forgot-password");
const QString kResetPassword = QStringLiteral("/api/v1/auth/reset-password");
const QString kFirstLoginChange = QStringLiteral("/api/v1/auth/first-login-change-password");
const QString kPermissions = QStringLiteral("/api/v1/auth/permissions");
const QString kLogout = QStringLiteral("/api/v1/auth/logout");

// Every reply of the session calls is small; a larger one is refused unread.
ApiRequestOptions smallReply() {
  ApiRequestOptions options;
  options.replyLimit = ApiConfig::kSmallReplyLimit;
  return options;
}

// The reply's "data" as an object with text keys.
QJsonObject payloadOf(const ApiResponse& response) { return AuthRepositoryImpl::safeMap(ApiReply(response).data()); }

// A missing key and a value that is not text both give none. An empty text is returned as it is,
// so a caller that needs a usable token has to test for that too.
std::optional<QString> tokenOf(const QJsonObject& payload, const char* key) {
  const QJsonValue v = payload.value(QLatin1String(key));
  if (!v.isString()) return std::nullopt;
  return v.toString();
}

// Pointer and payload are taken by value, so the coroutine owns them while it is suspended. A
// token missing from the payload is passed on as none, and a failed first save skips the second.
QCoro::Task<> storeTokens(std::shared_ptr<SecureStorageService> storage, QJsonObject payload) {
  co_await storage->saveAccessToken(tokenOf(payload, "accessToken"));
  co_await storage->saveRefreshToken(tokenOf(payload, "refreshToken"));
}

// The role is also kept under its own entry, apart from the user's JSON. With withRole false that
// entry stays untouched, as in syncPermissions.
QCoro::Task<> storeUser(std::shared_ptr<SecureStorageService> storage, UserModel user, bool withRole) {
  if (withRole) co_await storage->saveRole(user.role);
  co_await storage->saveUser(QString::fromUtf8(user.toJsonText()));
}

// The "user" object of a payload; none when absent or not an object.
std::optional<QJsonObject> userObjectOf(const QJsonObject& payload) {
  const QJsonValue v = payload.value(QLatin1String("user"));
  if (!v.isObject()) return std::nullopt;
  return AuthRepositoryImpl::safeMap(v);
}

// "phone" (normalised) first, then "email", each only when given.
void insertContact(OrderedJson& body, const std::optional<QString>& email, const std::optional<QString>& phone) {
  if (phone) body.insert("phone", AuthRepositoryImpl::normalizePhone(*phone));
  if (email) body.insert("email", *email);
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<ApiClient> api, std::shared_ptr<SecureStorageService> storage)
    : m_api(std::move(api)), m_storage(std::move(storage)) {}

// Checks the reply first and stores afterwards, so a reply refused by the checks leaves the store
// as it was. Exceptions from the request or the store reach the caller.
QCoro::Task<UserModel> AuthRepositoryImpl::login(QString identifier, QString password) {
  // Local copies of the shared pointers: if the repository is destroyed while a request is out,
  // the coroutine can still finish with them. The other methods do the same.
  auto api = m_api;
  auto storage = m_storage;
  OrderedJson body = OrderedJson::object();
  // The identifier goes under "email" exactly as typed; no phone normalising takes place here.
  body.insert("email", identifier);
  body.insert("password", password);
  const ApiResponse response = co_await api->post(kLogin, body, QueryParams(), smallReply());
  const QJsonObject payload = payloadOf(response);
  // A session needs its access token: a reply without one (or with a user record
  // that cannot be read) is refused before anything is stored.
  const std::optional<QString> access = tokenOf(payload, "accessToken");
  if (!access || access->isEmpty()) throw ApiException(QString::fromUtf8(kUnreadableSignInReply), response.statusCode);
  std::optional<UserModel> user;
  if (const std::optional<QJsonObject> userJson = userObjectOf(payload)) {
    try {
      // The user is read before the tokens are saved. A reading error is logged with its detail
      // and replaced by the same message as a missing token, so the caller handles one kind of
      // exception for both.
      user = UserModel::fromJson(*userJson);
    } catch (const std::exception& e) {
      qCWarning(lcAuthRepo) << "[AuthRepository] Sign-in reply with an unreadable user record:" << e.what();
      throw ApiException(QString::fromUtf8(kUnreadableSignInReply), response.statusCode);
    }
  }
  co_await storeTokens(storage, payload);
  co_await storage->saveRememberMe();

  if (!user) {
    // Some replies carry only the tokens; the account comes from the permissions call.
    const ApiResponse permissions = co_await api->get(kPermissions, QueryParams(), smallReply());
    if (const std::optional<QJsonObject> userJson = userObjectOf(payloadOf(permissions))) {
      user = UserModel::fromJson(*userJson);
    }
  }
  if (!user) {
    throw ApiException(QStringLiteral("Sign-in failed: the server did not return the user account."),
                       response.statusCode);
  }
  co_await storeUser(storage, *user, true);
  co_return *user;
}

QCoro::Task<UserModel> AuthRepositoryImpl::register_(std::optional<QString> dob, QString email, QString fullName,
                                                     std::optional<QString> gender, QString password, QString phone,
                                                     QString role) {
  auto api = m_api;
  auto storage = m_storage;
  const QString normalizedPhone = normalizePhone(phone);
  OrderedJson body = OrderedJson::object();
  body.insert("fullName", fullName);
  body.insert("email", email);
  body.insert("phone", normalizedPhone);
  body.insert("password", password);
  body.insert("role", role);
  if (dob) body.insert("dob", *dob);
  if (gender) body.insert("gender", *gender);
  const ApiResponse response = co_await api->post(kRegister, body, QueryParams(), smallReply());
  const QJsonObject payload = payloadOf(response);
  co_await storeTokens(storage, payload);

  std::optional<QJsonObject> userJson = userObjectOf(payload);
  if (!userJson) {
    // With no user in the reply, a provisional one is built from what was sent. It has no "_id",
    // so the reader falls back to "id". Fields left out here, such as dob and gender, read as none
    // even when they were sent, and both verified flags read as false.
    userJson = QJsonObject{
        {"id", "temp-id"}, {"fullName", fullName}, {"email", email}, {"phone", normalizedPhone}, {"role", role}};
  }
  const UserModel user = UserModel::fromJson(*userJson);
  co_await storeUser(storage, user, true);
  co_return user;
}

QCoro::Task<> AuthRepositoryImpl::sendOtp(std::optional<QString> email, std::optional<QString> phone) {
  auto api = m_api;
  OrderedJson body = OrderedJson::object();
  insertContact(body, email, phone);
  co_await api->post(kSendOtp, body, QueryParams(), smallReply());
}

// Only a failure of the request itself reaches the caller. The two blocks after it log their
// errors and go on, since a used code should not be reported as failed over a local problem.
QCoro::Task<> AuthRepositoryImpl::verifyOtp(QString code, std::optional<QString> email, std::optional<QString> phone) {
  auto api = m_api;
  auto storage = m_storage;
  OrderedJson body = OrderedJson::object();
  insertContact(body, email, phone);
  body.insert("code", code);
  const ApiResponse response = co_await api->post(kVerifyOtp, body, QueryParams(), smallReply());

  // The code was accepted; what follows only keeps the local copy current.
  try {
    // A verification that completes a refused sign-in carries the session's tokens.
    co_await storeTokens(storage, payloadOf(response));
  } catch (const std::exception& e) {
    qCWarning(lcAuthRepo) << "[AuthRepository] Could not store the tokens of the verification:" << e.what();
  }
  // Kept apart from the token block, so a failure to store the tokens does not stop the verified
  // flags from being updated.
  try {
    const std::optional<QString> stored = co_await storage->getUser();
    if (stored) {
      const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
      if (doc.isObject()) {
        UserModel user = UserModel::fromJson(doc.object());
        // The flags follow the contact that was passed in: a call with only a phone sets
        // isPhoneVerified and leaves the stored isEmailVerified as it was.
        if (email) user.isEmailVerified = true;
        if (phone) user.isPhoneVerified = true;
        // Only the user's JSON is written back; the role cannot have changed here.
        co_await storage->saveUser(QString::fromUtf8(user.toJsonText()));
      }
    }
  } catch (const std::exception& e) {
    qCDebug(lcAuthRepo) << "[AuthRepository] Stored user not updated after verification:" << e.what();
  }
}

QCoro::Task<> AuthRepositoryImpl::forgotPassword(std::optional<QString> email, std::optional<QString> phone) {
  auto api = m_api;
  OrderedJson body = OrderedJson::object();
  insertContact(body, email, phone);
  co_await api->post(kForgotPassword, body, QueryParams(), smallReply());
}

// The reply is not read and nothing is stored, so a reset does not open a session by itself.
// forgotPassword and sendOtp work the same way.
QCoro::Task<> AuthRepositoryImpl::resetPassword(QString code, std::optional<QString> email, QString password,
                                                std::optional<QString> phone) {
  auto api = m_api;
  OrderedJson body = OrderedJson::object();
  insertContact(body, email, phone);
  body.insert("code", code);
  body.insert("password", password);
  co_await api->post(kResetPassword, body, QueryParams(), smallReply());
}

QCoro::Task<UserModel> AuthRepositoryImpl::changeFirstLoginPassword(QString password) {
  auto api = m_api;
  auto storage = m_storage;
  OrderedJson body = OrderedJson::object();
  body.insert("password", password);
  const ApiResponse response = co_await api->post(kFirstLoginChange, body, QueryParams(), smallReply());
  const QJsonObject payload = payloadOf(response);
  // Tokens are stored before the user, the same order as in registration.
  co_await storeTokens(storage, payload);
  const UserModel user = UserModel::fromJson(userObjectOf(payload).value_or(QJsonObject()));
  co_await storeUser(storage, user, true);
  co_return user;
}

// None means "keep the user you have". It covers a reply without changes, a reply of the wrong
// shape and any standard exception, which is logged, so the caller cannot tell them apart.
QCoro::Task<std::optional<UserModel>> AuthRepositoryImpl::syncPermissions(UserModel user) {
  auto api = m_api;
  auto storage = m_storage;
  try {
    QueryParams query;
    // Sends the time stamp of the copy the caller holds. A user without one sends no parameter at
    // all.
    if (user.updatedAt) query.append({QStringLiteral("updatedAt"), *user.updatedAt});
    const ApiResponse response = co_await api->get(kPermissions, query, smallReply());
    const QJsonValue data = ApiReply(response).data();
    if (!data.isObject()) co_return std::nullopt;
    const QJsonObject payload = safeMap(data);
    const QJsonValue updated = payload.value(QLatin1String("updated"));
    // Only a real JSON true counts. A missing key, the text "true" or the number 1 all read as no
    // update.
    if (!(updated.isBool() && updated.toBool())) co_return std::nullopt;
    const std::optional<QJsonObject> userJson = userObjectOf(payload);
    if (!userJson) co_return std::nullopt;
    UserModel fresh = UserModel::fromJson(*userJson);
    co_await storeUser(storage, fresh, false);
    co_return fresh;
  } catch (const std::exception& e) {
    qCDebug(lcAuthRepo) << "[AuthRepository] Permission sync failed:" << e.what();
  }
  co_return std::nullopt;
}

// Answers from the store without waiting for the network. Both a token that is not empty and a
// stored JSON object are needed; otherwise, or when reading throws, the result is none.
QCoro::Task<std::optional<UserModel>> AuthRepositoryImpl::getCurrentUser() {
  auto api = m_api;
  auto storage = m_storage;
  try {
    const std::optional<QString> token = co_await storage->getAccessToken();
    if (!token || token->isEmpty()) co_return std::nullopt;
    const std::optional<QString> stored = co_await storage->getUser();
    if (!stored) co_return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
    if (!doc.isObject()) co_return std::nullopt;
    // The refresh starts before the stored record is parsed, so a record that fromJson refuses can
    // still be replaced in the store, though this call returns none. The refreshed user is not
    // part of this result; a later read finds it.
    runDetached(refreshStoredUser(api, storage), "[AuthRepository] background user refresh");
    co_return UserModel::fromJson(doc.object());
  } catch (const std::exception& e) {
    qCDebug(lcAuthRepo) << "[AuthRepository] No usable stored session:" << e.what();
  }
  co_return std::nullopt;
}

QCoro::Task<> AuthRepositoryImpl::refreshUserInBackground() { return refreshStoredUser(m_api, m_storage); }

// Works only with its two arguments, no members, so it can outlive the repository that started it.
// Standard exceptions end here in the log, because a detached run has no caller to take them.
QCoro::Task<> AuthRepositoryImpl::refreshStoredUser(std::shared_ptr<ApiClient> api,
                                                    std::shared_ptr<SecureStorageService> storage) {
  try {
    const ApiResponse response = co_await api->get(kPermissions, QueryParams(), smallReply());
    const std::optional<QJsonObject> userJson = userObjectOf(payloadOf(response));
    if (!userJson) co_return;
    const UserModel user = UserModel::fromJson(*userJson);
    // A sign-out while the request was out has emptied the store: keep it empty.
    const std::optional<QString> token = co_await storage->getAccessToken();
    if (!token || token->isEmpty()) co_return;
    co_await storeUser(storage, user, true);
  } catch (const std::exception& e) {
    qCDebug(lcAuthRepo) << "[AuthRepository] Background user refresh failed:" << e.what();
  }
}

// Asks only whether a token is stored; the server is not consulted, so an expired token still
// counts. A store that cannot be read gives false.
QCoro::Task<bool> AuthRepositoryImpl::hasAccessToken() {
  auto storage = m_storage;
  try {
    const std::optional<QString> token = co_await storage->getAccessToken();
    co_return token && !token->isEmpty();
  } catch (const std::exception& e) {
    qCWarning(lcAuthRepo) << "[AuthRepository] Access token could not be read:" << e.what();
  }
  co_return false;
}

QCoro::Task<> AuthRepositoryImpl::logout() {
  auto api = m_api;
  auto storage = m_storage;
  try {
    co_await api->post(kLogout, OrderedJson(), QueryParams(), smallReply());
  } catch (const std::exception& e) {
    qCDebug(lcAuthRepo) << "[AuthRepository] Back-end sign-out failed (ignored):" << e.what();
  }
  // Stands outside the try block, so the local session is cleared even when the server cannot be
  // reached. An error from the clearing itself does reach the caller.
  co_await storage->clearAll();
}

// Brings the local ways of writing a number to one form, 94 and nine digits: "+94 77 123 4567",
// "077 123 4567" and "771234567" all give "94771234567". Any other input comes back as its bare
// digits, with no error, and as empty text when it has none. Normalising a result again changes
// nothing.
QString AuthRepositoryImpl::normalizePhone(const QString& phone) {
  QString digits;
  digits.reserve(phone.size());
  for (const QChar c : phone) {
    // Compares with '0' to '9' instead of using QChar::isDigit, which would also let through the
    // digits of other scripts.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  if (digits.startsWith(QLatin1String("94")) && digits.size() == 11) return digits;
  // The leading 0 is dropped and 94 takes its place: 0771234567 becomes 94 + 771234567.
  if (digits.startsWith(QLatin1Char('0')) && digits.size() == 10) return QStringLiteral("94") + digits.mid(1);
  if (digits.startsWith(QLatin1Char('7')) && digits.size() == 9) return QStringLiteral("94") + digits;
  return digits;
}

// Anything but an object becomes an empty one, so callers can look up keys without a test; each
// lookup then finds nothing. Where the difference matters, as in syncPermissions, the kind is
// tested first.
QJsonObject AuthRepositoryImpl::safeMap(const QJsonValue& value) {
  return value.isObject() ? value.toObject() : QJsonObject();
}

const Provider<AuthRepository> authRepositoryProvider("authRepositoryProvider", [](Ref& ref) {
  ref.watch(apiClientProvider);
  ref.watch(secureStorageProvider);
  // Handed out as the interface type, so users of the provider do not depend on this class. Client
  // and store arrive as shared pointers, which the local copies in the coroutines rely on.
  return std::static_pointer_cast<AuthRepository>(
      std::make_shared<AuthRepositoryImpl>(ref.readShared(apiClientProvider), ref.readShared(secureStorageProvider)));
});
