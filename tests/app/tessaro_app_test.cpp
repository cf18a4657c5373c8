// The root view with the real router, holders and layers, against the test back
// end and a real secure store.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/app_lock_screen.h"
#include "features/auth/presentation/screens/splash_screen.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/routes/router_error_page.h"
#include "core/services/rate_limit_service.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/app_toast.h"
#include "core/utils/design_size.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/toast_card.h"
#include "shell/widgets/app_lock_overlay.h"
#include "shell/widgets/idle_watcher.h"
#include "shell/widgets/rate_limit_banner.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The limits 1280, 960 and 600 belong to the larger size, and the values just below them to the
// next one down. 1279.5 still gives 1024 x 768, so a side is not rounded up before it is compared.
TEST(DesignSize, ChosenFromTheLongestSideOfTheFirstView) {
  const struct {
    // An empty side stands for a view that does not exist yet. Its 812 lies between 600 and 959,
    // hence 768 x 1024.
    std::optional<double> side;
    QSize size;
  } table[] = {
      {1280, {1440, 900}},         {1279.5, {1024, 768}},       {960, {1024, 768}},
      {959, {768, 1024}},          {600, {768, 1024}},          {599, {375, 812}},
      {std::nan(""), {1440, 900}}, {std::nullopt, {768, 1024}},  // no view yet counts as 812
  };
  for (const auto& row : table) {
    // A missing side is printed as -1, so that a failing row can be told from the others.
    EXPECT_EQ(DesignSize::forLongestSide(row.side), row.size) << (row.side ? *row.side : -1);
  }
}

// Setting up and opening are kept apart: the constructor prepares the back end and the store, and
// a test adds its session, lock, overrides or environment before it calls open(), which builds the
// container and the root view from them.
class TessaroAppTest : public ::testing::Test {
 protected:
  TessaroAppTest() {
    ApiConfig::setBaseUrl(backend.baseUrl());
    // The root view asks for the translations as soon as it is built, so every test needs an
    // answer to this, even an empty one.
    backend.onJson("GET", "/api/v1/localizations", 200, QJsonObject{{"data", QJsonArray{}}});
    store = testscope::secureStore();
  }
  // The body runs before the members are destroyed, so the root view goes while the container,
  // first view and back end it works with still exist, and events left in the queue are handled in
  // that time too. Deleting a null root is harmless when a test has already done it.
  ~TessaroAppTest() override {
    delete root;
    QApplication::processEvents();
  }

  // A second call replaces the container, so the root view built on the old one has to be deleted
  // first. The ASSERT at the end leaves this method alone, not the test.
  void open() {
    std::vector<Override> overrides{secureStorageServiceProvider.overrideWithValue(store)};
    // The overrides are copied, not moved out, so they are there again for another open().
    for (const Override& o : extraOverrides) overrides.push_back(o);
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    // The longest side of this view, 1280, picks the 1440 x 900 design size.
    firstView.resize(1280, 720);
    root = new TessaroApp(*container, &firstView);
    root->resize(1280, 720);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  }

  // Members are destroyed in reverse order, so the back end, declared first, outlives the
  // container whose holders send requests to it.
  TestBackend backend;
  std::vector<Override> extraOverrides;
  std::shared_ptr<SecureStorageService> store;
  std::unique_ptr<ProviderContainer> container;
  QWidget firstView;
  // Owned by the fixture although it is a raw pointer: the destructor deletes it, and a test that
  // deletes it earlier must set it to null.
  TessaroApp* root = nullptr;
};

