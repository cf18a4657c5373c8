// The app-lock holder over a real secure store (a fixed key in a folder of the
// test's own) and a fake or the real Linux verification plug-in.

#include "features/settings/presentation/providers/security_provider.h"

#include "core/storage/secure_storage_service.h"
#include "engine/plugin_registrar.h"
#include "support/fake_plugins.h"
#include "support/task_result.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"
#include "support/unreachable_keychain.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// The holders built here keep the address of `verifier` and a clock that captures the fixture, so
// they must not outlive it. `folder` is declared before `store` because the store is opened on
// that path in the initialiser list.
class SecurityNotifierTest : public ::testing::Test {
 protected:
  SecurityNotifierTest()
      : folder(testenv::freshDir(QStringLiteral("secure"))), store(testscope::openSecureStore(folder)) {}

  // Builds a new holder over the same store and runs its load to the end. A second call therefore
  // stands for an app restart: the new holder knows what the store kept and nothing else. The
  // clock reads `now` at each call, so a test moves time by assigning to it.
  std::unique_ptr<SecurityNotifier> loaded() {
    auto notifier = std::make_unique<SecurityNotifier>(store, &verifier, [this] { return now; });
    awaitTask(notifier->load());
    return notifier;
  }

  // Writes the raw text under the key, so a test can store values such as "True" or "1" that a
  // bool setter would not produce.
  void put(const QString& key, const QString& value) { awaitTask(store->write(key, value)); }

  QString folder;
  std::shared_ptr<SecureStorageService> store;
  FakeUserVerification verifier;
  QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
};

