/*
 * Keeps the app lock's state in step with the secure store, checks PINs with a growing wait after
 * misses, and unlocks through the biometric plugin. load builds the whole state from the stored
 * flags, the PIN and the device's answers; the setters write to the store first and change the
 * state after. tryPin joins the wait check, the comparison and the miss counter, while
 * authenticateBiometrically unlocks by itself. Methods that await copy the members they need
 * beforehand, and those that then touch the notifier check its alive token first.
 */
#include "features/settings/presentation/providers/security_provider.h"

#include "core/providers/detached_task.h"
#include "core/providers/plugin_call.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"
#include "core/storage/secure_storage_service.h"
#include "user_verification/user_verification_plugin.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFuture>

#include <algorithm>
#include <exception>

namespace {

// The wrong-PIN count and the time of the last miss (milliseconds since the epoch, UTC).
const QString kWrongPinCount = QStringLiteral("app_lock_failed_attempts");
const QString kLastWrongPinAt = QStringLiteral("app_lock_last_failed_at");

// A missing, unreadable, zero or negative count reads as no misses: "3" gives 3, "-2" and "abc"
// give 0.
int storedCount(const std::optional<QString>& text) {
  bool ok = false;
  const int value = text ? text->toInt(&ok) : 0;
  return ok && value > 0 ? value : 0;
}

}  // namespace

SecurityNotifier::SecurityNotifier(std::shared_ptr<SecureStorageService> storage, UserVerificationApi* verifier,
                                   Clock clock)
    : m_storage(std::move(storage)), m_verifier(verifier), m_clock(std::move(clock)) {
  if (!m_clock) m_clock = [] { return TimeSyncService::instance().now(); };
}

SecurityNotifier::~SecurityNotifier() = default;

// The work is in a static coroutine that gets the token beside the pointer, so self is used after
// an await only once the token is checked.
QCoro::Task<> SecurityNotifier::load() { return loadImpl(aliveToken(), this); }

QCoro::Task<> SecurityNotifier::loadImpl(std::weak_ptr<bool> alive, SecurityNotifier* self) {
  // A shared copy keeps the storage service alive through the awaits, even if the notifier goes.
  auto storage = self->m_storage;
  UserVerificationApi* verifier = self->m_verifier;
  bool enabled = false;
  bool biometrics = false;
  bool prompted = false;
  std::optional<QString> pin;
  try {
    enabled = co_await storage->getAppLockEnabled();
    biometrics = co_await storage->getAppLockBiometricsEnabled();
    pin = co_await storage->getAppLockPin();
    prompted = co_await storage->getAppLockPrompted();
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("[SecurityProvider] Initialization error: ") + QString::fromUtf8(e.what());
    // Whether the lock is on is unknown: stay locked rather than open.
    if (!alive.expired()) self->setState(SecurityState{.isAppLocked = true});
    co_return;
  }
  // A lock without a PIN could not be opened by one, so the flags count only with a PIN: enabled
  // with an empty PIN loads as off and unlocked.
  const bool hasPin = pin && !pin->isEmpty();
  const bool available = co_await askBiometricSupport(verifier);
  if (alive.expired()) co_return;
  // The state is replaced as a whole, so a reload with the lock on also locks an app that was
  // unlocked.
  self->setState(SecurityState{.isLockEnabled = enabled && hasPin,
                               .isBiometricsEnabled = biometrics && hasPin,
                               .hasPinSet = hasPin,
                               .isAppLocked = enabled && hasPin,
                               .isBiometricsAvailable = available,
                               .hasPromptedSetup = prompted});
}

// One yes from the two questions is enough, but an error from either makes the answer no. Both are
// asked in turn, and if both fail the first error is logged.
QCoro::Task<bool> SecurityNotifier::askBiometricSupport(UserVerificationApi* verifier) {
  UserVerificationApi::Answer canCheck;
  UserVerificationApi::Answer supported;
  QString failure;
  if (verifier) {
    QFuture<UserVerificationApi::Answer> checking = pluginCall<UserVerificationApi::Answer>(
        [verifier](UserVerificationApi::Callback done) { verifier->canCheckBiometrics(std::move(done)); });
    canCheck = co_await checking;
    QFuture<UserVerificationApi::Answer> asking = pluginCall<UserVerificationApi::Answer>(
        [verifier](UserVerificationApi::Callback done) { verifier->isDeviceSupported(std::move(done)); });
    supported = co_await asking;
    if (!canCheck.ok || !supported.ok) {
      failure = QString::fromStdString(!canCheck.ok ? canCheck.error : supported.error);
      qDebug().noquote() << QStringLiteral("[SecurityProvider] Error checking biometric support: ") + failure;
    }
  }
  co_return verifier&& failure.isNull() && (canCheck.value || supported.value);
}

