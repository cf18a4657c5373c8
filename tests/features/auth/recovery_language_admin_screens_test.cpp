// The password reset, language choice and pending-registrations pages on the real
// router, typed into and clicked offscreen, against the test back end.

#include "features/auth/presentation/screens/admin_pending_screen.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/otp_screen.h"
#include "features/auth/presentation/screens/select_language_screen.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"

#include "auth_screen_fixture.h"
#include "core/services/localization_notifier.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_app_bar.h"

#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

using authtest::kNarrow;
using authtest::kWide;

// Takes the toast off, so the next one is the answer to what follows.
void clearToast() {
  // The fixture's toast() reads whatever message is showing, so an old one left on screen would
  // satisfy the next wait before the new answer arrives.
  AppToast::dismiss();
  ASSERT_TRUE(testui::waitUntil([] { return AppToast::current() == nullptr; }));
}

// Drives the reset page through real key presses and clicks. codeSentReplies() has to run before
// reachCodeStep(), because step 2 is reached only once the scripted back end has accepted the
// address.
class RecoveryScreensTest : public authtest::AuthScreensTest {
 protected:
  // The reset page reached the way a user reaches it: the sign-in page's link.
  ForgotPasswordScreen* openResetFromSignIn(QSize size) {
    // Starting from the sign-in page also leaves it behind the reset page, which the narrow test
    // uses when it goes back. A null result means a page never appeared; callers check it with
    // ASSERT_NE, as an ASSERT cannot be used in a function that returns a value.
    open(QStringLiteral("/login"), size);
    if (!page<LoginScreen>()) return nullptr;
    press(page<LoginScreen>()->forgotButton());
    if (!testui::waitUntil([&] { return page<ForgotPasswordScreen>() != nullptr; })) return nullptr;
    return page<ForgotPasswordScreen>();
  }
  // Types after whatever the field already holds, so a code can be entered in parts.
  void typeCode(OtpCodeInput* input, const QString& digits) {
    input->lineEdit()->setFocus();
    QTest::keyClicks(input->lineEdit(), digits);
  }
  // Step 1 done with the given address: the code has been sent.
  void reachCodeStep(ForgotPasswordScreen* screen, const QString& email) {
    // The address goes in untouched, spaces included, so a caller can test the trimming. A failed
    // ASSERT leaves this helper only, and the calling test carries on with its next line.
    type(screen->emailField(), email);
    press(screen->sendButton());
    ASSERT_TRUE(testui::waitUntil([&] { return screen->step() == 2; }));
  }
  void codeSentReplies() {
    backend.on("POST", "/api/v1/auth/forgot-password",
               [](const RecordedRequest&) { return ScriptedResponse::message(200, QStringLiteral("Code sent")); });
  }
};