// The lock is on for the exact text "true" together with a non-empty PIN. A lock flag without a
// usable PIN also turns the biometrics flag off (second row), while a lock stored as "false"
// leaves that flag as it was (last row).
TEST_F(SecurityNotifierTest, LoadingReadsTheStoredFlagsStrictly) {
  struct Case {
    const char* name;
    const char* enabled;
    const char* biometrics;
    const char* pin;  // null: no key
    bool lockEnabled, biometricsEnabled, hasPin, locked;
  };
  const Case cases[] = {
      {"lock on with a PIN starts locked", "true", "true", "1234", true, true, true, true},
      {"on without a PIN is off", "true", "true", nullptr, false, false, false, false},
      {"on with an empty PIN is off", "true", "false", "", false, false, false, false},
      {"\"True\" is not true", "True", "false", "1234", false, false, true, false},
      {"\"1\" is not true", "1", "1", "1234", false, false, true, false},
      {"biometrics on with the lock off", "false", "true", "1234", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case, which writes no PIN, would still find the "1234" of the first.
    awaitTask(store->clearAll());
    put("app_lock_enabled", c.enabled);
    put("app_lock_biometrics_enabled", c.biometrics);
    // A null leaves the key absent and "" stores an empty value; the table needs both, since each
    // must count as no PIN.
    if (c.pin) put("app_lock_pin", c.pin);
    auto notifier = loaded();
    const SecurityState& s = notifier->state();
    EXPECT_EQ(s.isLockEnabled, c.lockEnabled);
    EXPECT_EQ(s.isBiometricsEnabled, c.biometricsEnabled);
    EXPECT_EQ(s.hasPinSet, c.hasPin);
    EXPECT_EQ(s.isAppLocked, c.locked);
    EXPECT_TRUE(s.isBiometricsAvailable);
  }
}

TEST_F(SecurityNotifierTest, FlagsThatCannotBeReadKeepTheAppLocked) {
  // A store file whose key cannot be fetched: every read fails.
  awaitTask(store->saveAppLockEnabled(false));
  // Opened on the same folder, so it meets the file the good store has just written.
  auto failing = std::make_shared<SecureStorageService>(std::make_shared<UnreachableKeychain>(), folder);
  SecurityNotifier notifier(failing, &verifier);
  awaitTask(notifier.load());
  // Locked although the lock flag reads as off: a failed read must not look like a lock that was
  // switched off.
  EXPECT_TRUE(notifier.state().isAppLocked);
  EXPECT_FALSE(notifier.state().isLockEnabled);
  // The lock screen cannot compare a PIN it cannot read: the check fails, it never opens.
  EXPECT_TRUE(tasktest::run(notifier.verifyPin(QStringLiteral("1234"))).error);
}

TEST_F(SecurityNotifierTest, OperationsKeepTheLockAndThePinTogether) {
  auto notifier = loaded();
  notifier->lock();  // lock off: nothing happens
  EXPECT_FALSE(notifier->state().isAppLocked);
  // With no PIN stored, an empty entry must not pass as equal to the missing one.
  EXPECT_FALSE(awaitTask(notifier->verifyPin(QString())));

  awaitTask(notifier->setPin(QStringLiteral("4821")));
  EXPECT_TRUE(notifier->state().isLockEnabled);
  EXPECT_TRUE(notifier->state().hasPromptedSetup);
  EXPECT_FALSE(notifier->state().isAppLocked);  // whoever chose the PIN is not locked out
  EXPECT_TRUE(awaitTask(notifier->verifyPin(QStringLiteral("4821"))));
  EXPECT_FALSE(awaitTask(notifier->verifyPin(QStringLiteral("4822"))));
  notifier->lock();
  EXPECT_TRUE(notifier->state().isAppLocked);

  // The lock is on here, so the toggle switches it off and takes the PIN and the biometrics flag
  // with it.
  awaitTask(notifier->toggleLock());
  // Compares the whole state, so a field left over from the locked time would show. The setup
  // prompt mark is the one thing that survives.
  EXPECT_EQ(notifier->state(), (SecurityState{.isBiometricsAvailable = true, .hasPromptedSetup = true}));
  EXPECT_EQ(awaitTask(store->read(QStringLiteral("app_lock_enabled"))), QStringLiteral("false"));
  EXPECT_EQ(awaitTask(store->read(QStringLiteral("app_lock_biometrics_enabled"))), QStringLiteral("false"));
  EXPECT_FALSE(awaitTask(store->getAppLockPin()).has_value());
}

TEST_F(SecurityNotifierTest, BiometricUnlockAsksThePlatformOnlyWhenEverythingAllowsIt) {
  put("app_lock_enabled", "false");
  put("app_lock_biometrics_enabled", "true");
  put("app_lock_pin", "1234");
  auto off = loaded();
  EXPECT_FALSE(awaitTask(off->authenticateBiometrically()));
  // The holder itself refused: the lock is off, so the platform was not asked, although biometrics
  // are on and a PIN exists.
  EXPECT_TRUE(verifier.requests.empty());

  put("app_lock_enabled", "true");
  auto on = loaded();
  ASSERT_TRUE(on->state().isAppLocked);
  verifier.verdict = {true, false, {}};  // refused
  EXPECT_FALSE(awaitTask(on->authenticateBiometrically()));
  EXPECT_TRUE(on->state().isAppLocked);
  // An error code ends like a refusal: the answer is false, and the holder can still ask again
  // afterwards.
  verifier.verdict = {false, false, "LockedOut"};
  EXPECT_FALSE(awaitTask(on->authenticateBiometrically()));
  verifier.verdict = {true, true, {}};
  EXPECT_TRUE(awaitTask(on->authenticateBiometrically()));
  EXPECT_FALSE(on->state().isAppLocked);
  // One request for each of the three verdicts above; the call on `off` added none.
  ASSERT_EQ(verifier.requests.size(), 3u);
  const auto& request = verifier.requests.back();
  EXPECT_EQ(request.reason, "Scan biometrics to unlock the application");
  EXPECT_TRUE(request.biometricOnly && request.stickyAuth && request.sensitiveTransaction);
  EXPECT_FALSE(request.useErrorDialogs);

  verifier.supported = {false, false, "PlatformException"};  // a failing question: not available
  // Takes a new holder, because the platform's answer about support is picked up during load.
  EXPECT_FALSE(loaded()->state().isBiometricsAvailable);
}

TEST_F(SecurityNotifierTest, TheLinuxPluginReportsNoBiometrics) {
  PluginRegistry registry;
  PluginRegistrar registrar(UserVerificationApi::kRegistrarName, &registry, nullptr, nullptr);
  // Registration has to come before the lookup, which finds the plug-in in the registry by its
  // interface type.
  UserVerificationPluginRegisterWithRegistrar(&registrar);
  auto* linux = registry.get<UserVerificationApi>();
  ASSERT_NE(linux, nullptr);
  put("app_lock_enabled", "true");
  put("app_lock_biometrics_enabled", "true");
  put("app_lock_pin", "1234");
  SecurityNotifier notifier(store, linux);
  awaitTask(notifier.load());
  // The stored wish and the platform's ability are separate fields: the flag stays on, yet the
  // unlock below fails and the app stays locked.
  EXPECT_TRUE(notifier.state().isBiometricsEnabled);
  EXPECT_FALSE(notifier.state().isBiometricsAvailable);
  EXPECT_FALSE(awaitTask(notifier.authenticateBiometrically()));
  EXPECT_TRUE(notifier.state().isAppLocked);
}

TEST_F(SecurityNotifierTest, WaitsGrowFromTheFifthWrongPin) {
  // Pairs of misses and seconds. From the fifth miss the wait is 30 s, doubled for each further
  // one: 7 misses give 30 * 2 * 2 = 120 and 10 give 30 * 32 = 960. The row for 40 shows the cap of
  // 86400 s, one day.
  const std::pair<int, int> table[] = {{0, 0}, {4, 0}, {5, 30}, {6, 60}, {7, 120}, {10, 960}, {40, 86400}};
  for (auto [misses, wait] : table) EXPECT_EQ(SecurityNotifier::waitSecondsAfter(misses), wait) << misses;
}

TEST_F(SecurityNotifierTest, TheWrongPinWaitOutlivesARestartAndEndsWithARightPin) {
  auto notifier = loaded();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(awaitTask(notifier->recordWrongPin()), 0);
  EXPECT_EQ(awaitTask(notifier->recordWrongPin()), 30);
  now = now.addSecs(29);
  // 29 of the 30 seconds have passed, so one is left.
  EXPECT_EQ(awaitTask(notifier->pinRetryWaitSeconds()), 1);

  // A restart reads the count and the time from the store.
  auto restarted = loaded();
  EXPECT_EQ(awaitTask(restarted->pinRetryWaitSeconds()), 1);
  now = now.addSecs(1);
  // The wait is over but the count of five stays, which is why the next miss is the sixth and
  // costs 60 s instead of 0.
  EXPECT_EQ(awaitTask(restarted->pinRetryWaitSeconds()), 0);
  EXPECT_EQ(awaitTask(restarted->recordWrongPin()), 60);  // the sixth miss doubles the wait

  awaitTask(restarted->resetWrongPins());
  EXPECT_EQ(awaitTask(restarted->pinRetryWaitSeconds()), 0);
  EXPECT_EQ(awaitTask(restarted->recordWrongPin()), 0);  // counting starts over
}

}  // namespace