void SecurityNotifier::lock() {
  if (state().isLockEnabled) setState(state().copyWith({.isAppLocked = true}));
}

void SecurityNotifier::unlock() { setState(state().copyWith({.isAppLocked = false})); }

// Neither waits nor counts misses; tryPin adds both. Without a stored PIN no text matches, not
// even an empty one.
QCoro::Task<bool> SecurityNotifier::verifyPin(QString pin) {
  auto storage = m_storage;
  const std::optional<QString> stored = co_await storage->getAppLockPin();
  co_return stored.has_value() && *stored == pin;
}

QCoro::Task<> SecurityNotifier::setPin(QString pin) {
  auto alive = aliveToken();
  auto storage = m_storage;
  // The PIN is stored before the lock is switched on, so a failure in between does not leave an
  // enabled lock without its PIN.
  co_await storage->saveAppLockPin(pin);
  co_await storage->saveAppLockEnabled(true);
  co_await storage->saveAppLockPrompted();
  if (alive.expired()) co_return;
  setState(state().copyWith({.isLockEnabled = true, .hasPinSet = true, .hasPromptedSetup = true}));
}

QCoro::Task<> SecurityNotifier::toggleLock() {
  auto alive = aliveToken();
  auto storage = m_storage;
  // Switched off first: if a later write fails, the next load still finds the lock off, even with
  // the PIN in place.
  co_await storage->saveAppLockEnabled(false);
  co_await storage->saveAppLockBiometricsEnabled(false);
  co_await storage->saveAppLockPin(std::nullopt);
  if (alive.expired()) co_return;
  setState(state().copyWith(
      {.isLockEnabled = false, .isBiometricsEnabled = false, .hasPinSet = false, .isAppLocked = false}));
}

QCoro::Task<> SecurityNotifier::toggleBiometrics(bool enabled) {
  auto alive = aliveToken();
  auto storage = m_storage;
  co_await storage->saveAppLockBiometricsEnabled(enabled);
  if (alive.expired()) co_return;
  // The flag is taken as given, without looking for a PIN; load is where it is tied to one.
  setState(state().copyWith({.isBiometricsEnabled = enabled}));
}

QCoro::Task<> SecurityNotifier::markPrompted() {
  auto alive = aliveToken();
  auto storage = m_storage;
  co_await storage->saveAppLockPrompted();
  if (alive.expired()) co_return;
  setState(state().copyWith({.hasPromptedSetup = true}));
}

QCoro::Task<bool> SecurityNotifier::authenticateBiometrically() {
  const SecurityState& s = state();
  const bool allowed = s.isLockEnabled && s.isBiometricsEnabled && s.isBiometricsAvailable && m_verifier;
  // A null verifier stands for "not allowed", and askToUnlock then answers false without asking
  // the plugin.
  return askToUnlock(aliveToken(), this, allowed ? m_verifier : nullptr);
}

QCoro::Task<bool> SecurityNotifier::askToUnlock(std::weak_ptr<bool> alive, SecurityNotifier* self,
                                                UserVerificationApi* verifier) {
  // Every local lives from the top: no early co_return before a declaration.
  UserVerificationApi::Request request;
  request.reason = kBiometricReason;
  request.biometricOnly = true;
  request.useErrorDialogs = false;
  request.stickyAuth = true;
  request.sensitiveTransaction = true;
  UserVerificationApi::Answer answer;
  if (verifier) {
    // The request is captured by reference; it lives in the coroutine frame, which lasts until the
    // answer has arrived.
    QFuture<UserVerificationApi::Answer> asking = pluginCall<UserVerificationApi::Answer>(
        [&](UserVerificationApi::Callback done) { verifier->authenticate(request, std::move(done)); });
    answer = co_await asking;
    if (!answer.ok) {
      qDebug().noquote() << QStringLiteral("[SecurityProvider] Biometric authentication error: ") +
                                QString::fromStdString(answer.error);
    }
  }
  // The token is checked after the await, so a yes that comes when the notifier is gone answers
  // false and does not touch self.
  const bool verified = verifier && answer.ok && answer.value && !alive.expired();
  if (verified) self->unlock();
  co_return verified;
}

