// The lock screen's real widgets, clicked offscreen, over the real app-lock
// holder and session holder (a real secure store, the test back end).

#include "features/auth/presentation/screens/app_lock_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/settings/presentation/providers/security_provider.h"

#include "core/config/api_config.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "support/fake_plugins.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// The constructor fills the store and nothing more; open() then reads it through a new
// SecurityNotifier. A test that needs other stored settings or another clock therefore changes
// them before open() or reopen(), not after.
class AppLockScreenTest : public ::testing::Test {
 protected:
  AppLockScreenTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"success", true}});
    store = testscope::secureStore();
    testscope::storeSession(*store);
    // This is the right PIN in these tests, so digits given to typeWrong() must not add up to it.
    testscope::storeAppLock(*store, QStringLiteral("4821"));
  }
  ~AppLockScreenTest() override {
    // Runs before the members are destroyed, so the lock screen, a child of host, goes while the
    // container it was built with still lives.
    delete host;
    QApplication::processEvents();
  }

  // The holders, then a page with the lock screen over it.
  void open(bool dark = false) {
    // The holder asks this function for the time, so a test moves the clock by assigning `now`. It
    // captures the fixture, which outlives the holder.
    security = std::make_shared<SecurityNotifier>(store, &verifier, [this] { return now; });
    // Awaited before the screen is built, so the screen starts from the stored PIN and settings
    // instead of an empty state.
    awaitTask(security->load());
    // Both overrides matter: the screen then works on the same store and the same SecurityNotifier
    // that the tests inspect through `store` and `security`.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageServiceProvider.overrideWithValue(store),
        securityProvider.overrideWithValue(security),
    });
    awaitTask(container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
    host = new QWidget();
    host->resize(900, 820);
    AppTheme::apply(host, dark ? AppTheme::darkTheme(host) : AppTheme::lightTheme(host));
    auto* layout = new QVBoxLayout(host);
    for (const char* line : {"Dashboard", "Revenue Rs. 124,500.00", "Invoices due: 4"}) {
      layout->addWidget(new QLabel(QString::fromUtf8(line), host));
    }
    screen = new AppLockScreen(*container, host);
    // The screen is not in the layout, so it gets its size by hand and covers the labels; raise()
    // below puts it on top of them.
    screen->setGeometry(host->rect());
    host->show();
    screen->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
  }

  void reopen() {
    // Goes first because the screen refers to the container, which open() replaces. The store, the
    // fake verifier and `now` stay, so this acts as an app restart: only what was saved comes
    // back.
    delete host;
    host = nullptr;
    open();
  }

  void type(const QString& digits) {
    // Clicks the real buttons one by one. A disabled button ignores its click, which the waiting
    // test relies on.
    for (QChar d : digits) QTest::mouseClick(screen->keyButton(d.digitValue()), Qt::LeftButton);
  }
  // Four digits, then waits for the check to be answered.
  bool typeWrong(const QString& digits) {
    // Read before typing, because the fourth digit starts the check and its answer must count as
    // new. The result is false when no shake follows in time.
    const int before = screen->shakeCount();
    type(digits);
    return testui::waitUntil([&] { return screen->shakeCount() == before + 1; });
  }

  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  FakeUserVerification verifier;
  QDateTime now = QDateTime::currentDateTimeUtc();
  // Declared after `verifier` and `now`, which it uses, so it is destroyed before them.
  std::shared_ptr<SecurityNotifier> security;
  std::unique_ptr<ProviderContainer> container;
  QWidget* host = nullptr;
  // Belongs to host and is valid only as long as host is; open() sets both again.
  AppLockScreen* screen = nullptr;
};

