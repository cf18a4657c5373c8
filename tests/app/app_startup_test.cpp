// The app module's start-up, run in this process: the real engine view, the
// window plug-in faked, a secure store over a fixed key, the test back end.

#include "app_startup.h"

#include "features/auth/presentation/providers/auth_provider.h"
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
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <future>
#include <utility>

namespace {

using tasktest::awaitTask;

// What start-up logged, and what was on screen when the bootstrap line came.
struct LogCapture {
  // Qt's message handler is a plain function with no user data, so it finds its capture through
  // this pointer. Only one capture can be active at a time.
  static inline LogCapture* current = nullptr;
  QStringList lines;
  // Both flags start as true, so a bootstrap line that never comes fails the test's EXPECT_FALSE
  // checks and cannot pass unnoticed.
  bool contentAtBootstrapLine = true;
  bool routerAtBootstrapLine = true;
  EngineView* view = nullptr;
  QtMessageHandler previous = nullptr;

  explicit LogCapture(EngineView* v) : view(v) {
    current = this;
    previous = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    // The old handler goes back first, so that a message logged afterwards no longer reaches this
    // object.
    qInstallMessageHandler(previous);
    current = nullptr;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogCapture* self = current;
    if (self) {
      self->lines << message;
      // The handler runs inside the logging call itself, so the view and the root scope are seen
      // exactly as they were when the line was written.
      if (message.startsWith(QString::fromUtf8("⚡ Pre-UI bootstrap ready in "))) {
        self->contentAtBootstrapLine = self->view->content() != nullptr;
        ProviderContainer* root = rootProviderContainer();
        self->routerAtBootstrapLine = root && root->exists(routerProvider);
      }
      // Messages are passed on, so the test's normal log output is kept.
      if (self->previous) self->previous(type, context, message);
    }
  }
};

// Each test gets its own back end, secure store, engine and fake window. These outlive a single
// start, so a second start() acts as a restart of the same installation with a new view. The view
// is a raw pointer owned by the fixture, and null until a test or start() creates it.
class AppStartupTest : public ::testing::Test {
 protected:
  AppStartupTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    store = testscope::secureStore();
    engine.plugins().add(WindowManagementApi::kRegistrarName, window);
  }
  ~AppStartupTest() override {
    // Deleted in the destructor's body, while the engine, store and back end still exist; the
    // members go only after it. The event pass then handles what the deletion has posted.
    delete view;
    QApplication::processEvents();
  }

