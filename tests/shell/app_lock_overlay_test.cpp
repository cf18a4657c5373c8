// The app-lock overlay over the real app-lock and session holders (a stored
// session and PIN in a real secure store, the test back end), with a fake clock.

#include "shell/widgets/app_lock_overlay.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/app_lock_screen.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/config/api_config.h"
#include "core/storage/secure_storage_service.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/unreachable_keychain.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

class AppLockOverlayTest : public ::testing::Test {
 protected:
  AppLockOverlayTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    // The sign-out test needs an answer to this request; it is set up here so that it stands
    // before any session holder exists.
    backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"success", true}});
    store = testscope::secureStore();
  }
  // The overlay has no parent, so it is deleted by hand. The body of a destructor runs before the
  // members go, so the container is still there while the overlay is taken down.
  ~AppLockOverlayTest() override {
    delete overlay;
    QApplication::processEvents();
  }

  // The overlay around a page with a text field, once both holders have loaded.
  void open(bool signedIn, bool lockOn) {
    if (signedIn) testscope::storeSession(*store);
    if (lockOn) testscope::storeAppLock(*store, QStringLiteral("4821"));
    // Replaces the container of an earlier call. An overlay built on that one has to be deleted
    // first, as the loop over the two conditions does.
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{secureStorageServiceProvider.overrideWithValue(store)});
    const AuthStatus expected = signedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated;
    ASSERT_TRUE(testui::waitUntil([&] { return container->read(authProvider).state().status == expected; }));
    ASSERT_TRUE(testui::waitUntil([&] { return container->read(securityProvider).state().hasPinSet == lockOn; }));
    auto* page = new QWidget();
    field = new QLineEdit(page);
    (new QVBoxLayout(page))->addWidget(field);
    // The function reads the member each time it is called, so moving now is all it takes to let
    // time pass for the overlay.
    overlay = new AppLockOverlay(*container, page, [this] { return now; });
    overlay->resize(800, 600);
    overlay->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
  }

  SecurityNotifier& security() { return container->read(securityProvider); }

  // Leaves with the first notice, comes back after the given time.
  void away(std::initializer_list<AppLifecycleState> leaving, qint64 ms) {
    for (AppLifecycleState s : leaving) overlay->handleLifecycle(s);
    now = now.addMSecs(ms);
    overlay->handleLifecycle(AppLifecycleState::resumed);
  }

  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(9, 0));
  AppLockOverlay* overlay = nullptr;
  // Belongs to the page inside the overlay, so it is valid only until that overlay is deleted.
  QLineEdit* field = nullptr;
};

TEST_F(AppLockOverlayTest, AStartWithTheLockOnCoversThePageForASignedInUser) {
  open(true, true);
  ASSERT_NE(overlay->lockScreen(), nullptr);
  EXPECT_EQ(overlay->lockScreen()->geometry(), overlay->rect());
  EXPECT_FALSE(overlay->child()->isEnabled());  // nothing beneath takes input
  // Unlocks through the holder, without entering a PIN, so this checks only that the overlay
  // follows the state.
  security().unlock();
  EXPECT_EQ(overlay->lockScreen(), nullptr);
  EXPECT_TRUE(overlay->child()->isEnabled());
}

TEST_F(AppLockOverlayTest, LocksAfterFiveWholeSecondsAwayAndNotBefore) {
  open(true, true);
  security().unlock();
  away({AppLifecycleState::inactive}, 4900);
  EXPECT_FALSE(security().state().isAppLocked);
  // The moment is forgotten on return, so stretches do not add up: the 4.9 s here do not count
  // towards the 5 s below.
  EXPECT_FALSE(overlay->awayMoment().has_value());

  // The field must really have the focus first; otherwise the later check that it lost it would
  // prove nothing.
  field->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return field->hasFocus(); }));
  away({AppLifecycleState::inactive}, 5000);
  EXPECT_TRUE(security().state().isAppLocked);
  EXPECT_NE(overlay->lockScreen(), nullptr);
  EXPECT_FALSE(field->hasFocus());  // typing cannot reach the page behind the lock
  // The digits are the stored PIN, so a lock that took typed keys would open here. They go to the
  // widget with the focus, or to the overlay when there is none.
  QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : overlay, QStringLiteral("4821"));
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_TRUE(security().state().isAppLocked);  // the physical keys unlock nothing
}