TEST_F(TessaroAppTest, StartsOnSplashThroughTheRouterWithTheFrameSettings) {
  open();
  EXPECT_EQ(root->router().location(), QStringLiteral("/splash"));
  QWidget* page = root->router().currentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(dynamic_cast<SplashScreen*>(page), nullptr);
  // The splash page could be current with an error page left somewhere beneath the root, so the
  // whole tree is searched.
  for (QWidget* w : root->findChildren<QWidget*>()) EXPECT_EQ(dynamic_cast<RouterErrorPage*>(w), nullptr);
  // Same object, not merely the same location: the view must use the router the container holds.
  EXPECT_EQ(&root->router(), &container->read(routerProvider));

  EXPECT_EQ(root->designSize(), QSize(1440, 900));
  EXPECT_EQ(DesignSize::of(page), QSize(1440, 900));
  EXPECT_EQ(root->windowTitle(), QStringLiteral("Kavori"));
  EXPECT_EQ(page->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(root->idleWatcher()->idleTime(), std::chrono::seconds(120));
  EXPECT_EQ(scaffoldMessengerKey.currentState(), root);
  // The language holder asked for the translations as soon as the view was built.
  EXPECT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/localizations").empty(); }));
  testui::saveScreenshot(root, QStringLiteral("root_view_splash"));
}

// KAVORI_IDLE_SECONDS, read at start, replaces the two minutes when it is a
// whole number of seconds above 0.
TEST_F(TessaroAppTest, TheIdleTimeIsReadFromTheEnvironmentAtStart) {
  const struct {
    const char* value;
    int seconds;
  } cases[] = {{"7", 7}, {"0", 120}, {"-3", 120}, {"soon", 120}};
  for (const auto& c : cases) {
    // The variable is set around open() alone and removed right after it, so the value cannot
    // reach later tests; that it still takes effect shows it is read while the view is built.
    qputenv("KAVORI_IDLE_SECONDS", c.value);
    open();
    qunsetenv("KAVORI_IDLE_SECONDS");
    EXPECT_EQ(root->idleWatcher()->idleTime(), std::chrono::seconds(c.seconds)) << c.value;
    // open() overwrites the pointer and the container, so the view has to go before the next
    // round, and null keeps the destructor from deleting it twice.
    delete root;
    root = nullptr;
  }
}

// Layers are added from the bottom up, and childAt tells which one is hit at a given point. It
// gives the deepest child, so most checks accept a descendant of the expected layer as well as the
// layer itself.
TEST_F(TessaroAppTest, LayersStackPageToastsBannerThenTheLock) {
  // Session and lock have to be in the store before open(), as the lock screen appears on the
  // strength of what is stored.
  testscope::storeSession(*store);
  testscope::storeAppLock(*store, QStringLiteral("4821"));
  open();
  QWidget* routerView = root->router().view();

  AppToast::showSuccess(QStringLiteral("Saved"));
  ToastCard* toast = AppToast::current();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->parentWidget(), routerView);  // above the page, in the router's overlay
  // The toast moves in over kEnterMs; with 80 ms to spare it has reached its place, and its centre
  // can be used for the hit test.
  QTest::qWait(ToastCard::kEnterMs + 80);
  EXPECT_EQ(routerView->childAt(toast->geometry().center()), toast);

  // An in-window dialog lies over the page and beneath the toast.
  OverlayHost* dialogs = appOverlayHostKey.current();
  ASSERT_NE(dialogs, nullptr);
  EXPECT_EQ(dialogs->parentWidget(), routerView);
  // The result is a task that finishes when the dialog closes, so it is kept here and awaited
  // after the dismissal below.
  auto dialog = OverlayHost::showDialog<int>(root->router().currentPage(), new QLabel(QStringLiteral("Dialog")));
  ASSERT_EQ(dialogs->count(), 1);
  QWidget* underToast = routerView->childAt(toast->geometry().center());
  EXPECT_TRUE(underToast == toast || toast->isAncestorOf(underToast));
  QWidget* middle = routerView->childAt(routerView->rect().center());
  EXPECT_TRUE(middle == dialogs || dialogs->isAncestorOf(middle));
  OverlayHost::dismiss(dialogs->topContent());
  // A dismissed dialog ends its task without a value, which sets it apart from one answered with
  // an int.
  EXPECT_FALSE(QCoro::waitFor(std::move(dialog)).has_value());

  // Two requests left is enough to bring up the banner, and it is expected at once, without a
  // wait.
  container->read(rateLimitServiceProvider).setWarning(2);
  RateLimitBanner* banner = root->rateLimitBanner();
  ASSERT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->parentWidget(), root->pageStack());
  EXPECT_EQ(banner->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(banner->width(), root->width());
  // The banner lies over the top edge of the page and its toasts.
  const QPoint top(root->width() / 2, banner->height() / 2);
  QWidget* atTop = root->pageStack()->childAt(top);
  EXPECT_TRUE(atTop == banner || banner->isAncestorOf(atTop));

  // The stored session and lock: the lock screen covers everything.
  ASSERT_TRUE(testui::waitUntil([&] { return root->lockOverlay()->lockScreen() != nullptr; }));
  // Fetched after the wait, because the overlay has no lock screen until the stored lock has been
  // read.
  AppLockScreen* lock = root->lockOverlay()->lockScreen();
  QTest::qWait(100);
  // The muted hint keeps its colour under the frame's style sheet.
  EXPECT_EQ(lock->hintLabel()->palette().color(QPalette::WindowText), AppTextStyles::bodyMedium(false, true).color);
  EXPECT_EQ(lock->findChild<QScrollArea*>()->verticalScrollBar()->isVisible(), false);  // fits 1280 x 720
  // The first point is the middle of the banner, which was on top there a moment ago; the others
  // lie near the upper right corner and the lower edge. All must now hit the lock.
  for (QPoint p : {top, QPoint(root->width() - 30, 40), QPoint(root->width() / 2, root->height() - 10)}) {
    QWidget* hit = root->childAt(p);
    EXPECT_TRUE(hit == lock || lock->isAncestorOf(hit)) << p.x() << "," << p.y();
  }
  testui::saveScreenshot(root, QStringLiteral("root_view_locked"));
}

