#pragma once

// The app lock: a 4-digit PIN with an optional biometric unlock, kept in the
// secure store. SecurityNotifier owns the one SecurityState value; loading it
// at creation starts a run with the lock on already locked.
//
// Two rules beyond the plain lock:
// - Flags that cannot be read at loading fail closed: the state is locked
//   (isAppLocked) with the lock otherwise off, so a signed-in user meets the
//   lock screen and can only leave it with the right PIN or by signing out.
// - Wrong PINs back off: after kFreeAttempts misses in a row every further try
//   waits, 30 s after the fifth miss and twice as long after each further one.
//   The count and the time of the last miss live in the secure store, so a
//   restart does not end a wait; a right PIN or the sign-out's wipe resets them.

#include "features/settings/presentation/providers/security_state.h"

#include "core/providers/provider.h"
#include "core/utils/pin_try.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class SecureStorageService;
class UserVerificationApi;

class SecurityNotifier : public StateNotifier<SecurityState> {
 public:
  // The current instant (UTC); the server-corrected clock by default.
  using Clock = std::function<QDateTime()>;

  static constexpr int kFreeAttempts = 5;
  static constexpr int kFirstWaitSeconds = 30;
  static constexpr int kLongestWaitSeconds = 24 * 60 * 60;

  // No verifier: biometrics count as not available. Does not load; the provider
  // starts load() at creation.
  SecurityNotifier(std::shared_ptr<SecureStorageService> storage, UserVerificationApi* verifier, Clock clock = {});
  ~SecurityNotifier() override;

  // Reads the stored flags and PIN and asks the device about biometrics, then
  // replaces the state. The provider runs it again on every sign-out notice.
  QCoro::Task<> load();

  // Locks when the lock is on; otherwise nothing.
  void lock();
  void unlock();

  // True exactly when a PIN is stored and equals the text. Changes nothing; a
  // failing read passes to the caller.
  QCoro::Task<bool> verifyPin(QString pin);
  // Stores the PIN and switches the lock on (an unlocked app stays unlocked).
  QCoro::Task<> setPin(QString pin);
  // Switches the lock off and deletes the PIN.
  QCoro::Task<> toggleLock();
  QCoro::Task<> toggleBiometrics(bool enabled);
  QCoro::Task<> markPrompted();
  // Unlocks on a verified biometric check; false otherwise (never fails).
  QCoro::Task<bool> authenticateBiometrically();

  // The wait after this many wrong PINs in a row, in seconds (0 below kFreeAttempts).
  [[nodiscard]] static int waitSecondsAfter(int misses);
  // Seconds still to wait before the next PIN may be tried (0: try now).
  QCoro::Task<int> pinRetryWaitSeconds();
  // Counts a wrong PIN and answers the wait it starts (0: none yet).
  QCoro::Task<int> recordWrongPin();
  // Forgets the wrong PINs (after a right one).
  QCoro::Task<> resetWrongPins();
  // Tries a PIN as the lock screen and the check sheet do: a wait still running
  // refuses it before the comparison, a right one forgets the wrong PINs, a
  // wrong one is counted. Never fails: a store that cannot be read is logged
  // under the tag and answers an uncompared try.
  QCoro::Task<PinTry> tryPin(QString pin, QString tag);

  static constexpr const char* kBiometricReason = "Scan biometrics to unlock the application";

 private:
  static QCoro::Task<> loadImpl(std::weak_ptr<bool> alive, SecurityNotifier* self);
  static QCoro::Task<bool> askBiometricSupport(UserVerificationApi* verifier);
  // Asks the verifier (none: not allowed, answers false) and unlocks on success.
  static QCoro::Task<bool> askToUnlock(std::weak_ptr<bool> alive, SecurityNotifier* self,
                                       UserVerificationApi* verifier);

  std::shared_ptr<SecureStorageService> m_storage;
  UserVerificationApi* m_verifier;
  Clock m_clock;
};

extern const Provider<SecurityNotifier> securityProvider;