TEST_F(RecoveryScreensTest, ResetChecksOnlyOnPressSendsTrimmedValuesAndEndsOnSignIn) {
  codeSentReplies();
  // The handler captures this counter by reference. The post-increment makes the first reset see 0
  // and get the 400, and later ones get the 200.
  std::atomic<int> resets{0};
  backend.on("POST", "/api/v1/auth/reset-password", [&](const RecordedRequest&) {
    if (resets++ == 0) return ScriptedResponse::message(400, QStringLiteral("Invalid or expired code"));
    return ScriptedResponse::message(200, QStringLiteral("Password has been reset"));
  });
  auto* screen = openResetFromSignIn(kWide);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->frame()->isWideLayout());
  EXPECT_FALSE(screen->appBarTitle()->isVisible());
  shot(QStringLiteral("forgot_wide_step1"));

  // Step 1: nothing is checked or sent before the button.
  EXPECT_FALSE(screen->emailField()->errorText().has_value());
  press(screen->sendButton());
  EXPECT_EQ(screen->emailField()->errorText(), QStringLiteral("Please enter your email address"));
  // Three near misses, each sent through the button: a one-letter ending, a five-letter ending and
  // a plus sign before the at sign. The form refuses all three with the same text.
  for (const char* bad : {"owner@shop.l", "owner@shop.lanka", "a+b@shop.lk"}) {
    type(screen->emailField(), QString::fromLatin1(bad));
    press(screen->sendButton());
    EXPECT_EQ(screen->emailField()->errorText(), QStringLiteral("Please enter a valid email address")) << bad;
  }
  shot(QStringLiteral("forgot_wide_step1_error"));
  // Gives a request sent by mistake time to reach the back end; without the pause the count of 0
  // could be read too early to mean anything.
  QTest::qWait(50);
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/forgot-password"), 0);

  reachCodeStep(screen, QStringLiteral("  owner@shop.lk "));
  ASSERT_EQ(backend.count("POST", "/api/v1/auth/forgot-password"), 1);
  // The field still holds the surrounding spaces, as a later check shows, so the trimming happens
  // on the way out and does not rewrite what the user typed.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/forgot-password")[0].json()["email"].toString(), "owner@shop.lk");
  EXPECT_EQ(toast(), QStringLiteral("Password reset OTP sent to your email successfully"));
  EXPECT_EQ(screen->codeSentence()->text(), ForgotPasswordScreen::codeSentText(QStringLiteral("  owner@shop.lk ")));
  EXPECT_EQ(screen->resendLine()->countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));
  shot(QStringLiteral("forgot_wide_step2"));

  // Field errors come first; a short code then only warns.
  clearToast();
  // Five digits are left in place on purpose: the code stays incomplete through the password
  // checks below, which shows that field errors are reported ahead of it.
  typeCode(screen->codeInput(), QStringLiteral("12345"));
  press(screen->resetButton());
  EXPECT_EQ(screen->newPasswordField()->errorText(), QStringLiteral("Please enter a new password"));
  EXPECT_EQ(screen->confirmField()->errorText(), QStringLiteral("Please confirm your new password"));
  // No toast although the code is one digit short, because the field errors stopped the press
  // first.
  EXPECT_TRUE(toast().isEmpty());
  // Both fields agree, so the error can come only from the strength rules: weakpass1 has no
  // capital and no symbol.
  type(screen->newPasswordField(), QStringLiteral("weakpass1"));
  type(screen->confirmField(), QStringLiteral("weakpass1"));
  press(screen->resetButton());
  EXPECT_EQ(screen->newPasswordField()->errorText(), QStringLiteral("Please meet all password strength criteria"));
  type(screen->newPasswordField(), QStringLiteral(" Strong@123 "));
  // The two values differ by one trailing space and would be equal once trimmed. The mismatch
  // error shows that the comparison is made on the text as typed.
  type(screen->confirmField(), QStringLiteral(" Strong@123"));
  press(screen->resetButton());
  EXPECT_EQ(screen->confirmField()->errorText(), QStringLiteral("Passwords do not match"));
  type(screen->confirmField(), QStringLiteral(" Strong@123 "));
  press(screen->resetButton());
  // With both fields now accepted, the same press gets as far as the code check and warns about
  // the missing digit.
  EXPECT_EQ(toast(), QStringLiteral("Please enter the 6-digit OTP code"));
  // The sixth digit completes the code but sends nothing by itself.
  QTest::keyClick(screen->codeInput()->lineEdit(), Qt::Key_6);
  QTest::qWait(50);
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/reset-password"), 0);

  // Back to step 1 keeps everything; sending again returns with the count at 60.
  press(screen->backButton());
  ASSERT_EQ(screen->step(), 1);
  EXPECT_EQ(screen->emailField()->text(), QStringLiteral("  owner@shop.lk "));
  // Going through step 1 again sends a second request, this time from an address typed without
  // spaces, and the digits and passwords of step 2 survive the round trip.
  reachCodeStep(screen, QStringLiteral("owner@shop.lk"));
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/forgot-password"), 2);
  EXPECT_EQ(screen->codeInput()->code(), QStringLiteral("123456"));
  EXPECT_EQ(screen->newPasswordField()->text(), QStringLiteral(" Strong@123 "));

  // A refused code keeps the user on step 2 with everything typed.
  clearToast();
  press(screen->resetButton());
  // Both conditions are needed: the toast was cleared before the press, so a message means the
  // answer has come, and not being busy means the button can be pressed again.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen->isBusy() && !toast().isEmpty(); }));
  EXPECT_EQ(toast(), QStringLiteral("Invalid or expired code"));
  EXPECT_EQ(screen->step(), 2);
  EXPECT_EQ(screen->newPasswordField()->text(), QStringLiteral(" Strong@123 "));
  EXPECT_TRUE(screen->resetButton()->isEnabled());

  // The same code and passwords go out again without retyping. This is the second call to the
  // handler, which now answers 200 and lets the page move to step 3.
  press(screen->resetButton());
  ASSERT_TRUE(testui::waitUntil([&] { return screen->step() == 3; }));
  const auto sent = backend.requestsTo("POST", "/api/v1/auth/reset-password");
  // Must be fatal, since the lines below read sent[1], the accepted request; sent[0] is the
  // refused one.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].json()["email"].toString(), "owner@shop.lk");
  EXPECT_EQ(sent[1].json()["code"].toString(), "123456");
  // Cleaned as sign-in cleans it, so the new password signs in.
  EXPECT_EQ(sent[1].json()["password"].toString(), "Strong@123");
  EXPECT_FALSE(screen->backButton()->isVisible());
  shot(QStringLiteral("forgot_wide_done"));
  press(screen->loginButton());
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/login"); }));
  // Nothing is left beneath the sign-in page, so the user cannot go back to the finished reset.
  EXPECT_FALSE(router().canPop());
}

