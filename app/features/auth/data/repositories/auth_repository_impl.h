#pragma once

// The session calls under "/api/v1/auth" over the shared back-end client, with
// the tokens, the user record and its role kept in the secure store.

#include "features/auth/domain/auth_repository.h"

#include "core/providers/provider.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class ApiClient;
class QJsonValue;
class SecureStorageService;

class AuthRepositoryImpl : public AuthRepository {
 public:
  AuthRepositoryImpl(std::shared_ptr<ApiClient> api, std::shared_ptr<SecureStorageService> storage);

  // The failure of a sign-in whose reply holds no access token or an unreadable
  // user record; nothing of such a reply is stored.
  static constexpr const char* kUnreadableSignInReply = "Sign-in failed: the server's reply could not be read.";

  QCoro::Task<UserModel> login(QString identifier, QString password) override;
  QCoro::Task<UserModel> register_(std::optional<QString> dob, QString email, QString fullName,
                                   std::optional<QString> gender, QString password, QString phone,
                                   QString role) override;
  QCoro::Task<> sendOtp(std::optional<QString> email, std::optional<QString> phone) override;
  QCoro::Task<> verifyOtp(QString code, std::optional<QString> email, std::optional<QString> phone) override;
  QCoro::Task<> forgotPassword(std::optional<QString> email, std::optional<QString> phone) override;
  QCoro::Task<> resetPassword(QString code, std::optional<QString> email, QString password,
                              std::optional<QString> phone) override;
  QCoro::Task<UserModel> changeFirstLoginPassword(QString password) override;
  QCoro::Task<std::optional<UserModel>> syncPermissions(UserModel user) override;
  QCoro::Task<std::optional<UserModel>> getCurrentUser() override;
  QCoro::Task<> refreshUserInBackground() override;
  QCoro::Task<bool> hasAccessToken() override;
  QCoro::Task<> logout() override;

  // Digits only, then the country prefix 94: "+94 77 123 4567" and
  // "077-123-4567" both give "94771234567"; other shapes stay bare digits.
  [[nodiscard]] static QString normalizePhone(const QString& phone);
  // An object with text keys: the value itself when it is an object, else empty.
  [[nodiscard]] static QJsonObject safeMap(const QJsonValue& value);

 private:
  static QCoro::Task<> refreshStoredUser(std::shared_ptr<ApiClient> api, std::shared_ptr<SecureStorageService> storage);

  std::shared_ptr<ApiClient> m_api;
  std::shared_ptr<SecureStorageService> m_storage;
};

// An AuthRepositoryImpl over apiClientProvider and secureStorageProvider;
// rebuilt when either is rebuilt.
extern const Provider<AuthRepository> authRepositoryProvider;
