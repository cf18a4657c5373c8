#pragma once

// Every call the client makes under "/api/v1/auth" for the session. Operations
// that talk to the back end raise the back-end client's error types
// (ApiException, NetworkException, UnauthorizedException, RateLimitedException)
// unless their comment says otherwise.

#include "features/auth/data/models/user_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  // Signs in with an e-mail address or a phone number (sent as entered) and
  // stores the tokens, the user and its role.
  virtual QCoro::Task<UserModel> login(QString identifier, QString password) = 0;

  // Registers an account (the registration screen passes "business_owner").
  virtual QCoro::Task<UserModel> register_(std::optional<QString> dob, QString email, QString fullName,
                                           std::optional<QString> gender, QString password, QString phone,
                                           QString role) = 0;

  virtual QCoro::Task<> sendOtp(std::optional<QString> email, std::optional<QString> phone) = 0;

  // Verifies a 6-digit code; stores the tokens the reply carries and marks the
  // stored user's e-mail / phone as verified.
  virtual QCoro::Task<> verifyOtp(QString code, std::optional<QString> email, std::optional<QString> phone) = 0;

  virtual QCoro::Task<> forgotPassword(std::optional<QString> email, std::optional<QString> phone) = 0;
  virtual QCoro::Task<> resetPassword(QString code, std::optional<QString> email, QString password,
                                      std::optional<QString> phone) = 0;
  virtual QCoro::Task<UserModel> changeFirstLoginPassword(QString password) = 0;

  // The new user record when the back end says the permissions changed; none
  // otherwise and on every failure (never raises).
  virtual QCoro::Task<std::optional<UserModel>> syncPermissions(UserModel user) = 0;

  // The stored user when an access token is stored too; none otherwise (never
  // raises). Starts a background refresh of the stored record.
  virtual QCoro::Task<std::optional<UserModel>> getCurrentUser() = 0;

  // Refreshes the stored user and role from the back end; failures are ignored.
  virtual QCoro::Task<> refreshUserInBackground() = 0;

  // True when a non-empty access token is stored (never raises).
  virtual QCoro::Task<bool> hasAccessToken() = 0;

  // Posts the back-end sign-out (its failure is ignored), then clears the whole
  // secure store; a failure to clear the store reaches the caller.
  virtual QCoro::Task<> logout() = 0;
};