TEST_F(RecoveryScreensTest, ResetOnNarrowWindowsResendsAfterTheCountAndClosesBackToSignIn) {
  codeSentReplies();
  auto* screen = openResetFromSignIn(kNarrow);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->frame()->isWideLayout());
  EXPECT_TRUE(screen->appBarTitle()->isVisible());
  EXPECT_EQ(screen->appBarTitle()->text(), QStringLiteral("Reset Password"));
  shot(QStringLiteral("forgot_narrow_step1"));
  reachCodeStep(screen, QStringLiteral("owner@shop.lk"));
  shot(QStringLiteral("forgot_narrow_step2"));

  // The countdown is driven by hand to avoid a minute's wait: timeout is invoked by name 60 times,
  // one tick per second, taking the count from 60 to 0 and bringing up the link. This relies on
  // the resend line having its timer as a child object.
  auto* timer = screen->resendLine()->findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  for (int i = 0; i < 60; ++i) QMetaObject::invokeMethod(timer, "timeout");
  ASSERT_TRUE(screen->resendLine()->link()->isVisible());
  EXPECT_EQ(screen->resendLine()->link()->text(), QStringLiteral("Resend Reset Code"));
  clearToast();
  press(screen->resendLine()->link());
  ASSERT_TRUE(testui::waitUntil([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(toast(), QStringLiteral("Reset OTP resent to your email successfully"));
  // One request from step 1 and one from the link. The link uses the same endpoint and starts the
  // count at 60 again.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/forgot-password"), 2);
  EXPECT_EQ(screen->resendLine()->countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));

  // The back button depends on the step: from step 2 it returns to step 1 within the page, and
  // from step 1 it leaves for the sign-in page.
  press(screen->backButton());
  ASSERT_EQ(screen->step(), 1);
  press(screen->backButton());
  ASSERT_TRUE(testui::waitUntil([&] { return page<LoginScreen>() != nullptr; }));
  EXPECT_EQ(router().location(), QStringLiteral("/login"));
}

TEST_F(RecoveryScreensTest, BadRepliesLeaveTheResetUsableWithAReadableMessage) {
  codeSentReplies();
  // Set by the loop below and captured by reference. Mode 0 gives a JSON 500 and mode 1 the HTML
  // 502; in the third attempt the server is stopped, so the handler is not reached.
  std::atomic<int> mode{0};
  backend.on("POST", "/api/v1/auth/reset-password", [&](const RecordedRequest&) {
    if (mode == 0) return ScriptedResponse::message(500, QStringLiteral("Internal server error"));
    // A proxy's page in place of the back end's answer.
    ScriptedResponse r;
    r.status = 502;
    r.contentType = "text/html";
    r.body = "<html>gateway</html>";
    return r;
  });
  auto* screen = openResetFromSignIn(kWide);
  ASSERT_NE(screen, nullptr);
  reachCodeStep(screen, QStringLiteral("owner@shop.lk"));
  typeCode(screen->codeInput(), QStringLiteral("123456"));
  type(screen->newPasswordField(), QStringLiteral("Strong@123"));
  type(screen->confirmField(), QStringLiteral("Strong@123"));
  for (int attempt = 0; attempt < 3; ++attempt) {
    mode = attempt;
    // The server stays down for the rest of the test, and the step 1 check after the loop depends
    // on that.
    if (attempt == 2) backend.stop();  // the connection is refused
    clearToast();
    press(screen->resetButton());
    // The longer limit leaves room for a refused connection to be reported, which may take more
    // time than a scripted reply.
    ASSERT_TRUE(testui::waitUntil([&] { return !screen->isBusy() && !toast().isEmpty(); }, 15000)) << attempt;
    const QString message = toast();
    // Guards against raw error text reaching the user. The exact wording is left open, because the
    // three failures need not read alike.
    EXPECT_FALSE(message.contains(QLatin1String("Exception"))) << message.toStdString();
    EXPECT_FALSE(message.trimmed().isEmpty());
    EXPECT_EQ(screen->step(), 2);
    EXPECT_EQ(screen->newPasswordField()->text(), QStringLiteral("Strong@123"));
    EXPECT_EQ(screen->codeInput()->code(), QStringLiteral("123456"));
    EXPECT_TRUE(screen->resetButton()->isEnabled());
    // The button must recover from its loading state after each failure, or the next turn of the
    // loop could not press it.
    EXPECT_FALSE(screen->resetButton()->isLoading());
    if (attempt == 0) shot(QStringLiteral("forgot_wide_server_error"));
  }
  // The first step fails the same way when nothing answers.
  press(screen->backButton());
  clearToast();
  press(screen->sendButton());
  ASSERT_TRUE(testui::waitUntil([&] { return !screen->isBusy() && !toast().isEmpty(); }, 15000));
  EXPECT_FALSE(toast().contains(QLatin1String("Exception")));
  EXPECT_EQ(screen->step(), 1);
  EXPECT_TRUE(screen->sendButton()->isEnabled());
}

// Follows one choice through two states: the code selected on the page, which changes with a
// click, and the current language in localizationProvider, which changes on Continue.
TEST_F(RecoveryScreensTest, LanguageCardsSelectAndContinueAppliesTheChoice) {
  open(QStringLiteral("/select-language"));
  auto* screen = page<SelectLanguageScreen>();
  ASSERT_NE(screen, nullptr);
  // Only English is offered until the server's list arrives.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->cards().size() == 1; }));
  EXPECT_EQ(screen->cards()[0]->name(), QStringLiteral("English"));
  EXPECT_EQ(screen->cards()[0]->nativeName(), QStringLiteral("English (US)"));
  EXPECT_EQ(SelectLanguageScreen::badgeOf(QStringLiteral("en")), QStringLiteral("EN"));
  EXPECT_TRUE(screen->cards()[0]->isSelected());

  backend.onJson("GET", "/api/v1/localizations", 200,
                 QJsonObject{{"data", QJsonArray{QJsonObject{{"languageCode", "en"}, {"languageName", "English"}},
                                                 QJsonObject{{"languageCode", "si"}, {"languageName", "Sinhala"}},
                                                 QJsonObject{{"languageCode", "ta"}, {"languageName", "Tamil"}}}}});
  // Runs the fetch to its end here, after the single-card state has been checked. The page
  // rebuilds its cards from the new state, hence the wait on the card count that follows.
  QCoro::waitFor(container->read(localizationProvider).fetchLatestTranslations());
  ASSERT_TRUE(testui::waitUntil([&] { return screen->cards().size() == 3; }));
  EXPECT_TRUE(screen->cards()[0]->isSelected());
  LanguageCard* tamil = screen->cards()[2];
  EXPECT_EQ(tamil->name(), QStringLiteral("Tamil"));
  // For a language from the server's list both names are its languageName, whereas the English
  // card above shows a separate native name.
  EXPECT_EQ(tamil->nativeName(), QStringLiteral("Tamil"));
  EXPECT_EQ(SelectLanguageScreen::badgeOf(QStringLiteral("ta")), QStringLiteral("TA"));

  // A card only selects; the language changes on Continue.
  QTest::mouseClick(screen->cards()[1], Qt::LeftButton);
  EXPECT_EQ(screen->selectedCode(), QStringLiteral("si"));
  EXPECT_TRUE(screen->cards()[1]->isSelected());
  EXPECT_FALSE(screen->cards()[0]->isSelected());
  // The button already speaks the selected language while the provider still reports en, so the
  // label follows the selection and not the applied language.
  EXPECT_EQ(screen->continueButton()->options().label, QStringLiteral("ඉදිරියට"));
  EXPECT_EQ(container->read(localizationProvider).state().currentLanguageCode, QStringLiteral("en"));
  // Ends the entrance animation so the picture shows the settled page and not a half-faded one.
  screen->entrance()->finish();
  shot(QStringLiteral("language_wide"));
  press(screen->continueButton());
  ASSERT_TRUE(testui::waitUntil(
      [&] { return container->read(localizationProvider).state().currentLanguageCode == QStringLiteral("si"); }));
  EXPECT_TRUE(container->read(localizationProvider).state().isLanguageSelected);
  EXPECT_EQ(router().location(), QStringLiteral("/select-language"));  // never navigates by itself

  // Opened again with Sinhala in use: that card is the selected one.
  router().go(QStringLiteral("/welcome"));
  // The old page must be gone before the route is opened again; otherwise the search below could
  // find it and pass on its leftover selection.
  ASSERT_TRUE(testui::waitUntil([&] { return page<SelectLanguageScreen>() == nullptr; }));
  window->resize(kNarrow);
  router().go(QStringLiteral("/select-language"));
  ASSERT_TRUE(testui::waitUntil([&] {
    // Looked up afresh on each poll, since the new page may not exist yet or may still lack its
    // cards.
    auto* again = page<SelectLanguageScreen>();
    return again && again->cards().size() == 3 && again->cards()[1]->isSelected();
  }));
  // The earlier pointer belongs to the page that was removed, so it has to be replaced before
  // further use.
  screen = page<SelectLanguageScreen>();
  EXPECT_EQ(screen->continueButton()->options().label, QStringLiteral("ඉදිරියට"));
  QTest::mouseClick(screen->cards()[0], Qt::LeftButton);
  EXPECT_EQ(screen->continueButton()->options().label, QStringLiteral("Continue"));
  screen->entrance()->finish();
  shot(QStringLiteral("language_narrow"));
}

TEST(EntranceTimelineRun, PartsAppearInTurnAndFinishHandsBackThePlainWidgets) {
  // Owns the plain widgets made below and is declared ahead of both timelines, so it is destroyed
  // after them.
  QWidget page;
  auto* first = new QWidget(&page);
  auto* second = new QWidget(&page);
  EntranceTimeline timeline(&page);
  // The numbers are start and length in milliseconds. The second part starts at 400 and runs 100,
  // so the total is 500, the end of the latest part and not the sum of the lengths.
  timeline.add(first, 0, 100);
  timeline.add(second, 400, 100, QPointF(40, 0));
  EXPECT_EQ(timeline.totalMs(), 500);
  // The effect is in place as soon as the part is added, before start().
  EXPECT_NE(first->graphicsEffect(), nullptr);
  timeline.start();
  EXPECT_TRUE(timeline.isRunning());
  // Called straight after start(), so the effects are removed at once and not when the 500 ms are
  // up.
  timeline.finish();
  EXPECT_FALSE(timeline.isRunning());
  EXPECT_EQ(first->graphicsEffect(), nullptr);
  EXPECT_EQ(second->graphicsEffect(), nullptr);
  // Run to its end on its own, too.
  auto* third = new QWidget(&page);
  EntranceTimeline quick(&page);
  quick.add(third, 0, 30);
  quick.start();
  EXPECT_TRUE(testui::waitUntil([&] { return third->graphicsEffect() == nullptr; }));
}

// Opens the pending queue under a chosen role. signInAs() comes before open(), so the router finds
// the stored session when it decides whether to show the page.
class AdminQueueTest : public authtest::AuthScreensTest {
 protected:
  void signInAs(const QString& role) {
    QJsonObject user = testscope::ownerJson();
    user["role"] = role;
    // The session goes in first and the user and role after it, so the values for the requested
    // role are the last ones written.
    testscope::storeSession(*store);
    QCoro::waitFor(store->saveUser(QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact))));
    QCoro::waitFor(store->saveRole(role));
    // Both endpoints answer with the same user as the store; a reply carrying another role could
    // change who is signed in partway through a test.
    for (const char* path : {"/api/v1/auth/me", "/api/v1/auth/permissions"}) {
      // Captures user by value because the handler is called after this method has returned.
      backend.on("GET", path, [user](const RecordedRequest&) {
        return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", user}});
      });
    }
  }
  void clickAction(AdminPendingScreen* screen, int row, AdminPendingScreen::Action action) {
    // The action is found by position: visualRect gives the row's rectangle in viewport
    // coordinates and buttonRect places the button inside it. The click therefore goes to the
    // viewport, and the row has to be scrolled into view.
    const QRect item = screen->list()->visualRect(screen->model()->index(row, 0));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                      AdminPendingScreen::buttonRect(item, action).center());
  }
};

