/*
 * Runs each session operation as a coroutine that sets the loading state, awaits the repository
 * and then publishes the outcome as one AuthState. Several suspension points can outlive the
 * holder, so the operations that write state afterwards take an OperationGuard first and stop once
 * it reports lost. Final states are mostly built anew, which clears old errors and pending
 * identifiers, while copyWith is used where those must survive. Business loading comes before the
 * authenticated state, whereas push registration and the permission refresh run detached after it.
 */
#include "auth_provider.h"

#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/domain/auth_repository.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/providers/unsent_sales.h"
#include "core/services/data_cleanup_service.h"
#include "core/services/fcm_service.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuth, "kavori.auth.session")

namespace {

// Users with this role skip the business load in login, verifyOtp and changeFirstLoginPassword.
const QString kAdmin = QStringLiteral("admin");
// Shown for whatever std::exception the repository's verifyOtp raises; the actual cause goes only
// to the debug log.
const QString kInvalidOtp = QStringLiteral("Invalid OTP code. Please try again.");
// The code was accepted but the reply held no session: the user signs in again.
const QString kSignInAgain = QStringLiteral("Your account has been verified. Please sign in again.");

struct Contact {
  std::optional<QString> email;
  std::optional<QString> phone;
};

// An identifier with "@" is an e-mail address, any other a phone number.
Contact splitIdentifier(const QString& identifier) {
  if (identifier.contains(QLatin1Char('@'))) return {identifier, std::nullopt};
  return {std::nullopt, identifier};
}

// The provisional user of a sign-in refused for an unverified e-mail address:
// "…EMAIL_NOT_VERIFIED…:role:status[:true]".
UserModel provisionalUser(const QString& message, const QString& identifier) {
  const QStringList parts = message.split(QLatin1Char(':'));
  UserModel user;
  user.email = identifier;
  // Fields are taken by position. "EMAIL_NOT_VERIFIED:employee:pending:true" splits into four
  // parts, giving role "employee", status "pending" and a required password change. With fewer
  // than three parts, as in the bare marker, the defaults below apply and the flag stays false.
  if (parts.size() >= 3) {
    user.role = parts.at(1);
    user.status = parts.at(2);
  } else {
    user.role = QStringLiteral("business_owner");
    user.status = QStringLiteral("pending");
  }
  user.isPasswordChangeRequired = parts.size() >= 4 && parts.at(3) == QLatin1String("true");
  return user;
}

}  // namespace

// The repository may be null for a session given as it stands, but only syncPermissions checks for
// that; the other repository operations need a real one.
AuthNotifier::AuthNotifier(std::shared_ptr<AuthRepository> repository, Ref ref)
    : StateNotifier<AuthState>(AuthState{.status = AuthStatus::initial}),
      m_repository(std::move(repository)),
      m_ref(std::move(ref)) {}

AuthNotifier::~AuthNotifier() = default;

void AuthNotifier::failWith(AuthNotifier* self, const OperationGuard& alive, std::exception_ptr failure) {
  // The holder may be gone by now; only a live one takes the error.
  if (!alive.lost()) {
    // copyWith keeps the user and the pending identifiers that setLoading carried over, so a
    // failed request can be repeated from the same state.
    self->setState(self->state().copyWith({.status = AuthStatus::error, .errorMessage = cleanErrorMessage(failure)}));
  }
  std::rethrow_exception(failure);
}

void AuthNotifier::setLoading() {
  const AuthState& s = state();
  // Built anew because copyWith cannot clear errorMessage. The pending identifiers are carried
  // over since verifyOtp's refusal path relies on finding them still in the state.
  setState(AuthState{
      .user = s.user, .status = AuthStatus::loading, .pendingPhone = s.pendingPhone, .pendingEmail = s.pendingEmail});
}