int SecurityNotifier::waitSecondsAfter(int misses) {
  if (misses < kFreeAttempts) return 0;
  // Five misses give 30 s, six 60 s, seven 120 s; the seventeenth would give 122880 s and is cut
  // to 86400. The limit of 16 keeps the shift in range for huge counts and changes no result,
  // since the cap is reached long before.
  const int doublings = std::min(misses - kFreeAttempts, 16);
  return static_cast<int>(std::min<qint64>(qint64(kFirstWaitSeconds) << doublings, kLongestWaitSeconds));
}

QCoro::Task<int> SecurityNotifier::pinRetryWaitSeconds() {
  auto storage = m_storage;
  const Clock clock = m_clock;
  std::optional<QString> lastText;
  const int misses = storedCount(co_await storage->read(kWrongPinCount));
  const int wait = waitSecondsAfter(misses);
  // The time matters only while a wait applies, so below five misses this read is skipped.
  if (wait > 0) lastText = co_await storage->read(kLastWrongPinAt);
  bool ok = false;
  const qint64 last = lastText ? lastText->toLongLong(&ok) : 0;
  // A count without its time waits in full; a clock set back never counts as
  // time already waited.
  const qint64 elapsedMs = ok ? std::max<qint64>(0, clock().toMSecsSinceEpoch() - last) : 0;
  const qint64 remainingMs = std::max<qint64>(0, qint64(wait) * 1000 - elapsedMs);
  // Rounded up, so 0 means the wait is really over: six misses with the last 20.5 s ago leave
  // 39500 ms, answered as 40, and a single millisecond left still answers 1.
  co_return static_cast<int>((remainingMs + 999) / 1000);
}

QCoro::Task<int> SecurityNotifier::recordWrongPin() {
  auto storage = m_storage;
  const Clock clock = m_clock;
  const int misses = storedCount(co_await storage->read(kWrongPinCount)) + 1;
  // The time goes in before the count. The other way round, a failure in between would pair the
  // new count with an older miss, whose wait might seem to be over.
  co_await storage->write(kLastWrongPinAt, QString::number(clock().toMSecsSinceEpoch()));
  co_await storage->write(kWrongPinCount, QString::number(misses));
  co_return waitSecondsAfter(misses);
}

QCoro::Task<> SecurityNotifier::resetWrongPins() {
  auto storage = m_storage;
  // The count goes first: a time left alone means no misses, while a count left alone would wait
  // in full.
  co_await storage->remove(kWrongPinCount);
  co_await storage->remove(kLastWrongPinAt);
}

// Does not change the lock state: on a match the caller has to unlock.
QCoro::Task<PinTry> SecurityNotifier::tryPin(QString pin, QString tag) {
  PinTry result;
  try {
    result.waitSeconds = co_await pinRetryWaitSeconds();
    // While a wait runs, the PIN is neither compared nor counted, so trying early does not
    // lengthen the wait.
    if (result.waitSeconds == 0) {
      result.matched = co_await verifyPin(pin);
      result.compared = true;
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << tag << "The PIN could not be checked:" << e.what();
  }
  if (result.matched) {
    // Detached, so a right PIN is answered without waiting for the store.
    runDetached(resetWrongPins(), "[SecurityProvider] wrong-PIN reset");
    co_return result;
  }
  // Reached with no comparison when a wait runs or the store failed; neither is a wrong PIN, so
  // nothing is counted.
  if (!result.compared) co_return result;
  try {
    // Replaces the 0 from the check above with the wait this miss starts: 30 on the fifth, still 0
    // on the fourth.
    result.waitSeconds = co_await recordWrongPin();
  } catch (const std::exception& e) {
    qWarning().noquote() << tag << "The wrong PIN could not be counted:" << e.what();
  }
  co_return result;
}

const Provider<SecurityNotifier> securityProvider("securityProvider", [](Ref& ref) {
  auto notifier = std::make_shared<SecurityNotifier>(ref.readShared(secureStorageProvider),
                                                     ref.read(pluginRegistryProvider).get<UserVerificationApi>());
  // Creation does not wait for the store; readers get the loaded flags through the later state
  // change.
  runDetached(notifier->load(), "[SecurityProvider] load");
  // The sign-out has emptied the store: the lock state follows it, so the next
  // user is not met by the previous user's PIN.
  SecurityNotifier* held = notifier.get();
  ref.listen(signOutNoticeProvider, [held] { runDetached(held->load(), "[SecurityProvider] reload after sign-out"); });
  return notifier;
});