TEST_F(AdminQueueTest, ButtonsSayTheDecisionIsNotAvailableAndSendNothing) {
  signInAs(QStringLiteral("admin"));
  open(QStringLiteral("/admin/pending"));
  auto* screen = page<AdminPendingScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->model()->rowCount(), 2);
  QApplication::processEvents();
  shot(QStringLiteral("admin_pending_wide"));

  // Read from the model, so the expected message names the company of the very row that is
  // clicked.
  const QString company = screen->model()->index(0, 0).data(AdminPendingScreen::kCompanyRole).toString();
  // A decision would be sent as a change; the reads the signed-in shell makes
  // meanwhile (its profile, the bell) are not the buttons' doing.
  const auto changes = [this] {
    return std::ranges::count_if(backend.requests(), [](const RecordedRequest& r) { return r.method != "GET"; });
  };
  // Taken before the first click, so a change sent while signing in or opening the page does not
  // count against the buttons.
  const auto before = changes();
  clickAction(screen, 0, AdminPendingScreen::Action::approve);
  EXPECT_EQ(toast(), AdminPendingScreen::unavailableText(AdminPendingScreen::Action::approve, company));
  EXPECT_FALSE(toast().contains(QLatin1String("Approved")));
  clearToast();
  clickAction(screen, 0, AdminPendingScreen::Action::reject);
  EXPECT_EQ(toast(), AdminPendingScreen::unavailableText(AdminPendingScreen::Action::reject, company));
  // Leaves time for a stray request to arrive before the counts are compared.
  QTest::qWait(50);
  EXPECT_EQ(changes(), before);
  EXPECT_EQ(screen->model()->rowCount(), 2);  // the queue is unchanged

  clearToast();
  window->resize(kNarrow);
  QTest::qWait(50);
  shot(QStringLiteral("admin_pending_narrow"));
  // The buttons share a narrow card without leaving it.
  for (const int width : {screen->list()->viewport()->width(), 327}) {
    // A made-up card starting at x 0, so buttonRect is checked as plain geometry without painting.
    // QRect::right() is left plus width minus 1: at width 327 the approve button may reach 326 at
    // most.
    const QRect item(0, 0, width, 300);
    const QRect reject = AdminPendingScreen::buttonRect(item, AdminPendingScreen::Action::reject);
    const QRect approve = AdminPendingScreen::buttonRect(item, AdminPendingScreen::Action::approve);
    EXPECT_GE(reject.left(), item.left()) << width;
    // Strictly less, so the two buttons do not share even one column of pixels.
    EXPECT_LT(reject.right(), approve.left()) << width;
    EXPECT_LE(approve.right(), item.right()) << width;
  }
}

