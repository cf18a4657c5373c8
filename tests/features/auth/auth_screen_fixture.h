/*
 * Gives the sign-in page tests their shared fixture and the replies they script. The constructor
 * prepares the back end's start-up answers and an empty place for the session; a test then adds
 * its own replies and stored user before calling open(). That call builds the container and window
 * through mount(), waits until the session is settled, and navigates. Pages are afterwards looked
 * up with page() and driven by real key and mouse events.
 */
#pragma once

// The sign-in pages on the real router in a window of a given size, against the
// test back end: opens a location once the session is known, finds the page,
// types, clicks and takes screenshots.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/routes/app_router.h"
#include "core/utils/app_toast.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "support/notice_recorder.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace authtest {

inline const QSize kWide(1440, 900);
inline const QSize kNarrow(375, 812);

// The password flag is left out unless asked for, so the default is a user who may go straight on.
inline QJsonObject userJson(const QString& status = QStringLiteral("active"), bool mustChange = false) {
  QJsonObject user = testscope::ownerJson();
  user["status"] = status;
  if (mustChange) user["isPasswordChangeRequired"] = true;
  return user;
}

inline ScriptedResponse sessionReply(const QJsonObject& user) {
  return ScriptedResponse::data(QJsonObject{
      {"accessToken", testscope::kAccessToken}, {"refreshToken", testscope::kRefreshToken}, {"user", user}});
}

class AuthScreensTest : public ::testing::Test {
 protected:
  AuthScreensTest() {
    testscope::useBackend(backend, /*forStartUp=*/true);
    backend.onJson("GET", "/api/v1/localizations", 200, QJsonObject{{"data", QJsonArray{}}});
    backend.onJson("GET", "/api/v1/business/:id", 200,
                   QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"businessName", "Perera Stores"}}}});
    backend.onJson("GET", "/api/v1/locations", 200, QJsonObject{{"data", QJsonArray{}}});
    store = testscope::secureStore();
  }
  ~AuthScreensTest() override {
    // The window's widgets refer to the container, a member, so they are deleted here before the
    // members go.
    delete window;
    QApplication::processEvents();
  }

  AppRouter& router() { return container->read(routerProvider); }
  AuthNotifier& auth() { return container->read(authProvider); }

  // A window with the router's view, on "/splash".
  void mount(QSize size) {
    // A store that a test has already set is kept. The container takes `store` and `posHive` as
    // they are now, so a test that wants its own must assign it before this call.
    if (!posHive) posHive = testscope::posStore();
    container = testscope::rootContainer(store, posHive);
    window = new QWidget;
    window->resize(size);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router().createView(*container, window));
    window->show();
  }

  void open(const QString& location, QSize size = kWide) {
    mount(size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The router redirects by session status, so navigating while it is still loading could end
    // somewhere else.
    ASSERT_TRUE(testui::waitUntil([&] {
      const AuthStatus s = auth().state().status;
      return s != AuthStatus::initial && s != AuthStatus::loading;
    }));
    router().go(location);
    // Must arrive exactly where asked: a redirect to another page fails here, with the actual
    // location in the message.
    ASSERT_TRUE(testui::waitUntil([&] { return router().location() == location; }))
        << router().location().toStdString();
  }

  template <class T>
  T* page() {
    // Searches the page shown now; after navigation the pointer must be fetched again.
    return testui::findOnPage<T>(router().currentPage());
  }

  static void type(CustomTextField* field, const QString& text) {
    // Cleared first because key clicks add to the text already there.
    field->lineEdit()->clear();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
  }
  static void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static QString toast() { return testui::toastText(); }
  void shot(const QString& name) {
    QApplication::processEvents();
    testui::saveScreenshot(window, name);
  }

  // Declared first and destroyed last, so it outlives the container whose holders call it.
  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  std::shared_ptr<PosHiveService> posHive;
  std::unique_ptr<ProviderContainer> container;
  QWidget* window = nullptr;
};

}  // namespace authtest