  // One start, in a fresh view; returns once start-up has finished.
  void start() {
    // The previous run's view goes before the new one is made. On the first call the pointer is
    // null and the delete does nothing.
    delete view;
    view = new EngineView();
    view->resize(1280, 720);
    StartupOptions options;
    // Start-up gets the fixture's store through this override, so a test can fill it beforehand
    // and read it afterwards.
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
  // The first start has also left its mark in the preferences; that mark is what makes the second
  // start keep the token.
  EXPECT_EQ(rootProviderContainer()->read(preferencesProvider).isAppInstalledFirstRun(), false);

  awaitTask(store->write(QStringLiteral("access_token"), QStringLiteral("mine")));
  start();
  EXPECT_EQ(awaitTask(store->read(QStringLiteral("access_token"))), QStringLiteral("mine"));
  // Two starts with three calls each, in this order: the window is maximized before it is shown,
  // and focused last.
  EXPECT_EQ(window->calls, (std::vector<std::string>{"maximize", "show", "focus", "maximize", "show", "focus"}));

  // Preferences lost some other way (a new installation over the old store): a first run again.
  rootProviderContainer()->read(preferencesProvider).clearAll();
  start();
  EXPECT_FALSE(awaitTask(store->read(QStringLiteral("access_token"))).has_value());
}

// Sign out, sign in again, restart: the sign-out wipe keeps the installation's
// first-run mark, so the restart takes the new session as it is.
TEST_F(AppStartupTest, ASessionStartedAfterASignOutSurvivesTheRestart) {
  const QString access = QStringLiteral("h.eyJzdWIiOiJ1MSJ9.access");
  backend.onJson("POST", "/api/v1/auth/login", 200,
                 QJsonObject{{"data", QJsonObject{{"accessToken", access},
                                                  {"refreshToken", "h.eyJzdWIiOiJ1MSJ9.refresh"},
                                                  {"user", testscope::ownerJson()}}}});
  backend.onJson("POST", "/api/v1/auth/logout", 200, QJsonObject{{"message", "bye"}});
  backend.onJson("GET", "/api/v1/business/:id", 200,
                 QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"businessName", "Perera Stores"}}}});
  // The provider is looked up at each use, so that after the second start() the checks read that
  // run's root scope and not a reference from the first.
  const auto auth = [] { return &rootProviderContainer()->read(authProvider); };
  // Waits until the session check has reached a verdict; initial and loading are only steps on the
  // way to it.
  const auto settled = [&] {
    return testui::waitUntil([&] {
      const AuthStatus s = auth()->state().status;
      return s != AuthStatus::initial && s != AuthStatus::loading;
    });
  };

  start();
  ASSERT_TRUE(settled());
  awaitTask(auth()->login(QStringLiteral("owner@shop.lk"), QStringLiteral("Secret@123")));
  ASSERT_EQ(auth()->state().status, AuthStatus::authenticated);
  ASSERT_TRUE(awaitTask(auth()->logout()));
  ASSERT_EQ(auth()->state().status, AuthStatus::unauthenticated);
  // Checked between the sign-out and the next sign-in: if the wipe had taken the mark, the restart
  // below would empty the store and lose the new session.
  EXPECT_EQ(rootProviderContainer()->read(preferencesProvider).isAppInstalledFirstRun(), false);
  awaitTask(auth()->login(QStringLiteral("owner@shop.lk"), QStringLiteral("Secret@123")));
  ASSERT_EQ(auth()->state().status, AuthStatus::authenticated);

  start();
  ASSERT_TRUE(settled());
  EXPECT_EQ(auth()->state().status, AuthStatus::authenticated);
  EXPECT_EQ(auth()->state().user->id, QStringLiteral("u1"));
  EXPECT_EQ(awaitTask(store->getAccessToken()), access);
  // The two sign-ins above are the only ones, so the restart restored the session from the store
  // without a third.
  EXPECT_EQ(backend.count("POST", "/api/v1/auth/login"), 2);
}

TEST_F(AppStartupTest, TheRootViewComesAfterTheBootstrapLine) {
  view = new EngineView();
  view->resize(1280, 720);
  // Start-up is called directly here instead of through start(), because the capture needs the
  // view before start-up begins to log.
  LogCapture log(view);
  StartupOptions options;
  options.overrides.push_back(secureStorageServiceProvider.overrideWithValue(store));
  awaitTask(startApplication(&engine, QPointer<EngineView>(view), std::move(options)));

  const QRegularExpression line(QString::fromUtf8("^⚡ Pre-UI bootstrap ready in \\d+ms$"));
  // The anchored pattern must match exactly one line; a failure prints the whole log.
  EXPECT_EQ(log.lines.filter(line).size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(log.contentAtBootstrapLine);
  EXPECT_FALSE(log.routerAtBootstrapLine);
  auto* root = qobject_cast<TessaroApp*>(view->content());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->router().location(), QStringLiteral("/splash"));
  EXPECT_EQ(root->designSize(), QSize(1440, 900));  // from the host window's 1280 x 720
}

