// End to end: the real start-up root view, router, holders and screens against
// the demo back end's routes, driven through the real fields and buttons.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/admin_pending_screen.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/auth/presentation/screens/status_screens.h"
#include "features/auth/presentation/screens/welcome_screen.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "support/dev_backend/demo_store.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the whole app against a private back end for each test, since a new fixture is built every
// time and changes such as a reset password do not reach the next test. start() builds a provider
// container and a root view on it, and close() takes both down again. The secure store and the
// back end stay with the fixture, so close() followed by start() acts as a restart with the stored
// session kept. Tests act through page(), signIn() and at(), which look at the router of the
// running root, so start() must come first.
class AuthFlowTest : public ::testing::Test {
 protected:
  AuthFlowTest() {
    seedDemoStore(demo);
    installCoreRoutes(backend, demo);
    installAuthRoutes(backend, demo);
    installBusinessRoutes(backend, demo);
    ApiConfig::setBaseUrl(backend.baseUrl());
    // The address goes both into the running configuration and into the environment. Both last for
    // the whole process, so each fixture sets them again for its own back end.
    qputenv("KAVORI_API_BASE_URL", backend.baseUrl().toUtf8());
    store = testscope::secureStore();
  }
  ~AuthFlowTest() override { close(); }

  // The splash at its own pace where a test looks at it (`splashPace`), else
  // quicker: the test only goes past it.
  void start(QSize size = {1440, 900}, bool splashPace = false) {
    // The same store object is bound on every start, which is how a session saved before close()
    // is found afterwards.
    std::vector<Override> bindings{secureStorageServiceProvider.overrideWithValue(store)};
    if (!splashPace) {
      // One millisecond a step and no hand-over time, so the splash is passed almost at once.
      bindings.push_back(splashPacingProvider.overrideWithValue(
          std::make_shared<SplashPacing>(SplashPacing{.step = std::chrono::milliseconds(1), .handOver = {}})));
    }
    container = std::make_unique<ProviderContainer>(std::move(bindings));
    firstView.resize(size);
    root = new TessaroApp(*container, &firstView);
    root->resize(size);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  }
  // The root goes first because it was built on a reference to the container, and events still
  // pending are handled while the container exists. The pointer is then cleared, so a second call,
  // as from the destructor after a test has closed the app itself, deletes nothing.
  void close() {
    delete root;
    root = nullptr;
    QApplication::processEvents();
    container.reset();
  }

  // Looks for a page of type T, first as the router's current page and then among its descendants,
  // as a screen may sit inside a wrapper. Gives null when neither matches. The pointer should be
  // fetched again after the route changes.
  template <class T>
  T* page() {
    QWidget* current = root->router().currentPage();
    if (auto* s = dynamic_cast<T*>(current)) return s;
    if (current) {
      for (QWidget* w : current->findChildren<QWidget*>()) {
        if (auto* s = dynamic_cast<T*>(w)) return s;
      }
    }
    return nullptr;
  }
  bool at(const char* location, int ms = 10000) {
    return testui::waitUntil([&] { return root->router().location() == QLatin1String(location); }, ms);
  }
  // Types into the real fields and presses the button but does not wait for the outcome. The
  // caller does that, by location when sign-in should succeed or by status when it should fail.
  void signIn(const QString& email, const QString& password) {
    ASSERT_TRUE(testui::waitUntil([&] { return page<LoginScreen>() != nullptr; }));
    auto* login = page<LoginScreen>();
    // The fields are emptied first because a second attempt can take place on the same page, where
    // the new text would otherwise be added to the old.
    login->identifierField()->lineEdit()->clear();
    login->passwordField()->lineEdit()->clear();
    login->identifierField()->lineEdit()->setFocus();
    QTest::keyClicks(login->identifierField()->lineEdit(), email);
    login->passwordField()->lineEdit()->setFocus();
    QTest::keyClicks(login->passwordField()->lineEdit(), password);
    QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  }

  // Declared before the back end, whose routes are given it, so it is destroyed after them.
  DemoStore demo;
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  QWidget firstView;
  TessaroApp* root = nullptr;
};

