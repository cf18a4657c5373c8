// The sign-in, code, registration and status pages on the real router, typed
// into and clicked offscreen, against the test back end.

#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/first_login_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/otp_screen.h"
#include "features/auth/presentation/screens/register_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/auth/presentation/screens/status_screens.h"
#include "features/auth/presentation/screens/welcome_screen.h"
#include "features/auth/presentation/widgets/auth_form_kit.h"
#include "features/auth/presentation/widgets/entrance_timeline.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/business/presentation/screens/business_setup_screen.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "auth_screen_fixture.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/services/update_service.h"
#include "core/storage/keychain_key_source.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "support/silent_keychain.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/update_server.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using authtest::AuthScreensTest;
using authtest::kNarrow;
using authtest::kWide;
using authtest::sessionReply;
using authtest::userJson;

// The last part of the domain must have two to four letters: ".c" is too short, ".info" just fits
// and ".museu" is too long. Outer spaces are ignored, while a plus sign before the @ is refused.
TEST(AuthFormRules, EmailPatternKeepsItsMeaning) {
  const struct {
    const char* text;
    bool valid;
  } table[] = {
      {"a@b.c", false},      {"a@b.co", true},       {"a@b.com", true},           {"a@b.info", true},
      {"a@b.museu", false},  {"a+b@shop.lk", false}, {"  owner@shop.lk  ", true}, {"first.last-x@a.b.lk", true},
      {"owner@shop", false}, {"@shop.lk", false},    {"owner@@shop.lk", false},   {"", false},
  };
  for (const auto& row : table) EXPECT_EQ(AuthForm::isValidEmail(QString::fromUtf8(row.text)), row.valid) << row.text;
}

TEST_F(AuthScreensTest, SignInValidatesOnlyOnPressAndSendsNothingInvalid) {
  open(QStringLiteral("/login"));
  auto* login = page<LoginScreen>();
  ASSERT_NE(login, nullptr);
  shot(QStringLiteral("login_wide"));
  EXPECT_FALSE(login->identifierField()->errorText().has_value());

  // Five characters, one short of the minimum of six, with the identifier left empty, so one press
  // has to report both fields.
  type(login->passwordField(), QStringLiteral("12345"));
  press(login->signInButton());
  EXPECT_EQ(login->identifierField()->errorText(), QStringLiteral("Email or mobile number is required"));
  EXPECT_EQ(login->passwordField()->errorText(), QStringLiteral("Password must be at least 6 characters"));
  shot(QStringLiteral("login_wide_errors"));

  // Spaces alone count as empty, so the message stays the "required" one.
  type(login->identifierField(), QStringLiteral("   "));
  press(login->signInButton());
  EXPECT_EQ(login->identifierField()->errorText(), QStringLiteral("Email or mobile number is required"));
  // A request sent by mistake would arrive later than the press, so the zero is checked after a
  // pause.
  QTest::qWait(100);
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/login"), 0);
}

TEST_F(AuthScreensTest, SignInTrimsAndGoesHomeOrToTheStatusItGets) {
  // Chooses the reply for the next sign-in. It is atomic because the handler may run on another
  // thread than the test.
  std::atomic<int> mode{0};
  backend.on("POST", "/api/v1/auth/login", [&](const RecordedRequest&) {
    if (mode == 0) return ScriptedResponse::message(403, QStringLiteral("Your account has been suspended"));
    if (mode == 1) return ScriptedResponse::message(403, QStringLiteral("EMAIL_NOT_VERIFIED"));
    return sessionReply(userJson());
  });
  backend.on("GET", "/api/v1/auth/permissions", [&](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson()}});
  });
  backend.on("POST", "/api/v1/auth/send-otp",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, QStringLiteral("sent")); });

  // Suspended: "/suspended".
  open(QStringLiteral("/login"), kNarrow);
  auto* login = page<LoginScreen>();
  ASSERT_NE(login, nullptr);
  shot(QStringLiteral("login_narrow"));
  type(login->identifierField(), QStringLiteral("  owner@shop.lk "));
  // Both fields carry outer spaces here; the request checked below must hold neither.
  type(login->passwordField(), QStringLiteral(" Secret@123 "));
  press(login->signInButton());
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/suspended"); }));
  // The status text is turned into a location by the app itself: the 403 message about a suspended
  // account leads to "/suspended", and EMAIL_NOT_VERIFIED below leads to "/otp".
  const auto sent = backend.requestsTo("POST", "/api/v1/auth/login");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json()["email"].toString(), "owner@shop.lk");
  EXPECT_EQ(sent[0].json()["password"].toString(), "Secret@123");
  ASSERT_NE(page<SuspendedScreen>(), nullptr);
  // Jumps the entrance animation to its end, so the picture shows the finished page.
  page<SuspendedScreen>()->entrance()->finish();
  shot(QStringLiteral("suspended_narrow"));

  // A code is needed: narrow windows go to "/otp".
  mode = 1;
  // Ends the suspended session first, so that the sign-in page can be opened and the second round
  // starts signed out.
  QCoro::waitFor(auth().logout());
  router().go(QStringLiteral("/login"));
  ASSERT_TRUE(testui::waitUntil([&] { return page<LoginScreen>() != nullptr; }));
  // Navigation made a new page, so the old pointer is not used again.
  login = page<LoginScreen>();
  type(login->identifierField(), QStringLiteral("owner@shop.lk"));
  type(login->passwordField(), QStringLiteral("Secret@123"));
  press(login->signInButton());
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/otp"); }));
  ASSERT_NE(page<OtpScreen>(), nullptr);
  EXPECT_EQ(page<OtpScreen>()->sentence()->text().toStdString(),
            "We sent a 6-digit confirmation code to\nowner@shop.lk");
  shot(QStringLiteral("otp_narrow"));
}