TEST_F(TessaroAppTest, ASignedInOwnerReachesTheNavigationShell) {
  testscope::storeSession(*store);
  backend.onJson("GET", "/api/v1/business/:id", 200,
                 QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"businessName", "Perera Stores"}}}});
  open();
  // No splash screen yet: the signed-in user is taken to the dashboard branch.
  root->router().go(QStringLiteral("/"));
  // The shell and its sidebar are waited for one after the other, since the page is read from the
  // router once both are there.
  ASSERT_TRUE(testui::waitUntil([&] { return root->findChild<QWidget*>(QStringLiteral("mainNavigationShell")); }));
  ASSERT_TRUE(testui::waitUntil([&] { return root->findChild<QWidget*>(QStringLiteral("navigationSidebar")); }));
  QWidget* page = root->router().currentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("dashboardScreen"));
  // findChildren also returns hidden labels, so the business name counts when the label bearing it
  // is visible.
  EXPECT_TRUE(testui::waitUntil([&] {
    for (QLabel* l : root->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QStringLiteral("Perera Stores")) return true;
    return false;
  }));
  testui::saveScreenshot(root, QStringLiteral("root_view_navigation_shell"));
}

TEST_F(TessaroAppTest, ASaleTheServerRefusedIsNamedOnceAfterSignIn) {
  testscope::storeSession(*store);
  // The refused sale is put in the box before open(), so that the view finds it on its first look
  // at the queue.
  auto hive = QCoro::waitFor(PosHiveService::init(testenv::makeDir("refused-store")));
  hive->unSyncedInvoicesBox().putNow(QStringLiteral("L42"), QJsonObject{{"localId", "L42"},
                                                                        {"saleNumber", "POS-0042"},
                                                                        {"status", "rejected"},
                                                                        {"lastError", "Duplicate serial number IMEI-1"},
                                                                        {"businessId", "b1"},
                                                                        {"invoiceJson", R"({"localId":"L42"})"}});
  extraOverrides.push_back(posHiveProvider.overrideWithValue(hive));
  open();
  ASSERT_TRUE(testui::waitUntil([&] {
    // The message is put together from the row's saleNumber and lastError.
    return AppToast::current() &&
           AppToast::current()->message() == "Sale POS-0042 was refused by the server: Duplicate serial number IMEI-1";
  }));
  // The card is remembered by address: another notice would show a new ToastCard, even with the
  // same text.
  ToastCard* shown = AppToast::current();
  // The queue's state is published again: the same sale is not named again.
  container->read(syncNotifierProvider).initPendingCount();
  QApplication::processEvents();
  EXPECT_EQ(AppToast::current(), shown);
  EXPECT_EQ(backend.count("POST", "/api/v1/pos-sales"), 0);  // automatic runs leave it alone
}

TEST_F(TessaroAppTest, AThemeChangeRebuildsTheFrameAndKeepsTheRouter) {
  open();
  // Router and page are kept to show at the end that two theme changes replaced neither.
  AppRouter* router = &root->router();
  QWidget* page = router->currentPage();
  tasktest::awaitTask(container->read(themeProvider).setThemeMode(ThemeMode::dark));
  EXPECT_TRUE(root->isDarkTheme());
  // The old look fades out over 200 ms, letting clicks through, then goes.
  QWidget* fade = root->findChild<QWidget*>(QStringLiteral("themeFade"));
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The limit of 1500 ms is well above the 200 ms of the fade, to allow for a slow machine.
  EXPECT_TRUE(
      testui::waitUntil([&] { return root->findChild<QWidget*>(QStringLiteral("themeFade")) == nullptr; }, 1500));
  // Lightness runs from 0 to 255, so below 128 means the darker half.
  EXPECT_LT(root->palette().color(QPalette::Window).lightness(), 128);
  // The splash draws its own water picture in both themes: only the frame follows.
  ASSERT_NE(page->findChild<QLabel*>(QStringLiteral("rootTitle")), nullptr);
  EXPECT_TRUE(PanelParts::isDark(page));  // dialogs opened from the page take the dark look
  testui::saveScreenshot(root, QStringLiteral("root_view_splash_dark"));
  // Going back to light shows that the page follows in both directions, not just on the first
  // change.
  tasktest::awaitTask(container->read(themeProvider).setThemeMode(ThemeMode::light));
  EXPECT_FALSE(root->isDarkTheme());
  EXPECT_FALSE(PanelParts::isDark(page));
  EXPECT_EQ(&root->router(), router);
  EXPECT_EQ(router->currentPage(), page);
  EXPECT_EQ(router->location(), QStringLiteral("/splash"));
}

}  // namespace
