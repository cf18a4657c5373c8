#pragma once

// The session holder: the only writer of AuthState. It restores the stored
// session when created and runs sign-in, code verification, password requests,
// the first-login password change, the permission refresh and sign-out, each as
// a fixed sequence of state changes.

#include "features/auth/presentation/providers/auth_state.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>

class AuthRepository;

// What a sign-out does with sales of the business that have not reached the
// server yet (unsentSalesProvider).
enum class UnsentSalesChoice {
  // Nobody agreed to lose them: while any wait, the sign-out does not happen.
  none,
  // The user agreed: they are deleted with the rest.
  deleteThem,
  // A sign-out the user could not answer for (the lock screen's "Forgot PIN?"):
  // they stay on this computer and go up after the next sign-in to the business.
  keepThem,
};

class AuthNotifier : public StateNotifier<AuthState> {
 public:
  // Does not start anything; authProvider starts checkSession() at creation.
  AuthNotifier(std::shared_ptr<AuthRepository> repository, Ref ref);
  ~AuthNotifier() override;

  // Restores the stored session (never raises).
  QCoro::Task<> checkSession();
  // Never raises: a refusal ends in otpRequired, suspended or error.
  QCoro::Task<> login(QString identifier, QString password);
  // Never raises; a refused code ends in error with the pending identifiers kept.
  QCoro::Task<> verifyOtp(QString code);
  QCoro::Task<> resendOtp();
  void setOtpRequired(UserModel user, QString email);
  // These three set the error state and then raise the repository's error again.
  QCoro::Task<> forgotPassword(QString identifier);
  QCoro::Task<> resetPassword(QString identifier, QString code, QString newPassword);
  QCoro::Task<> changeFirstLoginPassword(QString newPassword);
  // Never raises.
  QCoro::Task<> syncPermissions();
  // Never raises. With sales still waiting and no choice made, changes nothing
  // (no request, the session and the queue stay) and returns false; otherwise
  // ends unauthenticated with the local data wiped and returns true. The queue
  // survives the wipe unless the choice deletes it.
  QCoro::Task<bool> logout(UnsentSalesChoice unsentSales = UnsentSalesChoice::none);

  // The text shown for a failed session operation: the message of the back-end
  // client's error types, else the error's text without the type prefixes.
  static QString cleanErrorMessage(const std::exception& error);
  static QString cleanErrorMessage(std::exception_ptr error);

 private:
  // The current state with status loading and no error text.
  void setLoading();
  // Records a failed operation as the error state (while the holder lives) and
  // throws the failure on to the caller.
  [[noreturn]] static void failWith(AuthNotifier* self, const OperationGuard& alive, std::exception_ptr failure);
  QCoro::Task<> loadBusinessFor(std::optional<QString> businessId);
  void startPushRegistration();

  std::shared_ptr<AuthRepository> m_repository;
  Ref m_ref;
};

extern const Provider<AuthNotifier> authProvider;