// A reply with this status, body and type, as sent.
ScriptedResponse rawReply(int status, std::string body, std::string contentType = "application/json") {
  ScriptedResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

// The compact text is spliced into hand-written reply bodies below, where a whole valid object has
// to stand beside a broken part.
std::string compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in bytes; 0 when unreadable.
qint64 processMemory(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // The colon makes the match cover the whole field name.
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    // A line such as "VmRSS:   51200 kB" is cut to "51200 kB", split at the space and multiplied:
    // 51200 * 1024 = 52428800 bytes.
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return 0;
}

// Starts the peak (VmHWM) afresh from the current resident size; false when the
// kernel does not allow it.
bool resetPeakMemory() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  // Where the file cannot be opened the write is not tried, and the caller falls back to the
  // current size instead of the peak.
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// One form goes through all the bad replies in turn. After each the user must see a plain message,
// keep what was typed and be able to press again, with nothing of the failed session in the store.
TEST_F(AuthScreensTest, BadRepliesLeaveTheFormUsableWithAReadableMessage) {
  // Taken from the repository's own constant, so the wording is kept in one place.
  const QString unreadable = QString::fromUtf8(AuthRepositoryImpl::kUnreadableSignInReply);
  const std::string token = "h.eyJzdWIiOiJ1MSJ9.access";
  const std::string user = compact(userJson());
  // A complete, valid session. It is used for the cut-off case, so that only the missing half
  // makes that reply bad.
  const std::string session = compact(QJsonObject{
      {"success", true},
      {"data",
       QJsonObject{{"accessToken", QString::fromStdString(token)}, {"refreshToken", "r1"}, {"user", userJson()}}}});
  struct Case {
    const char* name;
    ScriptedResponse reply;
    QString message;  // the toast
  };
  // A readable failure shows the server's own words, and a 200 that makes no usable session shows
  // one common text. Replies cut short or too large have their own messages. Among the broken
  // bodies, the bytes FF FE can never occur in UTF-8, and 1e999 is beyond the largest double,
  // about 1.8e308.
  const std::vector<Case> cases = {
      {"server error", ScriptedResponse::message(500, QStringLiteral("Internal server error")),
       QStringLiteral("Internal server error")},
      {"not JSON", rawReply(200, "<html>gateway</html>", "text/html"), unreadable},
      {"null data", rawReply(200, R"({"success":true,"data":null})"), unreadable},
      {"wrong types", rawReply(200, R"({"data":{"accessToken":42,"refreshToken":["r"],"user":"owner"}})"), unreadable},
      {"wrong types in the user record",
       rawReply(200, R"({"data":{"accessToken":")" + token +
                         R"(","refreshToken":"r1","user":{"_id":7,"email":{"a":1},"role":["business_owner"]}}})"),
       unreadable},
      {"200,000-deep nesting", rawReply(200, R"({"data":)" + std::string(200000, '[') + std::string(200000, ']') + "}"),
       unreadable},
      {"invalid UTF-8",
       rawReply(200, R"({"data":{"accessToken":"h.)" + std::string("\xff\xfe") +
                         R"(.access","refreshToken":"r1","user":)" + user + "}}"),
       unreadable},
      {"empty body", rawReply(200, ""), unreadable},
      {"cut off before its length", ScriptedResponse::cutOff(200, session, session.size() / 2),
       QStringLiteral("The server's reply ended before it was complete.")},
      {"out-of-range numbers",
       rawReply(200, R"({"data":{"accessToken":")" + token + R"(","refreshToken":"r1","expiresIn":1e999,"user":)" +
                         user + "}}"),
       unreadable},
      {"a 401 with a 40 MB message", ScriptedResponse::hugeMessage(401, std::size_t(40) * 1024 * 1024),
       QStringLiteral("The server's reply is too large (over 1 MB).")},
  };
  // Index into `cases`; the handler reads it at each request, so the loop switches replies without
  // scripting the route again.
  std::atomic<std::size_t> mode{0};
  backend.on("POST", "/api/v1/auth/login", [&](const RecordedRequest&) { return cases[mode].reply; });
  // Scripted with a good answer although it must never be asked for: the count checked at the end
  // of each pass would reveal a request sent without a session.
  backend.onJson("GET", "/api/v1/auth/permissions", 200,
                 QJsonObject{{"data", QJsonObject{{"updated", false}, {"user", userJson()}}}});
  open(QStringLiteral("/login"));
  auto* login = page<LoginScreen>();
  // Typed once for all passes. Each later press sends what the form has kept, so a form that lost
  // its text would fail the next attempt.
  type(login->identifierField(), QStringLiteral("owner@shop.lk"));
  type(login->passwordField(), QStringLiteral("Secret@123"));
  // One pass more than there are cases: the extra one runs with the back end stopped. It has to be
  // last, since the server is not started again, and `down` keeps it from indexing past the end of
  // `cases`.
  for (std::size_t attempt = 0; attempt <= cases.size(); ++attempt) {
    const bool down = attempt == cases.size();
    const std::string name = down ? "back end down" : cases[attempt].name;
    if (down) {
      backend.stop();
    } else {
      mode = attempt;
    }
    const bool huge = !down && QByteArray(cases[attempt].name).contains("40 MB");
    // From the second pass on the status is still `error` from the pass before, so a new toast is
    // the real sign that this attempt has ended. An old one left open would end the wait too
    // early.
    AppToast::dismiss();
    QTest::qWait(50);
    // The starting point for the memory check. It is taken after the pause, just before the press.
    const qint64 before = processMemory("VmRSS");
    // Only the 40 MB case needs the peak. Starting it afresh keeps memory used by earlier passes
    // out of the measurement.
    const bool peakKnown = huge && resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    press(login->signInButton());
    ASSERT_TRUE(
        testui::waitUntil([&] { return auth().state().status == AuthStatus::error && !toast().isEmpty(); }, 15000))
        << name;
    if (huge) {
      // Refused at its announced length: the form is back at once and the body never sat in memory.
      EXPECT_LT(clock.elapsed(), 2000) << name;
      // The peak also shows memory that was taken and given back before this line, which the
      // current size would miss; the latter is used only when the peak could not be reset.
      const qint64 after = peakKnown ? processMemory("VmHWM") : processMemory("VmRSS");
      EXPECT_LT(after - before, qint64(200) * 1024 * 1024) << name << ": " << (after - before) / 1024 << " KB more";
    }
    const QString message = toast();
    // With the back end down the message describes a connection failure and is not compared word
    // for word; it must merely be there and name no exception class.
    if (!down) {
      EXPECT_EQ(message, cases[attempt].message) << name;
    }
    EXPECT_FALSE(message.contains(QLatin1String("Exception"))) << message.toStdString();
    EXPECT_EQ(router().location(), QStringLiteral("/login")) << name;
    // The password stays in its field, so the user can try again without typing it.
    EXPECT_EQ(login->passwordField()->text(), QStringLiteral("Secret@123"));
    // A button left disabled or still showing its progress would trap the user on the page after a
    // single bad reply.
    EXPECT_TRUE(login->signInButton()->isEnabled()) << name;
    EXPECT_FALSE(login->signInButton()->isLoading()) << name;
    EXPECT_FALSE(auth().state().user.has_value()) << name;
    // Nothing of a bad reply is kept, and no request goes out without a token.
    EXPECT_FALSE(QCoro::waitFor(store->getAccessToken()).has_value()) << name;
    EXPECT_FALSE(QCoro::waitFor(store->getRefreshToken()).has_value()) << name;
    EXPECT_FALSE(QCoro::waitFor(store->getUser()).has_value()) << name;
    EXPECT_EQ(backend.count("GET", "/api/v1/auth/permissions"), 0) << name;
    if (attempt == 0) shot(QStringLiteral("login_wide_server_error"));
  }
}