// The store's worker is held before it reads the file: the root view is built
// and drawn meanwhile, and what needs the store gets it once the opening is let go.
TEST_F(AppStartupTest, TheFirstPageIsDrawnBeforeTheStoreHasOpened) {
  const QString folder = testenv::makeDir(QStringLiteral("held-store"));
  {
    // The inner block drops this handle on the store before start-up opens the same folder.
    auto seeded = awaitTask(PosHiveService::init(folder));
    seeded->productsBox().putNow(QStringLiteral("p1"), QJsonObject{{"serverId", "p1"}, {"name", "Tea"}});
  }
  // Let go at the end whatever happens, so that a failed check does not leave the worker waiting.
  struct Release {
    std::promise<void> promise;
    bool done = false;
    // A promise throws when it is set twice. The flag lets the test release the store early and
    // the destructor call this again without harm.
    void now() {
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Release() { now(); }
  } release;
  // The open hook is kept in a std::function, which needs copyable captures; a shared_future can
  // be copied, a plain future cannot.
  std::shared_future<void> released = release.promise.get_future().share();
  std::shared_ptr<PosHiveService> hive;
  view = new EngineView();
  view->resize(1280, 720);
  int frames = 0;
  bool openAtFirstFrame = true;
  QObject::connect(view, &EngineView::frameProduced, view, [&] {
    // Only the first frame records the state, so later frames cannot overwrite it. A store not yet
    // created counts as not open.
    if (frames++ == 0) openAtFirstFrame = hive && hive->isOpen();
  });
  view->setNextFrameCallback([] {});
  StartupOptions options;
  options.overrides.push_back(secureStorageServiceProvider.overrideWithValue(store));
  options.openPosStore = [&hive, folder, released] {
    // The hook holds up the opening until the release, while the handle is kept in hive so that
    // the test can ask isOpen meanwhile.
    hive = PosHiveService::open(folder, [released] { released.wait(); });
    return hive;
  };
  // Started but not awaited: the task needs the store, and the store waits for release.now(), so
  // awaiting here would never end.
  QCoro::Task<> starting = startApplication(&engine, QPointer<EngineView>(view), std::move(options));

  ASSERT_TRUE(testui::waitUntil([&] { return frames > 0; }, 15000));
  ASSERT_NE(qobject_cast<TessaroApp*>(view->content()), nullptr);
  EXPECT_FALSE(openAtFirstFrame);
  EXPECT_FALSE(hive->isOpen());
  EXPECT_EQ(qobject_cast<TessaroApp*>(view->content())->router().location(), QStringLiteral("/splash"));

  release.now();
  awaitTask(std::move(starting));
  EXPECT_TRUE(hive->isOpen());
  // The key seeded at the top comes back through the provider, so start-up has opened that
  // folder's data and not an empty store.
  EXPECT_EQ(rootProviderContainer()->read(posHiveProvider).productsBox().keys(), QStringList{"p1"});
  EXPECT_NE(qobject_cast<TessaroApp*>(view->content()), nullptr);  // still the root view
}

TEST_F(AppStartupTest, AStoreThatCannotBeOpenedKeepsAClearPageNamingTheFile) {
  const QString path = PosHiveService::defaultFolder() + QStringLiteral("/pos_local_store.sqlite");
  // QFile creates a file but not its folder, so the folder has to exist before the open below.
  QDir().mkpath(PosHiveService::defaultFolder());
  QFile damaged(path);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // An SQLite file starts with a fixed header text, so 4096 bytes of 'x' cannot be opened as a
  // database.
  damaged.write(QByteArray(4096, 'x'));
  damaged.close();

  start();
  ASSERT_NE(view->content(), nullptr);
  // Start-up has finished and set a page, but not the root view: the error page stands in its
  // place.
  EXPECT_EQ(qobject_cast<TessaroApp*>(view->content()), nullptr);
  auto* text = view->content()->findChild<QLabel*>(QStringLiteral("startupError"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith(QStringLiteral("Kavori could not open its local sales store.")));
  EXPECT_TRUE(text->text().contains(path));
  EXPECT_TRUE(text->text().contains(QStringLiteral("Close every other copy of Kavori")));
  view->resize(900, 400);
  testui::saveScreenshot(view, QStringLiteral("startup_store_failure"));
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));  // left in place, untouched
}

}  // namespace
