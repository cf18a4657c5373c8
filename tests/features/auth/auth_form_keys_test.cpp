// The sign-in and first-login forms by keyboard: Return in the last field and on
// a focused button submits, and once submitted the messages follow the typing.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/first_login_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"

#include "auth_screen_fixture.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "support/test_scope.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using authtest::sessionReply;
using authtest::userJson;

class AuthFormKeysTest : public authtest::AuthScreensTest {};

TEST_F(AuthFormKeysTest, SignInByKeyboardAloneReturnInThePasswordOrOnTheButton) {
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    return ScriptedResponse::message(401, QStringLiteral("Invalid credentials"));
  });
  open(QStringLiteral("/login"));
  auto* login = page<LoginScreen>();
  ASSERT_NE(login, nullptr);

  // Return in the empty password: both messages, the keys go to the first field, nothing is sent.
  login->passwordField()->lineEdit()->setFocus();
  QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(login->identifierField()->errorText(), QStringLiteral("Email or mobile number is required"));
  EXPECT_EQ(login->passwordField()->errorText(), QStringLiteral("Password is required"));
  EXPECT_TRUE(login->identifierField()->lineEdit()->hasFocus());

  // Typed: each message goes with the key that mends its field.
  QTest::keyClicks(login->identifierField()->lineEdit(), QStringLiteral("owner@shop.lk"));
  EXPECT_FALSE(login->identifierField()->errorText().has_value());
  QTest::keyClick(login->identifierField()->lineEdit(), Qt::Key_Tab);
  ASSERT_TRUE(login->passwordField()->lineEdit()->hasFocus());
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Secr"));
  EXPECT_EQ(login->passwordField()->errorText(), QStringLiteral("Password must be at least 6 characters"));
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("et@123"));
  EXPECT_FALSE(login->passwordField()->errorText().has_value());
  QTest::qWait(50);
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/login"), 0) << "typing sends nothing";

  // Return in the password signs in.
  QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/auth/login") == 1; }));
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::error; }));

  // Return on the focused "Log In" presses it.
  login->signInButton()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(login->signInButton()->hasFocus());
  QTest::keyClick(login->signInButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/auth/login") == 2; }));
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/login")[1].json()["email"].toString(), "owner@shop.lk");
}

TEST_F(AuthFormKeysTest, FirstLoginMessagesFollowTheTypingAndTheFieldsStayPut) {
  testscope::storeSession(*store);
  QCoro::waitFor(store->saveUser(
      QString::fromUtf8(QJsonDocument(userJson(QStringLiteral("active"), true)).toJson(QJsonDocument::Compact))));
  backend.on("GET", "/api/v1/auth/me", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson(QStringLiteral("active"), true)}});
  });
  backend.on("POST", "/api/v1/auth/first-login-change-password",
             [](const RecordedRequest&) { return sessionReply(userJson()); });
  open(QStringLiteral("/first-login-change-password"));
  auto* screen = page<FirstLoginPasswordScreen>();
  ASSERT_NE(screen, nullptr);
  press(screen->activateButton());
  EXPECT_EQ(screen->newPassword()->errorText(), QStringLiteral("Please enter a password"));
  EXPECT_EQ(screen->confirmPassword()->errorText(), QStringLiteral("Please repeat your password"));
  const auto top = [screen](QWidget* w) {
    QApplication::processEvents();
    return w->mapTo(screen, QPoint()).y();
  };

  // Eight strong characters: the message under the field goes as they are typed.
  QTest::keyClicks(screen->newPassword()->lineEdit(), QStringLiteral("Strong@1"));
  EXPECT_FALSE(screen->newPassword()->errorText().has_value());
  const int confirmTop = top(screen->confirmPassword());
  // Cleared: the message is back at once; neither it nor the strength list
  // hiding moves the confirmation, nor does typing again.
  screen->newPassword()->lineEdit()->selectAll();
  QTest::keyClick(screen->newPassword()->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(screen->newPassword()->errorText(), QStringLiteral("Please enter a password"));
  EXPECT_EQ(top(screen->confirmPassword()), confirmTop);
  QTest::keyClicks(screen->newPassword()->lineEdit(), QStringLiteral("Strong@1"));
  EXPECT_EQ(top(screen->confirmPassword()), confirmTop);

  // The confirmation follows: a different text says so, the same one mends it.
  const int buttonTop = top(screen->activateButton());
  QTest::keyClicks(screen->confirmPassword()->lineEdit(), QStringLiteral("Strong@"));
  EXPECT_EQ(screen->confirmPassword()->errorText(), QStringLiteral("Passwords do not match"));
  QTest::keyClicks(screen->confirmPassword()->lineEdit(), QStringLiteral("1"));
  EXPECT_FALSE(screen->confirmPassword()->errorText().has_value());
  EXPECT_EQ(top(screen->activateButton()), buttonTop);
  QTest::qWait(240);  // the checklist circles' 200 ms change, for the picture
  shot(QStringLiteral("first_login_mended_wide"));

  // Return in the confirmation activates.
  QTest::keyClick(screen->confirmPassword()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(
      testui::waitUntil([&] { return backend.count("POST", "/api/v1/auth/first-login-change-password") == 1; }));
}

}  // namespace