// The message has 27 + 1200 = 1227 characters and is cut to 300: the first 299 of the original,
// then one ellipsis character.
TEST_F(AuthScreensTest, ALongServerMessageIsShownCutWithAnEllipsis) {
  const QString longMessage = QStringLiteral("Invalid email or password. ") + QString(1200, QLatin1Char('z'));
  backend.on("POST", "/api/v1/auth/login",
             [&](const RecordedRequest&) { return ScriptedResponse::message(401, longMessage); });
  open(QStringLiteral("/login"));
  auto* login = page<LoginScreen>();
  type(login->identifierField(), QStringLiteral("owner@shop.lk"));
  type(login->passwordField(), QStringLiteral("Secret@123"));
  press(login->signInButton());
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::error && !toast().isEmpty(); }));
  const QString shown = toast();
  EXPECT_EQ(shown.size(), 300);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(3).toStdString();
  // Without its last character, the ellipsis, the shown text must be an unchanged beginning of the
  // original.
  EXPECT_TRUE(longMessage.startsWith(shown.chopped(1)));
  // The holder keeps the shortened text as well, so the cut is not just a matter of how the toast
  // draws it.
  EXPECT_EQ(auth().state().errorMessage, shown);
  // The card shows at most two lines of it, the last one elided.
  EXPECT_LE(AppToast::current()->accessibleName().size(), 300);
  ASSERT_TRUE(testui::waitForRest(window));  // the card's entrance
  shot(QStringLiteral("login_wide_long_message"));
}

// Here the sign-in itself succeeds and only the business profile that is loaded after it is bad.
// That must cost the user the profile, not the session.
TEST_F(AuthScreensTest, BadProfileRepliesAfterAGoodSignInKeepTheSessionAndShowTheProfileError) {
  struct Case {
    const char* name;
    ScriptedResponse reply;
    QString shown;  // on the business profile page
  };
  // 5000000000 is a valid JSON number but more than a 32-bit integer holds (2147483647), so the
  // field is reported by name instead of wrapping round. The size limit for this request is 32 MB,
  // against 1 MB for the sign-in.
  const std::vector<Case> cases = {
      {"not JSON", rawReply(200, "<html>gateway</html>", "text/html"),
       QStringLiteral("Unexpected reply from the server: the body is not an object")},
      {"out-of-range numbers",
       rawReply(200, R"({"data":{"_id":"b1","businessName":"Perera Stores","invoiceStartNumber":5000000000}})"),
       QStringLiteral(R"(Invalid value under "invoiceStartNumber": expected an integer in range)")},
      {"a 500 with a 40 MB message", ScriptedResponse::hugeMessage(500, std::size_t(40) * 1024 * 1024),
       QStringLiteral("The server's reply is too large (over 32 MB).")},
  };
  std::atomic<std::size_t> mode{0};
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) { return sessionReply(userJson()); });
  // Both ways of asking for the profile, by id and as the user's own, give the bad reply; the
  // first replaces the good answer set up by the fixture.
  for (const char* path : {"/api/v1/business/:id", "/api/v1/business/profile/me"}) {
    backend.on("GET", path, [&](const RecordedRequest&) { return cases[mode].reply; });
  }
  open(QStringLiteral("/login"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    mode = i;
    const char* name = cases[i].name;
    // The first pass is already on the sign-in page. Later ones must drop the session that the
    // previous pass rightly kept.
    if (i > 0) {
      QCoro::waitFor(auth().logout());
      router().go(QStringLiteral("/login"));
    }
    ASSERT_TRUE(testui::waitUntil([&] { return page<LoginScreen>() != nullptr; })) << name;
    auto* login = page<LoginScreen>();
    type(login->identifierField(), QStringLiteral("owner@shop.lk"));
    type(login->passwordField(), QStringLiteral("Secret@123"));
    press(login->signInButton());
    ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::authenticated; }, 15000)) << name;
    EXPECT_EQ(QCoro::waitFor(store->getAccessToken()), QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access")) << name;
    // Read with no further wait: once the status is `authenticated`, the attempt to load the
    // profile has already ended, here with an error.
    const BusinessState& business = container->read(businessProvider).state();
    EXPECT_EQ(business.status, BusinessStatus::error) << name;
    EXPECT_FALSE(business.business.has_value()) << name;
    // The move away from the sign-in page has to be over first, or it could override the
    // navigation below.
    ASSERT_TRUE(testui::waitUntil([&] { return router().location() != QStringLiteral("/login"); })) << name;

    router().go(QStringLiteral("/business-setup"));
    ASSERT_TRUE(testui::waitUntil([&] { return page<BusinessSetupScreen>() != nullptr; })) << name;
    auto* setup = page<BusinessSetupScreen>();
    ASSERT_TRUE(testui::waitUntil([&] { return setup->loadErrorText->isVisible(); })) << name;
    EXPECT_EQ(setup->loadErrorText->text(), cases[i].shown) << name;
    // Still signed in after the page has shown the error, so meeting the failure again on the
    // setup page does not end the session either.
    EXPECT_EQ(auth().state().status, AuthStatus::authenticated) << name;
    if (i == 0) shot(QStringLiteral("business_setup_profile_error_after_sign_in"));
  }
}