// There is no confirm key: three digits merely fill the entry, and the fourth starts the check,
// whose answer arrives later and is waited for.
TEST_F(AppLockScreenTest, FourRightDigitsUnlockAtOnce) {
  open();
  ASSERT_TRUE(security->state().isAppLocked);
  type(QStringLiteral("482"));
  EXPECT_EQ(screen->enteredPin(), QStringLiteral("482"));
  EXPECT_TRUE(security->state().isAppLocked);
  type(QStringLiteral("1"));
  EXPECT_TRUE(testui::waitUntil([&] { return !security->state().isAppLocked; }));
  EXPECT_FALSE(screen->isWrongPin());
}

TEST_F(AppLockScreenTest, AWrongPinShowsTheRedLookUntilTheNextDigit) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    // On the first pass host is null and the delete does nothing; on the second it removes the
    // light screen before open() replaces its container.
    delete host;
    host = nullptr;
    open(dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    EXPECT_EQ(screen->promptLabel()->text(), QStringLiteral("Enter PIN Code"));
    EXPECT_EQ(screen->hintLabel()->text(), QStringLiteral("Enter your 4-digit security code"));
    type(QStringLiteral("48"));
    QTest::qWait(250);  // the dots' 200 ms change
    testui::saveScreenshot(host, QStringLiteral("app_lock_screen_%1").arg(theme));

    // Adds the two missing digits to the "48" already entered, so the PIN checked is 4899.
    ASSERT_TRUE(typeWrong(QStringLiteral("99")));
    EXPECT_TRUE(screen->isWrongPin());
    EXPECT_TRUE(screen->enteredPin().isEmpty());
    EXPECT_EQ(screen->promptLabel()->text(), QStringLiteral("Invalid PIN, please try again"));
    EXPECT_EQ(screen->hintLabel()->text(), QStringLiteral("Please try entering your PIN again"));
    QTest::qWait(450);  // the shake
    testui::saveScreenshot(host, QStringLiteral("app_lock_screen_wrong_%1").arg(theme));

    QTest::mouseClick(screen->backspaceButton(), Qt::LeftButton);  // nothing to remove: stays red
    EXPECT_TRUE(screen->isWrongPin());
    // The entry was emptied by the failed check, so this digit both ends the red look and becomes
    // the first of the next try.
    type(QStringLiteral("4"));
    EXPECT_FALSE(screen->isWrongPin());
    EXPECT_EQ(screen->enteredPin(), QStringLiteral("4"));
    EXPECT_EQ(screen->promptLabel()->text(), QStringLiteral("Enter PIN Code"));
  }
}

TEST_F(AppLockScreenTest, FiveWrongPinsMakeTheNextTryWait) {
  open();
  // The first four wrong PINs cost no wait; the fifth, after the loop, starts one of 30 seconds.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(typeWrong(QStringLiteral("1111")));
    EXPECT_EQ(screen->waitSeconds(), 0);
  }
  ASSERT_TRUE(typeWrong(QStringLiteral("1111")));
  ASSERT_TRUE(testui::waitUntil([&] { return screen->waitSeconds() == 30; }));
  EXPECT_EQ(screen->hintLabel()->text(), QStringLiteral("Too many wrong PINs. Try again in 30s"));
  EXPECT_FALSE(screen->keyButton(4)->isEnabled());
  type(QStringLiteral("4821"));  // ignored while waiting, the right PIN too
  // Gives a wrongly accepted PIN time to unlock, since the check would answer later than the
  // clicks.
  QTest::qWait(100);
  EXPECT_TRUE(security->state().isAppLocked);
  EXPECT_TRUE(screen->enteredPin().isEmpty());
  // `now` stands still here, so this step from 30 to 29 comes from the screen's own ticking in
  // real time.
  EXPECT_TRUE(testui::waitUntil([&] { return screen->waitSeconds() == 29; }, 2500));
  EXPECT_EQ(screen->hintLabel()->text(), QStringLiteral("Too many wrong PINs. Try again in 29s"));
  testui::saveScreenshot(host, QStringLiteral("app_lock_screen_waiting_light"));

  // "Forgot PIN?" stays open to the user while waiting.
  ASSERT_TRUE(screen->logoutButton()->isEnabled());
  QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
  EXPECT_NE(screen->logoutDialog(), nullptr);

  // A restart does not end the wait.
  now = now.addSecs(10);
  reopen();
  // The rest is worked out from the saved wait and the injected clock: 30 - 10 = 20. The real
  // seconds spent above do not count.
  EXPECT_TRUE(testui::waitUntil([&] { return screen->waitSeconds() == 20; }));

  // Once it is over, the right PIN unlocks and the count starts over.
  now = now.addSecs(20);
  reopen();
  // Lets a leftover wait show itself before the 0 is checked. The clock has now moved 10 + 20 = 30
  // seconds, exactly the whole wait.
  QTest::qWait(50);
  EXPECT_EQ(screen->waitSeconds(), 0);
  type(QStringLiteral("4821"));
  ASSERT_TRUE(testui::waitUntil([&] { return !security->state().isAppLocked; }));
  // The call itself records a wrong PIN on each poll. An answer of 0 is what a fresh count gives,
  // as after the first four tries above.
  EXPECT_TRUE(testui::waitUntil([&] { return awaitTask(security->recordWrongPin()) == 0; }));
}