TEST_F(AppLockOverlayTest, FlagsThatCannotBeReadLockASignedInUser) {
  // The session reads fine; the app-lock flags come from a store whose key
  // cannot be fetched.
  testscope::storeSession(*store);
  const QString lockFolder = testenv::makeDir("lock-store");
  // The stored flag says the lock is off. The lock screen expected below can therefore only come
  // from the failed read, not from the stored value.
  awaitTask(SecureStorageService::withKey(QByteArray(32, 'z'), lockFolder).saveAppLockEnabled(false));
  auto unreadable = std::make_shared<SecureStorageService>(std::make_shared<UnreachableKeychain>(), lockFolder);
  auto lockState = std::make_shared<SecurityNotifier>(unreadable, nullptr);
  // Two stores at once: the session comes from the readable one, the lock flags from the other.
  // open() gives both holders the same store, so this test builds its overlay itself.
  container = std::make_unique<ProviderContainer>(std::vector<Override>{
      secureStorageServiceProvider.overrideWithValue(store), securityProvider.overrideWithValue(lockState)});
  awaitTask(lockState->load());
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::authenticated; }));
  overlay = new AppLockOverlay(*container, new QWidget(), [this] { return now; });
  overlay->resize(800, 600);
  overlay->show();
  EXPECT_NE(overlay->lockScreen(), nullptr);
}

TEST_F(AppLockOverlayTest, TheTimeAwayCountsFromTheFirstNotice) {
  open(true, true);
  security().unlock();
  overlay->handleLifecycle(AppLifecycleState::inactive);
  now = now.addSecs(3);
  overlay->handleLifecycle(AppLifecycleState::hidden);
  overlay->handleLifecycle(AppLifecycleState::paused);  // does not move the moment
  now = now.addSecs(7);
  overlay->handleLifecycle(AppLifecycleState::resumed);
  EXPECT_TRUE(security().state().isAppLocked);
}

TEST_F(AppLockOverlayTest, NothingIsRecordedWithTheLockOffOrNobodySignedIn) {
  for (auto [signedIn, lockOn] : {std::pair{true, false}, std::pair{false, true}}) {
    SCOPED_TRACE(signedIn ? "lock off" : "signed out");
    // Each round starts from an empty store; otherwise the session of the first round would still
    // sign the user in during the second.
    awaitTask(store->clearAll());
    delete overlay;
    open(signedIn, lockOn);
    // A minute is far past the five-second limit, so only the missing lock or the missing user can
    // keep the page open.
    away({AppLifecycleState::paused}, 60'000);
    EXPECT_FALSE(overlay->awayMoment().has_value());
    EXPECT_EQ(overlay->lockScreen(), nullptr);
    EXPECT_TRUE(overlay->child()->isEnabled());
  }
}

TEST_F(AppLockOverlayTest, SignedInMeansAUserWithAnAllowedStatus) {
  // An empty user is enough, since the table varies only the status. The check after the loop
  // leaves the user out, and then even an authenticated status does not count.
  UserModel user;
  const std::pair<AuthStatus, bool> table[] = {
      {AuthStatus::authenticated, true}, {AuthStatus::passwordChangeRequired, true},
      {AuthStatus::suspended, true},     {AuthStatus::loading, false},
      {AuthStatus::otpRequired, false},  {AuthStatus::unauthenticated, false},
      {AuthStatus::error, false},        {AuthStatus::initial, false},
  };
  for (auto [status, signedIn] : table) {
    EXPECT_EQ(AppLockOverlay::isSignedIn(AuthState{.user = user, .status = status}), signedIn)
        << toString(status).toStdString();
  }
  EXPECT_FALSE(AppLockOverlay::isSignedIn(AuthState{.status = AuthStatus::authenticated}));
}

TEST_F(AppLockOverlayTest, SignOutRemovesTheLockAndTheNextUserStartsWithItOff) {
  open(true, true);
  ASSERT_NE(overlay->lockScreen(), nullptr);
  QCoro::waitFor(container->read(authProvider).logout());
  EXPECT_EQ(overlay->lockScreen(), nullptr);
  // The lock screen is gone as soon as the sign-out has finished, while the clearing of the PIN is
  // waited for separately.
  ASSERT_TRUE(testui::waitUntil([&] { return !security().state().hasPinSet; }));
  EXPECT_FALSE(security().state().isLockEnabled);
  EXPECT_FALSE(security().state().isAppLocked);
}

}  // namespace