// The same route that opens for an admin sends a business owner back to the start page, and the
// queue page is not left behind.
TEST_F(AdminQueueTest, AnOwnerIsTurnedAwayFromTheQueue) {
  signInAs(QStringLiteral("business_owner"));
  open(QStringLiteral("/"));
  router().go(QStringLiteral("/admin/pending"));
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/"); }));
  EXPECT_EQ(page<AdminPendingScreen>(), nullptr);
}

TEST_F(RecoveryScreensTest, CodePageHasTheSharedAppBarTitledOnlyWhenNarrow) {
  open(QStringLiteral("/otp"), kNarrow);
  auto* otp = page<OtpScreen>();
  ASSERT_NE(otp, nullptr);
  ASSERT_NE(otp->appBar(), nullptr);
  EXPECT_EQ(otp->appBar()->options().title, QStringLiteral("Verify Account"));
  EXPECT_FALSE(otp->appBar()->options().showNetworkIndicator);
  shot(QStringLiteral("otp_narrow_app_bar"));
  window->resize(kWide);
  // Resizing the open page is enough: the title is taken out of the bar's options when the layout
  // turns wide, without reopening the route.
  ASSERT_TRUE(testui::waitUntil([&] { return !otp->appBar()->options().title.has_value(); }));
  shot(QStringLiteral("otp_wide_app_bar"));
}

}  // namespace