TEST_F(AppLockScreenTest, ForgotPinCancelsOrSignsOut) {
  open();
  // The first read creates the auth holder, which then restores the stored session; signing out is
  // only meaningful once that has finished.
  container->read(authProvider);
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::authenticated; }));
  type(QStringLiteral("48"));
  QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
  QWidget* dialog = screen->logoutDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("forgotPinTitle"))->text(), QStringLiteral("Forgot PIN?"));
  testui::saveScreenshot(host, QStringLiteral("app_lock_screen_forgot_pin_light"));
  QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("forgotPinCancel")), Qt::LeftButton);
  // The dialog goes after the click, not during it, so its absence is waited for. The two digits
  // typed before it opened must survive.
  EXPECT_TRUE(testui::waitUntil([&] { return screen->logoutDialog() == nullptr; }));
  EXPECT_EQ(screen->enteredPin(), QStringLiteral("48"));

  QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
  // The dialog is asked for again because the earlier pointer belongs to the one that was
  // cancelled.
  QTest::mouseClick(screen->logoutDialog()->findChild<QPushButton*>(QStringLiteral("forgotPinLogout")), Qt::LeftButton);
  EXPECT_TRUE(
      testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::unauthenticated; }));
  // Signing out also removes the PIN, so the next session is not locked behind a forgotten one.
  EXPECT_FALSE(awaitTask(store->getAppLockPin()).has_value());
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/logout").size(), 1u);
}

TEST_F(AppLockScreenTest, TheBiometricsKeyFollowsTheSettingAndTheDevice) {
  // Saved before open(), because the holder reads the setting while loading.
  awaitTask(store->saveAppLockBiometricsEnabled(false));
  open();
  EXPECT_FALSE(screen->biometricsButton()->isEnabled());
  // An automatic attempt would come only after the screen is shown, so an empty request list means
  // something only after a pause.
  QTest::qWait(50);
  EXPECT_TRUE(verifier.requests.empty());

  verifier.canCheck = verifier.supported = {true, false, {}};  // a device without biometrics
  awaitTask(store->saveAppLockBiometricsEnabled(true));
  reopen();
  EXPECT_FALSE(screen->biometricsButton()->isEnabled());
  QTest::qWait(50);
  EXPECT_TRUE(verifier.requests.empty());

  // Offered: one automatic attempt after the first frame, which unlocks.
  verifier.canCheck = {true, true, {}};
  // Only canCheck has changed to yes while supported still says no, so one yes of the two is
  // enough to offer the key.
  reopen();
  EXPECT_TRUE(screen->biometricsButton()->isEnabled());
  EXPECT_TRUE(testui::waitUntil([&] { return !security->state().isAppLocked; }));
  // The list was empty until now, so this counts the automatic attempt alone and shows that it is
  // not repeated.
  EXPECT_EQ(verifier.requests.size(), 1u);
}

}  // namespace