// The back end accepts the sign-in but the keychain never answers: the sign-in
// ends at the time limit with the secure store's message on a usable page, and
// nothing of the session is stored, not even once the keychain answers late.
TEST_F(AuthScreensTest, ASignInWhoseKeychainNeverAnswersEndsWithTheStoresMessage) {
  using namespace std::chrono_literals;
  // A local object, so it is destroyed before the fixture's members. That is why the window and
  // container are taken down by hand at the end of this test.
  testenv::SilentKeychain keychain;
  // Replaces the fixture's store before open() builds the container from it. The key source gives
  // up on the keychain after 300 ms, which keeps the test short.
  store = std::make_shared<SecureStorageService>(
      std::make_shared<KeychainKeySource>(&keychain, QStringLiteral("Kavori"), QStringLiteral("key"), 300ms),
      testenv::makeDir("silent-keychain"));
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) { return sessionReply(userJson()); });
  backend.on("GET", "/api/v1/auth/permissions", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson()}});
  });
  open(QStringLiteral("/login"));
  auto* login = page<LoginScreen>();
  ASSERT_NE(login, nullptr);
  type(login->identifierField(), QStringLiteral("owner@shop.lk"));
  type(login->passwordField(), QStringLiteral("Secret@123"));
  press(login->signInButton());
  // The limit is far above the 300 ms after which the key source gives up, so running into it
  // means the sign-in really hangs.
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::error && !toast().isEmpty(); }, 5000))
      << "still signing in";
  // The back end has accepted the sign-in, so the failure shown comes from storing the session and
  // not from the request.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/login"), 1);
  EXPECT_TRUE(toast().startsWith(QStringLiteral("Secure storage is unavailable: the OS keychain did not answer")))
      << toast().toStdString();
  EXPECT_EQ(router().location(), QStringLiteral("/login"));
  EXPECT_TRUE(login->signInButton()->isEnabled());
  EXPECT_FALSE(login->signInButton()->isLoading());
  EXPECT_EQ(login->passwordField()->text(), QStringLiteral("Secret@123"));
  shot(QStringLiteral("login_wide_keychain_silent"));

  // The answer comes after the attempt was already reported as failed. It must not complete that
  // sign-in behind the user's back.
  keychain.answerLate();
  QTest::qWait(100);
  EXPECT_EQ(router().location(), QStringLiteral("/login"));
  EXPECT_EQ(auth().state().status, AuthStatus::error);
  // Not even the store's file has been made, so no part of the accepted session reached the disk.
  EXPECT_FALSE(QFileInfo::exists(store->filePath()));
  EXPECT_FALSE(QCoro::waitFor(store->getAccessToken()).has_value());
  EXPECT_FALSE(QCoro::waitFor(store->getUser()).has_value());

  // Once the keychain answers, the same page signs in.
  keychain.setAnswering(true);
  AppToast::dismiss();
  // The fields are not filled again: the text kept from the failed attempt is enough to sign in.
  press(login->signInButton());
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::authenticated; }, 5000));
  EXPECT_EQ(QCoro::waitFor(store->getAccessToken()), QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access"));

  // The holders that point at the keychain go before it does.
  delete window;
  // Set to null because the fixture's destructor deletes `window` again, which then does nothing.
  window = nullptr;
  // Lets events that are still queued run while the container and the keychain exist.
  QApplication::processEvents();
  container.reset();
}