TEST_F(AuthFlowTest, SplashWelcomeSignInRestartAndSignOut) {
  start({1440, 900}, true);
  ASSERT_NE(page<SplashScreen>(), nullptr);
  ASSERT_TRUE(at("/welcome"));
  // Ends the entrance animation, so that the picture shows the settled page and the button is in
  // its final place.
  page<WelcomeScreen>()->entrance()->finish();
  testui::saveScreenshot(root, QStringLiteral("flow_welcome_wide"));
  QTest::mouseClick(page<WelcomeScreen>()->loginButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/login"));
  signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  ASSERT_TRUE(at("/"));
  EXPECT_EQ(container->read(authProvider).state().status, AuthStatus::authenticated);
  testui::saveScreenshot(root, QStringLiteral("flow_landing_wide"));
  close();

  // The stored session goes straight past sign-in.
  start();
  ASSERT_TRUE(at("/"));
  EXPECT_EQ(container->read(authProvider).state().status, AuthStatus::authenticated);
  // Still one login request after the restart, so the second session came from the store and not
  // from another sign-in.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/login"), 1);

  // logout() is a coroutine, so it is run to its end here. Otherwise the token could still be in
  // the store when it is read below.
  QCoro::waitFor(container->read(authProvider).logout());
  ASSERT_TRUE(at("/welcome"));
  EXPECT_FALSE(QCoro::waitFor(store->read(QStringLiteral("access_token"))).has_value());
}

TEST_F(AuthFlowTest, SeededAccountsLandOnTheScreenOfTheirState) {
  const struct {
    const char* email;
    const char* password;
    const char* landing;
  } table[] = {
      {"pending@kavori.app", "Demo@1234", "/review"},
      {"suspended@kavori.app", "Demo@1234", "/suspended"},
      {"staff@kavori.app", "Temp@1234", "/first-login-change-password"},
  };
  start({375, 812});
  ASSERT_TRUE(at("/welcome"));
  page<WelcomeScreen>()->entrance()->finish();
  testui::saveScreenshot(root, QStringLiteral("flow_welcome_narrow"));
  for (const auto& row : table) {
    root->router().go(QStringLiteral("/login"));
    signIn(QString::fromLatin1(row.email), QString::fromLatin1(row.password));
    ASSERT_TRUE(at(row.landing)) << row.email << " at " << root->router().location().toStdString();
    // Not every landing is a status screen, so the entrance is ended where there is one and the
    // step is passed over elsewhere.
    if (auto* status = page<AccountStatusScreen>()) status->entrance()->finish();
    // mid(1) drops the leading slash, so "/review" gives "flow_review_narrow".
    testui::saveScreenshot(root, QStringLiteral("flow_%1_narrow").arg(QString::fromLatin1(row.landing).mid(1)));
    QCoro::waitFor(container->read(authProvider).logout());
    // The rows share one running app, so the signed-out state has to be reached before the next
    // account is sent to the sign-in page.
    ASSERT_TRUE(
        testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::unauthenticated; }));
  }
  // The platform administrator reaches the registrations queue.
  root->router().go(QStringLiteral("/login"));
  signIn(QStringLiteral("admin@kavori.app"), QStringLiteral("Demo@1234"));
  ASSERT_TRUE(at("/"));
  root->router().go(QStringLiteral("/admin/pending"));
  ASSERT_TRUE(at("/admin/pending"));
  ASSERT_TRUE(testui::waitUntil([&] { return page<AdminPendingScreen>() != nullptr; }));
  testui::saveScreenshot(root, QStringLiteral("flow_admin_pending_narrow"));
}

TEST_F(AuthFlowTest, AForgottenPasswordIsResetWithTheCodeAndThenSignsIn) {
  start();
  ASSERT_TRUE(at("/welcome"));
  QTest::mouseClick(page<WelcomeScreen>()->loginButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/login"));
  QTest::mouseClick(page<LoginScreen>()->forgotButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/forgot-password"));
  // The steps change within the same page, so this one pointer serves until the return to sign-in.
  auto* reset = page<ForgotPasswordScreen>();
  ASSERT_NE(reset, nullptr);
  const auto typeInto = [](QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  };
  typeInto(reset->emailField()->lineEdit(), QStringLiteral("staff@kavori.app"));
  QTest::mouseClick(reset->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return reset->step() == 2; }));
  typeInto(reset->codeInput()->lineEdit(), QStringLiteral("123456"));
  // An outer blank is dropped here as at sign-in, so the password works there.
  typeInto(reset->newPasswordField()->lineEdit(), QStringLiteral(" Fresh@2024 "));
  typeInto(reset->confirmField()->lineEdit(), QStringLiteral(" Fresh@2024 "));
  QTest::mouseClick(reset->resetButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return reset->step() == 3; }));
  testui::saveScreenshot(root, QStringLiteral("flow_reset_done_wide"));
  QTest::mouseClick(reset->loginButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/login"));

  // The old password must now be refused. The error status is waited for before the next attempt,
  // so the two answers cannot be confused.
  signIn(QStringLiteral("staff@kavori.app"), QStringLiteral("Temp@1234"));
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(authProvider).state().status == AuthStatus::error; }));
  // This is typed with a leading blank alone, while the reset had one on each side. Both come down
  // to "Fresh@2024", so they match. The account still has to change its password at first login,
  // as it did before the reset.
  signIn(QStringLiteral("staff@kavori.app"), QStringLiteral(" Fresh@2024"));
  ASSERT_TRUE(at("/first-login-change-password"));
}

}  // namespace