QCoro::Task<> AuthNotifier::checkSession() {
  const OperationGuard alive = guard();
  // The local shared_ptr lives in the coroutine frame, so the repository outlasts the await even
  // if the holder is destroyed meanwhile. The other operations copy it for the same reason.
  auto repository = m_repository;
  setLoading();
  std::optional<UserModel> user;
  try {
    user = co_await repository->getCurrentUser();
  } catch (const std::exception& e) {
    qCWarning(lcAuth) << "[AuthNotifier] Stored session could not be read:" << e.what();
    // An unreadable session is treated like an absent one and ends in unauthenticated, not in
    // error.
    user.reset();
  }
  if (alive.lost()) co_return;
  if (!user) {
    setState(AuthState{.status = AuthStatus::unauthenticated});
  } else if (user->isPasswordChangeRequired) {
    setState(AuthState{.user = user, .status = AuthStatus::passwordChangeRequired});
  } else {
    // Set before the permission refresh starts, because syncPermissions drops its result unless
    // the status is authenticated. The business is not loaded here; syncPermissions may do so for
    // an employee.
    setState(AuthState{.user = user, .status = AuthStatus::authenticated});
    startPushRegistration();
    runDetached(syncPermissions(), "[AuthNotifier] permission refresh");
  }
}

QCoro::Task<> AuthNotifier::login(QString identifier, QString password) {
  const OperationGuard alive = guard();
  auto repository = m_repository;
  setLoading();
  std::optional<UserModel> user;
  QString failure;
  try {
    user = co_await repository->login(identifier, password);
  } catch (...) {
    failure = cleanErrorMessage(std::current_exception());
  }
  if (alive.lost()) co_return;

  // The user is empty exactly when the repository threw, so failure holds the text to classify
  // from here on.
  if (!user) {
    // The marker is matched case-sensitively and comes first, so
    // "EMAIL_NOT_VERIFIED:employee:suspended" leads to otpRequired although it also contains
    // "suspended".
    if (failure.contains(QLatin1String("EMAIL_NOT_VERIFIED"))) {
      setState(AuthState{
          .user = provisionalUser(failure, identifier), .status = AuthStatus::otpRequired, .pendingEmail = identifier});
    } else if (failure.toLower().contains(QLatin1String("suspended"))) {
      setState(AuthState{.status = AuthStatus::suspended, .errorMessage = failure});
    } else {
      setState(AuthState{.status = AuthStatus::error, .errorMessage = failure});
    }
    co_return;
  }
  if (user->isPasswordChangeRequired) {
    // Neither the business load nor push registration happens yet; changeFirstLoginPassword does
    // both once the new password is accepted.
    setState(AuthState{.user = user, .status = AuthStatus::passwordChangeRequired});
    co_return;
  }
  if (user->role != kAdmin) {
    // Awaited before the authenticated state, so whatever reacts to that status finds the load
    // already attempted. loadBusinessFor logs a failed load and returns, so it does not stop the
    // sign-in.
    co_await loadBusinessFor(user->businessId);
    if (alive.lost()) co_return;
  }
  setState(AuthState{.user = user, .status = AuthStatus::authenticated});
  startPushRegistration();
}

QCoro::Task<> AuthNotifier::verifyOtp(QString code) {
  // Without a pending identifier there is nothing to check the code against, and the state stays
  // untouched.
  if (!state().pendingPhone && !state().pendingEmail) co_return;
  const OperationGuard alive = guard();
  auto repository = m_repository;
  // Copied before the first suspension, so the request and the verified flags set later refer to
  // the same identifiers even if the state changes in between.
  const std::optional<QString> email = state().pendingEmail;
  const std::optional<QString> phone = state().pendingPhone;
  setLoading();
  bool accepted = false;
  try {
    co_await repository->verifyOtp(code, email, phone);
    accepted = true;
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Code refused:" << e.what();
  }
  if (alive.lost()) co_return;
  if (!accepted) {
    // copyWith keeps pendingEmail and pendingPhone; without them the next attempt would return at
    // the check at the top.
    setState(state().copyWith({.status = AuthStatus::error, .errorMessage = kInvalidOtp}));
    co_return;
  }

  // Signed in only with a stored access token (from this reply, or stored by the
  // registration before the code step).
  const bool hasSession = co_await repository->hasAccessToken();
  if (alive.lost()) co_return;
  if (!hasSession) {
    setState(AuthState{.status = AuthStatus::unauthenticated, .errorMessage = kSignInAgain});
    co_return;
  }

  std::optional<UserModel> user = state().user;
  if (user) {
    // Passes true only for the channel that was pending: with an e-mail address and no phone
    // number, the phone argument is std::nullopt.
    user = user->copyWith(QStringLiteral("active"), email ? std::optional<bool>(true) : std::nullopt,
                          phone ? std::optional<bool>(true) : std::nullopt);
  }
  if (user && user->isPasswordChangeRequired) {
    setState(AuthState{.user = user, .status = AuthStatus::passwordChangeRequired});
  } else {
    if (!user || user->role != kAdmin) {
      // Without a user in the state the load still runs, with no business id, and the session
      // becomes authenticated without a user record.
      co_await loadBusinessFor(user ? user->businessId : std::nullopt);
      if (alive.lost()) co_return;
    }
    setState(AuthState{.user = user, .status = AuthStatus::authenticated});
  }
  startPushRegistration();
}