TEST_F(AuthScreensTest, CodeStepOnWideWindowsSubmitsOnTheSixthDigitAndCountsDown) {
  backend.on("POST", "/api/v1/auth/login", [](const RecordedRequest&) {
    return ScriptedResponse::message(403, QStringLiteral("EMAIL_NOT_VERIFIED"));
  });
  backend.on("POST", "/api/v1/auth/verify-otp", [](const RecordedRequest& r) {
    // Any code but 123456 is refused, so reaching `authenticated` proves that the six digits
    // arrived whole and in order.
    if (r.json()["code"].toString() != "123456") return ScriptedResponse::message(400, QStringLiteral("bad"));
    return sessionReply(userJson());
  });
  backend.on("POST", "/api/v1/auth/send-otp",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, QStringLiteral("sent")); });
  open(QStringLiteral("/otp"));
  // Signed out: the redirect keeps the user on the sign-in screens; the code page opened directly.
  auto* otp = page<OtpScreen>();
  ASSERT_NE(otp, nullptr);
  EXPECT_EQ(otp->resendLine()->countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));
  otp->codeInput()->lineEdit()->setFocus();
  QTest::keyClicks(otp->codeInput()->lineEdit(), QStringLiteral("1234"));
  // Pressing the button with four digits is answered on the page itself: a toast, and no request.
  press(otp->verifyButton());
  EXPECT_EQ(toast(), QStringLiteral("Please enter all 6 digits"));
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/verify-otp"), 0);
  // Slightly more than one second, enough for one tick of the countdown and not for two.
  QTest::qWait(1100);
  EXPECT_EQ(otp->resendLine()->countdownLabel()->text(), QStringLiteral("Resend code in 59 seconds"));
  shot(QStringLiteral("otp_wide"));

  // The sign-in page's own code step (wide): the sixth digit submits.
  router().go(QStringLiteral("/login"));
  ASSERT_TRUE(testui::waitUntil([&] { return page<LoginScreen>() != nullptr; }));
  auto* login = page<LoginScreen>();
  type(login->identifierField(), QStringLiteral("owner@shop.lk"));
  type(login->passwordField(), QStringLiteral("Secret@123"));
  press(login->signInButton());
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::otpRequired; }));
  // The redirect moves a session waiting for a code to "/otp".
  ASSERT_TRUE(testui::waitUntil([&] { return page<OtpScreen>() != nullptr; }));
  otp = page<OtpScreen>();
  // A new page starts its countdown at 60 again and does not go on from the 59 reached above.
  EXPECT_EQ(otp->resendLine()->countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));
  otp->codeInput()->lineEdit()->setFocus();
  QTest::keyClicks(otp->codeInput()->lineEdit(), QStringLiteral("12345"));
  // After five digits nothing may have been sent; the pause lets a premature request show up in
  // the count.
  QTest::qWait(50);
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/verify-otp"), 0);
  // This key alone sends the code; the verify button is not pressed.
  QTest::keyClick(otp->codeInput()->lineEdit(), Qt::Key_6);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/auth/verify-otp") == 1; }));
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/verify-otp")[0].json()["code"].toString(), "123456");
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::authenticated; }));
}

// Fills step 1 with valid values (the date chosen as the calendar would).
void fillPersonal(RegisterScreen* reg, const QString& password) {
  auto put = [](CustomTextField* f, const QString& t) {
    f->lineEdit()->clear();
    f->lineEdit()->setFocus();
    QTest::keyClicks(f->lineEdit(), t);
  };
  // The outer spaces here and in the email are deliberate: the registration test checks that they
  // are gone from what is posted.
  put(reg->fullName, QStringLiteral(" Nimal Perera "));
  put(reg->personalEmail, QStringLiteral("nimal@shop.lk "));
  put(reg->personalPhone, QStringLiteral("077 123 4567"));
  reg->chooseDateOfBirth(QDate(1990, 4, 2));
  // The same text goes into both fields; a test that wants a mismatch edits the confirmation
  // afterwards.
  put(reg->password, password);
  put(reg->confirmPassword, password);
}

