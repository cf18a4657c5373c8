/*
 * Gives AuthStatus its log text and AuthState its partial update, the means by which AuthNotifier
 * changes some fields and keeps the rest.
 */
#include "auth_state.h"

QString toString(AuthStatus status) {
  switch (status) {
    case AuthStatus::initial:
      return QStringLiteral("AuthStatus.initial");
    case AuthStatus::loading:
      return QStringLiteral("AuthStatus.loading");
    case AuthStatus::authenticated:
      return QStringLiteral("AuthStatus.authenticated");
    case AuthStatus::unauthenticated:
      return QStringLiteral("AuthStatus.unauthenticated");
    case AuthStatus::otpRequired:
      return QStringLiteral("AuthStatus.otpRequired");
    case AuthStatus::passwordChangeRequired:
      return QStringLiteral("AuthStatus.passwordChangeRequired");
    case AuthStatus::suspended:
      return QStringLiteral("AuthStatus.suspended");
    case AuthStatus::error:
      return QStringLiteral("AuthStatus.error");
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return QStringLiteral("AuthStatus.initial");
}

// Works on a copy, leaving the current state intact. Changes holding only status = error alter the
// status and keep the user, old error text and pending identifiers.
AuthState AuthState::copyWith(const Changes& changes) const {
  AuthState next = *this;
  if (changes.user) next.user = changes.user;
  if (changes.status) next.status = *changes.status;
  if (changes.errorMessage) next.errorMessage = changes.errorMessage;
  if (changes.pendingPhone) next.pendingPhone = changes.pendingPhone;
  if (changes.pendingEmail) next.pendingEmail = changes.pendingEmail;
  return next;
}