// Leaves the status alone and reports failure only to the log. Since no state is touched after the
// await, no guard is needed.
QCoro::Task<> AuthNotifier::resendOtp() {
  if (!state().pendingPhone && !state().pendingEmail) co_return;
  auto repository = m_repository;
  try {
    co_await repository->sendOtp(state().pendingEmail, state().pendingPhone);
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Resending the code failed (ignored):" << e.what();
  }
}

// Puts the holder directly into the code step, where verifyOtp and resendOtp read pendingEmail. An
// earlier error text or pending phone number is dropped.
void AuthNotifier::setOtpRequired(UserModel user, QString email) {
  setState(AuthState{.user = std::move(user), .status = AuthStatus::otpRequired, .pendingEmail = std::move(email)});
}

QCoro::Task<> AuthNotifier::forgotPassword(QString identifier) {
  const OperationGuard alive = guard();
  auto repository = m_repository;
  setLoading();
  const Contact contact = splitIdentifier(identifier);
  std::exception_ptr failure;
  try {
    co_await repository->forgotPassword(contact.email, contact.phone);
  } catch (...) {
    failure = std::current_exception();
  }
  // failWith always throws, so the lines below run only after success, and the caller receives the
  // original exception.
  if (failure) failWith(this, alive, failure);
  if (alive.lost()) co_return;
  // Records the identifier the reset is pending for, in the field splitIdentifier chose; the other
  // stays empty.
  setState(AuthState{.user = state().user,
                     .status = AuthStatus::unauthenticated,
                     .pendingPhone = contact.phone,
                     .pendingEmail = contact.email});
}