void fillBusiness(RegisterScreen* reg) {
  auto put = [](CustomTextField* f, const QString& t) {
    f->lineEdit()->clear();
    f->lineEdit()->setFocus();
    QTest::keyClicks(f->lineEdit(), t);
  };
  put(reg->businessName, QStringLiteral("Perera Stores"));
  put(reg->businessEmail, QStringLiteral("accounts@perera.lk"));
  put(reg->registrationNumber, QStringLiteral("PV-1001"));
  put(reg->address, QStringLiteral("12 Main Street"));
  put(reg->city, QStringLiteral("Kandy"));
  // As a click in the open list does.
  for (const auto& [combo, index] :
       std::initializer_list<std::pair<QComboBox*, int>>{{reg->category->comboBox(), 1},           // "Technology"
                                                         {reg->provinceChoice->comboBox(), 1}}) {  // "Central Province"
    // Setting the index in code does not send `activated`, which QComboBox keeps for choices made
    // by the user, so the signal is emitted by hand for whatever listens to it.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
}

// The account and the business are two requests, and the second can fail after the first has
// succeeded. The page must then repeat the business alone, since posting the account again would
// try to register the same person twice.
TEST_F(AuthScreensTest, RegistrationPostsTheAccountThenThePendingBusinessAndRetriesOnlyTheBusiness) {
  std::atomic<int> businessCalls{0};
  backend.on("POST", "/api/v1/auth/register", [](const RecordedRequest&) {
    QJsonObject user = userJson(QStringLiteral("pending"));
    user["email"] = "nimal@shop.lk";
    return sessionReply(user);
  });
  backend.on("POST", "/api/v1/business", [&](const RecordedRequest&) {
    // The first call fails and later ones succeed; the counter goes up on each request, whatever
    // the answer.
    if (businessCalls++ == 0) return ScriptedResponse::message(500, QStringLiteral("Business service unavailable"));
    return ScriptedResponse::data(QJsonObject{{"_id", "b9"}, {"businessName", "Perera Stores"}});
  });
  open(QStringLiteral("/register"));
  auto* reg = page<RegisterScreen>();
  ASSERT_NE(reg, nullptr);
  shot(QStringLiteral("register_wide_step1"));

  // Step 1 checks only on "Get Started".
  press(reg->getStartedButton);
  EXPECT_EQ(reg->fullName->errorText(), QStringLiteral("Full name is required"));
  EXPECT_EQ(reg->password->errorText(), QStringLiteral("Password is required"));
  EXPECT_EQ(reg->step(), 1);
  // The password ends in a space, and the confirmation loses its own with the next line. The two
  // are compared as typed, so "Strong@123 " and "Strong@123" do not match.
  fillPersonal(reg, QStringLiteral("Strong@123 "));
  reg->confirmPassword->lineEdit()->backspace();  // differs only by the trailing space
  press(reg->getStartedButton);
  EXPECT_EQ(reg->confirmPassword->errorText(), QStringLiteral("Passwords do not match"));
  QTest::keyClicks(reg->confirmPassword->lineEdit(), QStringLiteral(" "));
  press(reg->getStartedButton);
  ASSERT_EQ(reg->step(), 2);

  // Another country turns the province into free text and clears it.
  reg->chooseCountry(QStringLiteral("India"));
  // The dropdown is gone and its pointer is null while another country is chosen, so code using
  // these members must check which of the two fields exists.
  EXPECT_EQ(reg->provinceChoice, nullptr);
  ASSERT_NE(reg->provinceText, nullptr);
  reg->chooseCountry(QStringLiteral("Sri Lanka"));
  ASSERT_NE(reg->provinceChoice, nullptr);
  // Going back builds the dropdown without a choice (-1); a province chosen earlier does not
  // return by itself.
  EXPECT_EQ(reg->provinceChoice->currentIndex(), -1);
  // Filled after the country changes, because each change clears the province.
  fillBusiness(reg);
  shot(QStringLiteral("register_wide_step2"));

  press(reg->createButton);
  // Waits for the end of the submission as well as the toast, since the next press counts only
  // when the page is no longer busy.
  ASSERT_TRUE(testui::waitUntil([&] { return !reg->isSubmitting() && !toast().isEmpty(); }));
  EXPECT_EQ(toast(), QStringLiteral("Business service unavailable"));
  EXPECT_EQ(reg->step(), 2);
  // The account exists by now, but the code step must not begin before the business has been saved
  // too.
  EXPECT_NE(auth().state().status, AuthStatus::otpRequired);

  AppToast::dismiss();
  // The second press of the same button, with nothing filled in again.
  press(reg->createButton);
  ASSERT_TRUE(testui::waitUntil([&] { return reg->step() == 3; }));
  // One account against two businesses: the page remembers that the first request had succeeded.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/register"), 1);
  EXPECT_EQ(backend.count("POST", "/api/v1/business"), 2);
  EXPECT_EQ(auth().state().status, AuthStatus::otpRequired);
  // The code step needs to know which address the code goes to; it is the one from the
  // registration.
  EXPECT_EQ(auth().state().pendingEmail, QStringLiteral("nimal@shop.lk"));

  const auto account = backend.requestsTo("POST", "/api/v1/auth/register")[0].json();
  EXPECT_EQ(account["fullName"].toString(), "Nimal Perera");
  EXPECT_EQ(account["email"].toString(), "nimal@shop.lk");
  // Sent without the trailing space, although the comparison of the two fields above did count it.
  EXPECT_EQ(account["password"].toString(), "Strong@123");
  EXPECT_EQ(account["role"].toString(), "business_owner");
  EXPECT_EQ(account["gender"].toString(), "male");
  EXPECT_EQ(account["dob"].toString(), "1990-04-02");
  // Index 1 is the retry, so these values also show that the second attempt sends the full form.
  const auto business = backend.requestsTo("POST", "/api/v1/business")[1].json();
  EXPECT_EQ(business["currency"].toString(), "LKR");
  EXPECT_EQ(business["status"].toString(), "pending");
  // The list shows "Technology" while the back end is sent "Tech": the label and the value differ.
  EXPECT_EQ(business["businessCategory"].toString(), "Tech");
  EXPECT_EQ(business["province"].toString(), "Central Province");
  EXPECT_EQ(business["country"].toString(), "Sri Lanka");
  // The personal phone serves for the business too, spaced as it was typed and not brought into
  // the 94 form.
  EXPECT_EQ(business["phone"].toString(), "077 123 4567");
  EXPECT_EQ(business["businessName"].toString(), "Perera Stores");
}

// The same two steps as in a wide window, but success leads to the separate "/otp" page instead of
// a third step inside the form.
TEST_F(AuthScreensTest, RegistrationOnNarrowWindowsShowsOneColumnAndGoesToTheCodePage) {
  backend.on("POST", "/api/v1/auth/register", [](const RecordedRequest&) { return sessionReply(userJson()); });
  backend.on("POST", "/api/v1/business", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "b9"}});
  });
  open(QStringLiteral("/register"), kNarrow);
  auto* reg = page<RegisterScreen>();
  ASSERT_NE(reg, nullptr);
  shot(QStringLiteral("register_narrow_step1"));
  fillPersonal(reg, QStringLiteral("Strong@123"));
  press(reg->getStartedButton);
  ASSERT_EQ(reg->step(), 2);
  fillBusiness(reg);
  shot(QStringLiteral("register_narrow_step2"));
  press(reg->createButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/otp"); }));
}

// A stored session whose user must choose a password before going on, as the
// back end answers for it.
template <class Store>
void storeUserNeedingANewPassword(Store& store, TestBackend& backend) {
  // `store` is dereferenced like a pointer, so any kind of pointer to a secure store will do.
  testscope::storeSession(*store);
  QCoro::waitFor(store->saveUser(
      QString::fromUtf8(QJsonDocument(userJson(QStringLiteral("active"), true)).toJson(QJsonDocument::Compact))));
  // The back end has to repeat the flag; an answer without it could lift the demand for a new
  // password while the session is being restored.
  backend.on("GET", "/api/v1/auth/me", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson(QStringLiteral("active"), true)}});
  });
  // This user has no flag, which suits the time after the password has been changed.
  backend.on("GET", "/api/v1/auth/permissions", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson()}});
  });
}

