#pragma once

// The one value the session holder (AuthNotifier) keeps: the user, the status
// that drives the router's redirect and the screens, the last failure's text and
// the identifier a code or password reset is pending for.

#include "features/auth/data/models/user_model.h"

#include <QString>

#include <optional>

enum class AuthStatus {
  initial,
  loading,
  authenticated,
  unauthenticated,
  otpRequired,
  passwordChangeRequired,
  suspended,
  error,
};

// "AuthStatus." and the value's name (log lines only).
QString toString(AuthStatus status);

struct AuthState {
  std::optional<UserModel> user{};
  AuthStatus status = AuthStatus::initial;
  std::optional<QString> errorMessage{};
  std::optional<QString> pendingPhone{};
  std::optional<QString> pendingEmail{};

  // The fields to replace; a field left empty keeps its current value. A field
  // is cleared by building a new AuthState, never through copyWith.
  struct Changes {
    std::optional<UserModel> user{};
    std::optional<AuthStatus> status{};
    std::optional<QString> errorMessage{};
    std::optional<QString> pendingPhone{};
    std::optional<QString> pendingEmail{};
  };
  [[nodiscard]] AuthState copyWith(const Changes& changes) const;

  bool operator==(const AuthState&) const = default;
};