QCoro::Task<> AuthNotifier::resetPassword(QString identifier, QString code, QString newPassword) {
  const OperationGuard alive = guard();
  auto repository = m_repository;
  setLoading();
  const Contact contact = splitIdentifier(identifier);
  std::exception_ptr failure;
  try {
    co_await repository->resetPassword(code, contact.email, newPassword, contact.phone);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(this, alive, failure);
  if (alive.lost()) co_return;
  // Omitting the pending identifiers clears them, as the reset they stood for is done. The user
  // must still sign in with the new password.
  setState(AuthState{.user = state().user, .status = AuthStatus::unauthenticated});
}

QCoro::Task<> AuthNotifier::changeFirstLoginPassword(QString newPassword) {
  const OperationGuard alive = guard();
  auto repository = m_repository;
  setLoading();
  std::optional<UserModel> user;
  std::exception_ptr failure;
  try {
    user = co_await repository->changeFirstLoginPassword(newPassword);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(this, alive, failure);
  if (alive.lost()) co_return;
  // The user is certain to hold a value here, because a failed call has already left through
  // failWith.
  if (user->role != kAdmin) {
    co_await loadBusinessFor(user->businessId);
    if (alive.lost()) co_return;
  }
  setState(AuthState{.user = user, .status = AuthStatus::authenticated});
  startPushRegistration();
}

QCoro::Task<> AuthNotifier::syncPermissions() {
  // A holder made without a repository (a session given as it stands) has
  // nothing to refresh from.
  if (!state().user || !m_repository) co_return;
  const OperationGuard alive = guard();
  auto repository = m_repository;
  try {
    const std::optional<UserModel> fresh = co_await repository->syncPermissions(*state().user);
    if (alive.lost()) co_return;
    // A refresh that returns after a sign-out (or during another operation) is dropped.
    if (!fresh || state().status != AuthStatus::authenticated) co_return;
    setState(state().copyWith({.user = fresh}));
    if (fresh->role == QLatin1String("employee") && fresh->businessId && !fresh->businessId->isEmpty()) {
      BusinessNotifier& business = m_ref.read(businessProvider);
      const std::optional<BusinessModel>& loaded = business.state().business;
      // Reloads only when the employee's business differs from the loaded one: loaded "b1" with
      // fresh "b2" starts a load, "b1" with "b1" does not.
      if (!loaded || loaded->id != *fresh->businessId) {
        runDetached(business.loadCachedBusiness(fresh->businessId), "[AuthNotifier] business load");
      }
    }
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Permission refresh failed (ignored):" << e.what();
  }
}

// The order matters: the unsent-sales decision, push unregistration, back-end sign-out, data wipe,
// notice to the holders, then the final state. Each step has its own try block, so one failure
// does not keep the later ones from running.
QCoro::Task<bool> AuthNotifier::logout(UnsentSalesChoice unsentSales) {
  const OperationGuard alive = guard();
  auto repository = m_repository;
  Ref ref = m_ref;
  std::shared_ptr<UnsentSales> sales = ref.readShared(unsentSalesProvider);
  // Refuses before any state change or request. keepThem passes both this check and the deletion
  // below, leaving the queue as it is.
  if (unsentSales == UnsentSalesChoice::none && sales->count() > 0) {
    qCWarning(lcAuth) << "[AuthNotifier] Sign-out refused:" << sales->count() << "sales have not reached the server";
    co_return false;
  }
  // Deleted while the session still names their business.
  if (unsentSales == UnsentSalesChoice::deleteThem) {
    try {
      co_await sales->discard();
    } catch (const std::exception& e) {
      qCWarning(lcAuth) << "[AuthNotifier] Unsent sales could not be deleted (kept):" << e.what();
    }
    if (alive.lost()) co_return true;
  }
  // copyWith keeps the user, so the session still names its business until the final state
  // replaces it.
  setState(state().copyWith({.status = AuthStatus::loading}));
  try {
    // Must precede repository->logout(), which clears the stored tokens.
    co_await ref.read(fcmServiceProvider).unregisterTokenWithBackend();
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Push token unregistration failed (ignored):" << e.what();
  }
  if (alive.lost()) co_return true;
  try {
    co_await repository->logout();
  } catch (const std::exception& e) {
    // The local data is still wiped below and the session ends.
    qCWarning(lcAuth) << "[AuthNotifier] The secure store could not be cleared at sign-out:" << e.what();
  }
  if (alive.lost()) co_return true;
  try {
    co_await ref.read(dataCleanupServiceProvider).wipeAllData();
  } catch (const std::exception& e) {
    qCWarning(lcAuth) << "[AuthNotifier] Local data wipe failed:" << e.what();
  }
  if (alive.lost()) co_return true;
  // Every holder of the signed-out business's data empties itself.
  try {
    // Comes after the wipe, so a holder that reads local data again while resetting does not pick
    // up what was there before it.
    ref.read(signOutNoticeProvider).signedOut();
  } catch (const std::exception& e) {
    qCWarning(lcAuth) << "[AuthNotifier] A holder failed to reset at sign-out:" << e.what();
  }
  if (alive.lost()) co_return true;
  setState(AuthState{.status = AuthStatus::unauthenticated});
  co_return true;
}

// Catches the failure here so that the sign-in paths awaiting it carry on without a business
// profile.
QCoro::Task<> AuthNotifier::loadBusinessFor(std::optional<QString> businessId) {
  try {
    co_await m_ref.read(businessProvider).loadCachedBusiness(businessId);
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Business profile load failed (ignored):" << e.what();
  }
}

// Does not make the sign-in wait. The try block covers reading the service and starting the task;
// later failures belong to the detached task.
void AuthNotifier::startPushRegistration() {
  try {
    runDetached(m_ref.read(fcmServiceProvider).fetchAndRegisterToken(), "[AuthNotifier] push registration");
  } catch (const std::exception& e) {
    qCDebug(lcAuth) << "[AuthNotifier] Push registration not started:" << e.what();
  }
}

QString AuthNotifier::cleanErrorMessage(const std::exception& error) { return ErrorText::userMessage(error); }

// Serves the catch (...) handlers, where the exception's type is unknown and only a pointer to it
// can be kept.
QString AuthNotifier::cleanErrorMessage(std::exception_ptr error) { return ErrorText::userMessage(error); }

// QCoro tasks start eagerly, so checkSession has already set loading by the time the new notifier
// is returned.
const Provider<AuthNotifier> authProvider("authProvider", [](Ref& ref) {
  auto notifier = std::make_shared<AuthNotifier>(ref.readShared(authRepositoryProvider), ref);
  runDetached(notifier->checkSession(), "[AuthNotifier] stored session check");
  return notifier;
});