TEST_F(AuthScreensTest, FirstLoginChangeChecksBothFieldsAndSendsTheTrimmedPassword) {
  storeUserNeedingANewPassword(store, backend);
  backend.on("POST", "/api/v1/auth/first-login-change-password",
             [](const RecordedRequest&) { return sessionReply(userJson()); });
  open(QStringLiteral("/first-login-change-password"));
  // The flag on the stored user has produced this status by the time open() returns, and it is
  // what allows the page to be shown.
  ASSERT_EQ(auth().state().status, AuthStatus::passwordChangeRequired);
  auto* screen = page<FirstLoginPasswordScreen>();
  ASSERT_NE(screen, nullptr);
  press(screen->activateButton());
  EXPECT_EQ(screen->newPassword()->errorText(), QStringLiteral("Please enter a password"));
  EXPECT_EQ(screen->confirmPassword()->errorText(), QStringLiteral("Please repeat your password"));
  // Long enough and with a digit, but without a capital letter or a symbol, both of which the
  // accepted password below has. The two fields match, so strength is the sole objection.
  type(screen->newPassword(), QStringLiteral("weakpass1"));
  type(screen->confirmPassword(), QStringLiteral("weakpass1"));
  press(screen->activateButton());
  EXPECT_EQ(screen->newPassword()->errorText(), QStringLiteral("Please meet all password strength criteria"));
  shot(QStringLiteral("first_login_wide_errors"));
  type(screen->newPassword(), QStringLiteral(" Strong@123 "));
  type(screen->confirmPassword(), QStringLiteral(" Strong@123 "));
  press(screen->activateButton());
  // A second press while the first request is under way must be ignored; the count of 1 below
  // proves it.
  press(screen->activateButton());
  ASSERT_TRUE(testui::waitUntil([&] { return auth().state().status == AuthStatus::authenticated; }));
  ASSERT_EQ(backend.count("POST", "/api/v1/auth/first-login-change-password"), 1);
  // The password was typed with a space at each end, and neither is sent.
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/auth/first-login-change-password")[0].json()["password"].toString(),
            "Strong@123");
  // Signed in now: the redirect moves the user on from the password page.
  EXPECT_TRUE(testui::waitUntil([&] { return router().location() != "/first-login-change-password"; }));
}

// Where a widget sits in the window once the window is at rest.
int restingTop(QWidget* widget, QWidget* window) {
  // Opening lines and meters are animated, so a position read too early would be one from the
  // middle of the movement. Positions are relative to the window and can be compared between
  // calls.
  testui::waitForRest(window);
  return widget->mapTo(window, QPoint()).y();
}

// A form that is centred again with each change would move the field away while the user types in
// it. Extra lines may therefore move only what lies below them, until the window itself is
// resized.
TEST_F(AuthScreensTest, AMeterOrErrorLineThatOpensLeavesTheFieldTypedInWhereItWas) {
  storeUserNeedingANewPassword(store, backend);
  open(QStringLiteral("/first-login-change-password"));
  auto* screen = page<FirstLoginPasswordScreen>();
  ASSERT_NE(screen, nullptr);
  // The page stands in the middle of the window: what opens pushes only what is under it.
  const int field = restingTop(screen->newPassword(), window);
  const int confirm = restingTop(screen->confirmPassword(), window);
  screen->newPassword()->lineEdit()->setFocus();
  // One letter is enough to open the meter. The field itself must stay where it was, while the
  // confirmation below it must really move, or the meter would not have opened at all.
  QTest::keyClicks(screen->newPassword()->lineEdit(), QStringLiteral("a"));  // the strength meter opens
  EXPECT_EQ(restingTop(screen->newPassword(), window), field);
  EXPECT_GT(restingTop(screen->confirmPassword(), window), confirm);
  press(screen->activateButton());  // the error lines open
  // Makes sure that the error lines are there; without them the unchanged position below would
  // prove nothing.
  ASSERT_TRUE(screen->confirmPassword()->errorText().has_value());
  EXPECT_EQ(restingTop(screen->newPassword(), window), field);
  // Another window size centres the page again, with what it holds now.
  window->resize(1366, 768);
  // Relies on the nesting of the page: the field's parent is the content, and two levels above
  // that is the viewport in which it is centred.
  QWidget* content = screen->newPassword()->parentWidget();
  QWidget* viewport = content->parentWidget()->parentWidget();
  testui::waitForRest(window);
  const int above = content->mapTo(viewport, QPoint()).y();
  // Some room above means that the content fits, which the comparison of the two gaps needs.
  EXPECT_GT(above, 0);
  // The gap above must equal the gap below to within a pixel, because an odd remainder cannot be
  // halved: 167 spare pixels make 83 and 84.
  EXPECT_NEAR(above, viewport->height() - above - content->height(), 1);
}

// The same rule on the registration page: the password field keeps its place and the button below
// it moves down.
TEST_F(AuthScreensTest, TheRegistrationsStrengthMeterOpensUnderThePassword) {
  // Two columns in a window tall enough for the page to stand in its middle.
  open(QStringLiteral("/register"), QSize(1920, 1200));
  auto* reg = page<RegisterScreen>();
  ASSERT_NE(reg, nullptr);
  const int password = restingTop(reg->password, window);
  const int start = restingTop(reg->getStartedButton, window);
  reg->password->lineEdit()->setFocus();
  // Typed after both positions were noted, since the first letter already opens the meter.
  QTest::keyClicks(reg->password->lineEdit(), QStringLiteral("a"));
  EXPECT_EQ(restingTop(reg->password, window), password);
  EXPECT_GT(restingTop(reg->getStartedButton, window), start);
}

