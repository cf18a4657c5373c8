// The app module's start-up, run in this process: the real engine view, the
// window plug-in faked, a secure store over a fixed key, the test back end.

#include "app_startup.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "support/fake_plugins.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// What start-up logged, and what was on screen when the bootstrap line came.
struct LogCapture {
  static inline LogCapture* current = nullptr;
  QStringList lines;
  bool contentAtBootstrapLine = true;
  bool routerAtBootstrapLine = true;
  EngineView* view = nullptr;
  QtMessageHandler previous = nullptr;

  explicit LogCapture(EngineView* v) : view(v) {
    current = this;
    previous = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous);
    current = nullptr;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogCapture* self = current;
    if (self) {
      self->lines << message;
      if (message.startsWith(QString::fromUtf8("⚡ Pre-UI bootstrap ready in "))) {
        self->contentAtBootstrapLine = self->view->content() != nullptr;
        ProviderContainer* root = rootProviderContainer();
        self->routerAtBootstrapLine = root && root->exists(routerProvider);
      }
      if (self->previous) self->previous(type, context, message);
    }
  }
};

class AppStartupTest : public ::testing::Test {
 protected:
  AppStartupTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    store = std::make_shared<SecureStorageService>(
        SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir("secure")));
    engine.plugins().add(WindowManagementApi::kRegistrarName, window);
  }
  ~AppStartupTest() override {
    delete view;
    QApplication::processEvents();
  }

  // One start, in a fresh view; returns once start-up has finished.
  void start() {
    delete view;
    view = new EngineView();
    view->resize(1280, 720);
    StartupOptions options;
    options.overrides.push_back(secureStorageServiceProvider.overrideWithValue(store));
    awaitTask(startApplication(&engine, QPointer<EngineView>(view), std::move(options)));
  }

  TestBackend backend;
  std::shared_ptr<SecureStorageService> store;
  Engine engine;
  std::shared_ptr<FakeWindowManagement> window = std::make_shared<FakeWindowManagement>();
  EngineView* view = nullptr;
};

TEST_F(AppStartupTest, TheFirstStartEmptiesTheSecureStoreAndTheSecondLeavesIt) {
  awaitTask(store->write(QStringLiteral("access_token"), QStringLiteral("left by another installation")));
  start();
  EXPECT_FALSE(awaitTask(store->read(QStringLiteral("access_token"))).has_value());
  EXPECT_EQ(rootProviderContainer()->read(preferencesProvider).isAppInstalledFirstRun(), false);

  awaitTask(store->write(QStringLiteral("access_token"), QStringLiteral("mine")));
  start();
  EXPECT_EQ(awaitTask(store->read(QStringLiteral("access_token"))), QStringLiteral("mine"));
  EXPECT_EQ(window->calls, (std::vector<std::string>{"maximize", "show", "focus", "maximize", "show", "focus"}));

  // The sign-out wipe clears the preferences: the next start counts as a first run.
  rootProviderContainer()->read(preferencesProvider).clearAll();
  start();
  EXPECT_FALSE(awaitTask(store->read(QStringLiteral("access_token"))).has_value());
}

TEST_F(AppStartupTest, TheRootViewComesAfterTheStoreAndTheBootstrapLine) {
  view = new EngineView();
  view->resize(1280, 720);
  LogCapture log(view);
  StartupOptions options;
  options.overrides.push_back(secureStorageServiceProvider.overrideWithValue(store));
  awaitTask(startApplication(&engine, QPointer<EngineView>(view), std::move(options)));

  const QRegularExpression line(QString::fromUtf8("^⚡ Pre-UI bootstrap ready in \\d+ms$"));
  EXPECT_EQ(log.lines.filter(line).size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(log.contentAtBootstrapLine);
  EXPECT_FALSE(log.routerAtBootstrapLine);
  auto* root = qobject_cast<TessaroApp*>(view->content());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->router().location(), QStringLiteral("/splash"));
  EXPECT_EQ(root->designSize(), QSize(1440, 900));  // from the host window's 1280 x 720
}

TEST_F(AppStartupTest, AStoreThatCannotBeOpenedKeepsAClearPageNamingTheFile) {
  const QString path = PosHiveService::defaultFolder() + QStringLiteral("/pos_local_store.sqlite");
  QDir().mkpath(PosHiveService::defaultFolder());
  QFile damaged(path);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4096, 'x'));
  damaged.close();

  start();
  ASSERT_NE(view->content(), nullptr);
  EXPECT_EQ(qobject_cast<TessaroApp*>(view->content()), nullptr);
  auto* text = view->content()->findChild<QLabel*>(QStringLiteral("startupError"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith(QStringLiteral("Kavori could not open its local sales store.")));
  EXPECT_TRUE(text->text().contains(path));
  EXPECT_TRUE(text->text().contains(QStringLiteral("Close every other copy of Kavori")));
  EXPECT_FALSE(rootProviderContainer()->exists(routerProvider));
  view->resize(900, 400);
  testui::saveScreenshot(view, QStringLiteral("startup_store_failure"));
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));  // left in place, untouched
}

}  // namespace