TEST_F(AuthScreensTest, StatusScreensSayTheSupportActionIsUnavailableAndSignOutToLogin) {
  testscope::storeSession(*store);
  // The stored user is pending, and both replies below say the same, so no refresh during the test
  // changes the status and moves the user on.
  QCoro::waitFor(store->saveUser(
      QString::fromUtf8(QJsonDocument(userJson(QStringLiteral("pending"))).toJson(QJsonDocument::Compact))));
  backend.on("GET", "/api/v1/auth/me", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson(QStringLiteral("pending"))}});
  });
  backend.on("GET", "/api/v1/auth/permissions", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"updated", false}, {"user", userJson(QStringLiteral("pending"))}});
  });
  backend.on("POST", "/api/v1/auth/logout",
             [](const RecordedRequest&) { return ScriptedResponse::message(200, QStringLiteral("bye")); });
  open(QStringLiteral("/review"));
  auto* review = page<ReviewScreen>();
  ASSERT_NE(review, nullptr);
  // The redirect keeps a pending owner here, whatever is asked for.
  router().go(QStringLiteral("/"));
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/review"); }));
  // Asked for again, as the attempted navigation may have built the page anew.
  review = page<ReviewScreen>();
  review->entrance()->finish();
  shot(QStringLiteral("review_wide"));
  // All requests so far, of whatever kind; the support link must not add one to any route.
  const size_t before = backend.requests().size();
  press(review->footerLink());
  EXPECT_EQ(toast(), AccountStatusScreen::supportUnavailableText());
  // Leaves time for a request to arrive, so that an unchanged count really means none was sent.
  QTest::qWait(50);
  EXPECT_EQ(backend.requests().size(), before);  // nothing is sent
  press(review->button());
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/login"); }));
  EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
  // Reads the entry by its raw key, so it shows what is actually left in the store after signing
  // out.
  EXPECT_FALSE(QCoro::waitFor(store->read(QStringLiteral("access_token"))).has_value());
}

// Uses mount() instead of open(), because open() would navigate away itself; here the splash page
// has to leave on its own.
TEST_F(AuthScreensTest, SplashHandsOverOnceTheSessionIsKnown) {
  // Set up before the window, as the splash page starts the update check by itself once it is
  // shown.
  UpdateServer updates(backend);
  mount(kWide);
  ASSERT_EQ(router().location(), QStringLiteral("/splash"));
  auto* splash = page<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  // Part of the way into the animation, so the picture shows the splash page at work.
  QTest::qWait(500);
  shot(QStringLiteral("splash_wide"));
  // Signed out: "/" sends the user on to the welcome page.
  ASSERT_TRUE(testui::waitUntil([&] { return router().location() == QStringLiteral("/welcome"); }, 8000));
  ASSERT_NE(page<WelcomeScreen>(), nullptr);
  // The update check (looking only) and the clock sync went to this back end.
  EXPECT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/app-updates/check") == 1; }));
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/app-updates/check")[0].param("platform"), UpdateService::platformName());
  // At least one, since the clock may be synchronised more than once, whereas the update check
  // must come exactly once.
  EXPECT_TRUE(testui::waitUntil([&] { return backend.count("GET", "/api/v1/auth/time") >= 1; }));
  EXPECT_TRUE(
      testui::waitUntil([&] { return container->read(updateServiceProvider).state().phase == UpdatePhase::noUpdate; }));
  page<WelcomeScreen>()->entrance()->finish();
  shot(QStringLiteral("welcome_wide"));
  // Resized while open: the page has to rearrange itself, and its logo disappears in the narrow
  // form without a new page being opened.
  window->resize(kNarrow);
  QTest::qWait(50);
  EXPECT_FALSE(page<WelcomeScreen>()->logo()->isVisible());
  shot(QStringLiteral("welcome_narrow"));
}

// The percentage is cut, not rounded: 0.999 gives 99%, so 100% appears only when the work is
// complete.
TEST(SplashPicture, PercentAndWater) {
  EXPECT_EQ(SplashScreen::percentText(0.999), QStringLiteral("99%"));
  EXPECT_EQ(SplashScreen::percentText(1.0), QStringLiteral("100%"));
  EXPECT_EQ(SplashScreen::percentText(0.0), QStringLiteral("0%"));
  // At 0.005 only the background is painted: one colour over the whole area.
  QImage image(120, 80, QImage::Format_ARGB32);
  image.fill(Qt::black);
  {
    // The inner block ends the painter before the image is read, so that painting is finished and
    // the next painter can begin on the same image.
    QPainter p(&image);
    SplashScreen::paintWater(p, image.size(), 0.005, 0);
  }
  // One point near the top and one near the bottom: any water at the foot of the picture would
  // make them differ.
  EXPECT_EQ(image.pixel(5, 5), image.pixel(115, 78));
  {
    QPainter p(&image);
    SplashScreen::paintWater(p, image.size(), 0.5, 0);
  }
  // At half level in an image 80 pixels high, the row at 78 lies under water and the row at 5
  // above it.
  EXPECT_NE(image.pixel(5, 5), image.pixel(60, 78));  // water in the lower half
}

TEST(ResendCountdownLine, CountsFromSixtyAndOffersTheLinkAtZero) {
  ResendCountdown line(QStringLiteral("Resend Code"));
  // Needed for the visibility checks below, because a child of a hidden widget never counts as
  // visible.
  line.show();
  EXPECT_FALSE(line.isRunning());
  line.start();
  EXPECT_EQ(line.countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));
  int requests = 0;
  QObject::connect(&line, &ResendCountdown::resendRequested, [&] { ++requests; });
  // Drive the ticks without waiting a minute.
  auto* timer = line.findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  // Each call emits the timer's signal at once. After 59 ticks the count is 60 - 59 = 1, with the
  // label still showing.
  for (int i = 0; i < 59; ++i) QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(line.countdownLabel()->text(), QStringLiteral("Resend code in 1 seconds"));
  EXPECT_TRUE(line.countdownLabel()->isVisible());
  // The sixtieth tick reaches zero, and the link takes the place of the label.
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_FALSE(line.countdownLabel()->isVisible());
  EXPECT_TRUE(line.link()->isVisible());
  // A tick that comes after zero must not restart the count or take it below zero.
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_FALSE(line.isRunning());
  QTest::mouseClick(line.link(), Qt::LeftButton);
  EXPECT_EQ(requests, 1);
  // The click merely asks for a new code; the countdown begins again only when start() is called,
  // and then from the full 60.
  line.start();
  EXPECT_EQ(line.countdownLabel()->text(), QStringLiteral("Resend code in 60 seconds"));
  EXPECT_TRUE(line.isRunning());
}

}  // namespace
