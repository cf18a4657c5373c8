/*
 * Drives the app bar with real clicks and keys on pages shown by an AppRouter: which buttons
 * appear, where Back leads, what the bell counts and which settings a page publishes. AppBarTest
 * keeps one container and one router per test; makeRouter() builds the view from that container,
 * and settle() runs queued work before results are read. The unread number flows from
 * testUnreadProvider through the overridden notifications provider to the bell. After a navigation
 * the bar has to be fetched again, since currentBar() looks in whichever page is current at that
 * moment.
 */
#include "core/routes/app_router.h"
#include "core/widgets/app_bar_configurator.h"
#include "core/widgets/app_bar_leading.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/main_scaffold_key.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/unread_notifications_source.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "support/router_window.h"
#include "support/text_audit.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The unread count the bell sees, set by the test.
class UnreadCount : public StateNotifier<int> {
 public:
  void set(int n) { setState(n); }
};
const Provider<UnreadCount> testUnreadProvider("testUnread", [](Ref&) { return std::make_shared<UnreadCount>(); });

// isVisibleTo(root) asks whether the button would show if root did, so this also works for a root
// that is not on screen. A button that exists but is hidden counts as not found, which the checks
// for a missing button rely on.
QToolButton* findButton(QWidget* root, const QString& accessibleName) {
  for (QToolButton* b : root->findChildren<QToolButton*>()) {
    if (b->accessibleName() == accessibleName && b->isVisibleTo(root)) return b;
  }
  return nullptr;
}

class AppBarTest : public ::testing::Test {
 protected:
  // The bell's source is replaced by one holding a fixed number. Because the override watches
  // testUnreadProvider, a new count makes a new source, and the bar learns of it the way it would
  // of any provider change.
  AppBarTest()
      : container(std::vector<Override>{
            unreadNotificationsProvider.overrideWith([](Ref& ref) -> std::shared_ptr<UnreadNotificationsSource> {
              return std::make_shared<FixedUnreadNotifications>(ref.watch(testUnreadProvider).state());
            })}) {}

  // The router goes first, and the events it leaves behind run while the container still exists,
  // since members are destroyed only after this body ends.
  ~AppBarTest() override {
    router.reset();
    QApplication::processEvents();
  }

  // Every page is a column: a CustomAppBar titled with the page's path, and a label.
  static QWidget* barPage(const PageContext& ctx) {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    CustomAppBarOptions options;
    // The title leaves out the query that the label below shows in the full uri.
    options.title = ctx.state.matchedLocation;
    layout->addWidget(new CustomAppBar(ctx.container, options, page));
    layout->addWidget(new QLabel(ctx.state.uri, page), 1);
    return page;
  }

  // The stock paths are registered first and the extra routes follow them. The view gets the
  // fixture's own container, so a value a test sets there reaches the bars on the pages.
  void makeRouter(const QString& initial, int width = 800, RouteTable extra = {}) {
    RouterConfig config;
    config.initialLocation = initial;
    for (const char* path : {"/", "/customers", "/customers/:id", "/notifications", "/pos", "/cash-drawer"}) {
      config.routes.emplace_back(AppRoute(QString::fromLatin1(path), barPage));
    }
    for (auto& e : extra) config.routes.push_back(std::move(e));
    router = std::make_unique<AppRouter>(std::move(config));
    view = router->createView(container);
    view->resize(width, 600);
    view->show();
    settle();
  }

  // Runs queued work, deferred deletions (pages that left) and what they post.
  static void settle() {
    // Outside a running event loop processEvents() leaves deferred deletions waiting, so they are
    // sent by hand. Deleting a page can post further events, hence several rounds.
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  CustomAppBar* currentBar() const {
    QWidget* page = router->currentPage();
    return page ? page->findChild<CustomAppBar*>() : nullptr;
  }

  // Declared before the router, so it is destroyed after it.
  ProviderContainer container;
  std::unique_ptr<AppRouter> router;
  QWidget* view = nullptr;
};

TEST(AppBarLeadingTest, ParentsComeFromTheTableFirstMatchWins) {
  // An empty second value means the path has no parent. Matching goes by whole segments, so
  // /customersx is not below /customers. Specific paths can differ from their neighbours:
  // /pos/history leads to /analytics?tab=pl and /pos/checkout to /, while /analytics/branch/7
  // leads to /locations although /analytics/x has no parent at all.
  const std::vector<std::pair<const char*, std::optional<const char*>>> cases = {
      {"/customers/abc", "/customers"},
      {"/customers", std::nullopt},
      {"/customersx", std::nullopt},
      {"/invoices/new", "/documents?tab=invoices"},
      {"/quotations/q1", "/documents?tab=quotations"},
      {"/reports/view/sales", "/reports"},
      {"/reports/other", std::nullopt},
      {"/stock-transfers/7", "/stock-transfers"},
      {"/locations/l1/edit", "/locations"},
      {"/pos/history", "/analytics?tab=pl"},
      {"/pos/history/123", "/analytics?tab=pl"},
      {"/pos/analytics", "/pos/history"},
      {"/pos/checkout", "/"},
      {"/pos", std::nullopt},
      {"/analytics", "/"},
      {"/analytics/x", std::nullopt},
      {"/analytics/branch/7", "/locations"},
      {"/cash-drawer/history", "/cash-drawer"},
      {"/cash-drawer/handover", std::nullopt},
      {"/cash-drawer", "/"},
      {"/notifications", "/"},
      {"/cash-accounts/banks/7", "/cash-accounts/banks"},
      {"/cash-accounts/banks", "/cash-drawer"},
      {"/cash-accounts/safe", "/cash-drawer"},
      {"/", std::nullopt},
  };
  for (const auto& [path, parent] : cases) {
    const auto got = AppBarLeading::getParentPath(QString::fromLatin1(path));
    if (parent) {
      // An optional equals a plain value only when it holds one, so a missing parent fails here
      // too.
      EXPECT_EQ(got, QString::fromLatin1(*parent)) << path;
    } else {
      EXPECT_FALSE(got.has_value()) << path << " gave " << got.value_or(QString()).toStdString();
    }
  }
}

TEST_F(AppBarTest, TopLevelPageWithoutParentHasNoBackButtonButTheBell) {
  makeRouter(QStringLiteral("/"));
  CustomAppBar* bar = currentBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(findButton(bar, QStringLiteral("Back")), nullptr);
  EXPECT_NE(findButton(bar, QStringLiteral("Notifications")), nullptr);
  // Tablet width or wider: no menu button.
  EXPECT_EQ(findButton(bar, QStringLiteral("Menu")), nullptr);
}

TEST_F(AppBarTest, DirectlyOpenedDetailGoesToItsParentByReplacement) {
  // Nothing lies below a page opened this way, so Back can't pop; it takes the parent from the
  // path table.
  makeRouter(QStringLiteral("/customers/abc"));
  CustomAppBar* bar = currentBar();
  QToolButton* back = findButton(bar, QStringLiteral("Back"));
  ASSERT_NE(back, nullptr);
  EXPECT_NE(findButton(bar, QStringLiteral("Notifications")), nullptr);
  // Reading order for the keyboard: back, then the bell.
  back->setFocus();
  QTest::keyClick(back, Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Notifications"));
  QTest::mouseClick(back, Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/customers"));
  // One location is left: the list took the detail's place instead of being put on top of it.
  EXPECT_EQ(router->rootLocations(), QStringList{QStringLiteral("/customers")});
  // The list page itself has no parent and nothing below it.
  EXPECT_EQ(findButton(currentBar(), QStringLiteral("Back")), nullptr);
}

TEST_F(AppBarTest, PushedPageShowsNeitherBellNorMenuAndGoesBack) {
  // The window is narrow enough for the menu button. The pushed page has the same width, so the
  // button's absence there comes from the push and not from the size.
  makeRouter(QStringLiteral("/"), 400);
  EXPECT_NE(findButton(currentBar(), QStringLiteral("Menu")), nullptr);
  router->push(QStringLiteral("/pos"));
  settle();
  CustomAppBar* bar = currentBar();
  ASSERT_EQ(router->location(), QStringLiteral("/pos"));
  EXPECT_EQ(findButton(bar, QStringLiteral("Notifications")), nullptr);
  EXPECT_EQ(findButton(bar, QStringLiteral("Menu")), nullptr);
  QToolButton* back = findButton(bar, QStringLiteral("Back"));
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
}

TEST_F(AppBarTest, BackButtonAsksThePagesGuardLikeTheSystemBackAction) {
  // A shell page pushed over a full-window page: going back from it asks the
  // shell's pop guard, which here holds the page.
  ShellRoute shell;
  // The shell route is not among the stock routes, so the test hands it to makeRouter() as an
  // extra. /pos, opened first, lies outside it and is the page to return to.
  shell.branches.push_back(ShellBranch{{AppRoute(QStringLiteral("/documents"), barPage)}, {}});
  RouteTable extra;
  extra.emplace_back(std::move(shell));
  makeRouter(QStringLiteral("/pos"), 800, std::move(extra));
  router->push(QStringLiteral("/documents"));
  settle();
  ASSERT_EQ(router->location(), QStringLiteral("/documents"));
  int asked = 0;
  bool allow = false;
  // The guard counts its calls and answers with a flag the test can flip, so one guard serves for
  // both the refusal and the permission.
  router->currentShell()->setPopGuard([&] {
    ++asked;
    return allow;
  });
  QToolButton* back = findButton(currentBar(), QStringLiteral("Back"));
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  settle();
  // The click reached the guard exactly once, and its refusal left the page where it was.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(router->location(), QStringLiteral("/documents"));
  allow = true;
  QTest::mouseClick(findButton(currentBar(), QStringLiteral("Back")), Qt::LeftButton);
  settle();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(router->location(), QStringLiteral("/pos"));
}

TEST(AppBarTitleTest, ATitleElidedWhileNarrowComesBackWholeWhenThereIsRoom) {
  ProviderContainer container;
  QWidget root;
  AppTheme::apply(&root, AppTheme::lightThemeForWidth(800));
  auto* layout = new QVBoxLayout(&root);
  CustomAppBarOptions options;
  const QString title = QStringLiteral("Johan Lindqvist Fernando");
  options.title = title;
  auto* bar = new CustomAppBar(container, options, &root);
  layout->addWidget(bar);
  layout->addStretch();
  root.show();
  // Gives the text the label holds after the resize has worked through the layout. The label's own
  // text is what gets shortened, so going back from 220 to 500 passes only if the bar kept the
  // full title elsewhere and doesn't work from the cut one.
  auto titleAt = [&](int width) {
    root.resize(width, 200);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return bar->findChild<QLabel*>(QStringLiteral("appBarTitle"))->text();
  };
  EXPECT_NE(titleAt(220), title);  // elided
  EXPECT_EQ(titleAt(500), title);
  EXPECT_NE(titleAt(220), title);
  EXPECT_EQ(titleAt(900), title);
}

TEST(AppBarGuardTest, BackButtonOfAFormWithUnsavedChangesAsksBeforeClosing) {
  // A form page under a CustomAppBar, wrapped in the unsaved-changes guard.
  ProviderContainer container;
  RouterConfig config;
  config.initialLocation = QStringLiteral("/customers");
  config.routes.emplace_back(AppRoute(
      QStringLiteral("/customers"), [](const PageContext&) -> QWidget* { return new QLabel(QStringLiteral("list")); }));
  // The guard wraps the finished body and is itself the page the router receives, so it stands
  // between the Back button inside and the route outside.
  config.routes.emplace_back(AppRoute(QStringLiteral("/customers/new"), [](const PageContext& ctx) -> QWidget* {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    CustomAppBarOptions options;
    options.title = QStringLiteral("New Customer");
    column->addWidget(new CustomAppBar(ctx.container, options, body));
    auto* field = new QLineEdit(body);
    column->addWidget(field);
    auto* guard = new UnsavedChangesGuard(body);
    // textEdited fires for typing but not for setText(), so filling the field from code would not
    // mark the form as changed.
    QObject::connect(field, &QLineEdit::textEdited, guard, [guard] { guard->setHasUnsavedChanges(true); });
    return guard;
  }));
  AppRouter router(std::move(config));
  // Declared after the router and the container, so the window and the pages in it are destroyed
  // before both.
  std::unique_ptr<QWidget> root = testui::routerWindow(router, container, QSize(800, 600), /*dark=*/false);
  // Owned by the window. The confirmation opens as an entry in this host, which is why count() and
  // topContent() can observe it below.
  auto* host = new OverlayHost(root.get());
  root->show();
  router.push(QStringLiteral("/customers/new"));
  auto settle = [] {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  settle();
  ASSERT_EQ(router.location(), QStringLiteral("/customers/new"));
  QTest::keyClicks(router.currentPage()->findChild<QLineEdit*>(), QStringLiteral("Nimal"));
  QToolButton* back = findButton(router.currentPage(), QStringLiteral("Back"));
  ASSERT_NE(back, nullptr);
  QTest::mouseClick(back, Qt::LeftButton);
  settle();
  ASSERT_EQ(host->count(), 1);  // the confirmation, not a close
  EXPECT_EQ(router.location(), QStringLiteral("/customers/new"));
  QPushButton* discard = nullptr;
  // The button is found by its text, so renaming it breaks this test.
  for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
    if (b->text() == QStringLiteral("Discard")) discard = b;
  }
  ASSERT_NE(discard, nullptr);
  QTest::mouseClick(discard, Qt::LeftButton);
  // The page may leave some time after the click, so this waits for the location instead of
  // settling once.
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == QStringLiteral("/customers"); }));
  EXPECT_EQ(host->count(), 0);
}

TEST_F(AppBarTest, BellBadgeCountsUnreadUpToNinePlusAndOpensTheInbox) {
  makeRouter(QStringLiteral("/"));
  CustomAppBar* bar = currentBar();
  auto badge = [&] { return bar->findChild<QLabel*>(QStringLiteral("notificationBadge")); };
  // Zero comes first and last: at first no badge exists yet, at the end one exists and has to be
  // hidden again. 9 is the last number shown as it is; from 10 on the text is "9+".
  const std::vector<std::pair<int, QString>> cases = {{0, {}}, {1, "1"}, {9, "9"}, {10, "9+"}, {25, "9+"}, {0, {}}};
  for (const auto& [count, text] : cases) {
    container.read(testUnreadProvider).set(count);
    settle();
    // No badge is made before the first unread notification.
    EXPECT_EQ(badge() && badge()->isVisibleTo(bar), !text.isEmpty()) << count;
    if (!text.isEmpty()) {
      ASSERT_NE(badge(), nullptr);
      EXPECT_EQ(badge()->text(), text) << count;
    }
  }
  QTest::mouseClick(findButton(bar, QStringLiteral("Notifications")), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/notifications"));
  // The inbox was put on top of the page below, not in its place, so there is something to go back
  // to.
  EXPECT_TRUE(router->canPop());
}

TEST_F(AppBarTest, MenuButtonOpensTheShellDrawerOnlyWhileItsFrameIsShown) {
  makeRouter(QStringLiteral("/"), 400);
  QWidget frame;
  int opened = 0;
  // Registers the frame with the action that opens its drawer. The frame is not shown yet, so the
  // first click must not run the action.
  container.read(mainScaffoldKeyProvider).attach(&frame, [&] { ++opened; });
  QToolButton* menu = findButton(currentBar(), QStringLiteral("Menu"));
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton);
  EXPECT_EQ(opened, 0);  // the frame is not on screen
  frame.show();
  QTest::mouseClick(menu, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
}

TEST_F(AppBarTest, PreferredHeightAddsTheBottomStrip) {
  CustomAppBarOptions options;
  CustomAppBar plain(container, options);
  // 56 is the bar alone; a bottom strip of 48 brings it to 104. The maximum widget size as width
  // lets the bar fill whatever row it is put in.
  EXPECT_EQ(plain.preferredSize().height(), 56);
  EXPECT_EQ(plain.preferredSize().width(), QWIDGETSIZE_MAX);
  // The strip is handed over as a function that makes the widget, together with the height the bar
  // has to reserve for it.
  options.bottom = makeAppBarBottom([] { return new QLabel(QStringLiteral("Tabs")); }, 48);
  CustomAppBar tabbed(container, options);
  EXPECT_EQ(tabbed.preferredSize().height(), 104);
  // The bar is shown as its own window, so its real height can be compared with the height it
  // asked for.
  tabbed.show();
  settle();
  EXPECT_EQ(tabbed.height(), 104);
}

// ---- per-route settings ----

TEST_F(AppBarTest, ConfiguratorPublishesUnderItsPathAndWithdrawsWhenItsPageLeaves) {
  // A reference to the live notifier, so the later lookups see every change without reading the
  // provider again.
  auto& map = container.read(globalAppBarProvider);
  int reports = 0;
  auto sub = container.listen(globalAppBarProvider, [&] { ++reports; });
  AppRoute settingsPage(QStringLiteral("/settings"), [](const PageContext& ctx) -> QWidget* {
    auto* page = new QWidget();
    // Nobody keeps the pointer: the page owns the configurator as its child, so the configurator
    // goes when the page does, and its entry with it.
    new AppBarConfigurator(ctx.container, AppBarSettings{QStringLiteral("Settings"), {}, {}, {}, true}, page);
    return page;
  });
  RouteTable extra;
  extra.emplace_back(std::move(settingsPage));
  makeRouter(QStringLiteral("/settings"), 800, std::move(extra));
  ASSERT_NE(map.entry(QStringLiteral("/settings")), nullptr);
  EXPECT_EQ(map.entry(QStringLiteral("/settings"))->title, QStringLiteral("Settings"));
  EXPECT_EQ(map.entry(QStringLiteral("/settings"))->centerTitle, true);

  // Rebuilt with the same settings: published again as a new map.
  auto* configurator = router->currentPage()->findChild<AppBarConfigurator*>();
  // Opening the page has already caused reports, and their number is not under test, so the check
  // below looks at the difference. Equal settings still have to give one more report, neither none
  // nor two.
  const int before = reports;
  configurator->setSettings(AppBarSettings{QStringLiteral("Settings"), {}, {}, {}, true});
  settle();
  EXPECT_EQ(reports, before + 1);

  // The old page may be deleted late, so the entry is looked up only after settle() has run the
  // deferred deletions.
  router->go(QStringLiteral("/"));
  settle();
  EXPECT_EQ(map.entry(QStringLiteral("/settings")), nullptr);
}

TEST_F(AppBarTest, ConfiguratorOffTheRouterPublishesNothingAndOverwrittenEntriesStay) {
  auto& map = container.read(globalAppBarProvider);
  {
    QWidget loose;
    // Declared after its parent and so destroyed before it; otherwise the parent would try to
    // delete an object on the stack. There is no route around the widget, so the configurator
    // finds no path to publish under.
    AppBarConfigurator c(container, AppBarSettings{QStringLiteral("Loose")}, &loose);
    settle();
    EXPECT_TRUE(map.state().isEmpty());
    EXPECT_TRUE(c.currentConfig().path.isEmpty());
  }
  settle();
  // Checked again after the configurator is gone: its destruction must not touch the map either.
  EXPECT_TRUE(map.state().isEmpty());

  // Two pages on one path: the one leaving first must not remove the other's entry.
  AppRoute twin(QStringLiteral("/twin"), [](const PageContext& ctx) -> QWidget* {
    auto* page = new QWidget();
    // The title carries the query while the map's key is the bare path. Both pages therefore share
    // the entry /twin, and the title tells which of them wrote it.
    new AppBarConfigurator(ctx.container, AppBarSettings{ctx.state.uri}, page);
    return page;
  });
  RouteTable extra;
  extra.emplace_back(std::move(twin));
  makeRouter(QStringLiteral("/twin?n=1"), 800, std::move(extra));
  // Taken before the push, while the first page is still current.
  QPointer<AppBarConfigurator> first = router->currentPage()->findChild<AppBarConfigurator*>();
  router->push(QStringLiteral("/twin?n=2"));
  settle();
  ASSERT_NE(map.entry(QStringLiteral("/twin")), nullptr);
  // The later page has overwritten the entry of the one below it.
  EXPECT_EQ(map.entry(QStringLiteral("/twin"))->title, QStringLiteral("/twin?n=2"));
  // The first page's configurator leaves while the second page's entry is in
  // the map: that entry stays.
  delete first.data();
  settle();
  ASSERT_NE(map.entry(QStringLiteral("/twin")), nullptr);
  EXPECT_EQ(map.entry(QStringLiteral("/twin"))->title, QStringLiteral("/twin?n=2"));
  // The second page leaves with its own entry in place: withdrawn.
  router->pop();
  settle();
  EXPECT_EQ(map.entry(QStringLiteral("/twin")), nullptr);
}

// ---- look ----

TEST_F(AppBarTest, ScreenshotsInBothThemes) {
  // A detail page opened directly (back button to its parent, bell with a
  // badge, network indicator, an action) above a bar with a left title and tabs.
  container.read(testUnreadProvider).set(3);
  // Two bars on one page, so a single picture shows a centred title with its buttons and a left
  // title with a strip.
  AppRoute detail(QStringLiteral("/invoices/:id"), [](const PageContext& ctx) -> QWidget* {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    CustomAppBarOptions options;
    options.title = QStringLiteral("Invoice INV-0001");
    options.showNetworkIndicator = true;
    options.actions = makeAppBarActions({[] {
      auto* share = new QToolButton();
      share->setText(QStringLiteral("Share"));
      share->setAccessibleName(QStringLiteral("Share"));
      return share;
    }});
    layout->addWidget(new CustomAppBar(ctx.container, options, page));
    CustomAppBarOptions left;
    left.title = QStringLiteral("Reports");
    left.centerTitle = false;
    left.bottom = makeAppBarBottom(
        [] {
          auto* tabs = new QLabel(QStringLiteral("    Sales        Stock"));
          tabs->setStyleSheet(QStringLiteral("color: #64748B;"));
          return tabs;
        },
        48);
    layout->addWidget(new CustomAppBar(ctx.container, left, page));
    layout->addStretch(1);
    return page;
  });
  RouteTable extra;
  extra.emplace_back(std::move(detail));
  makeRouter(QStringLiteral("/invoices/inv1"), 720, std::move(extra));
  // The same live page is themed twice, so the second round also shows that the bar repaints
  // itself without being rebuilt.
  for (bool dark : {false, true}) {
    view->resize(720, 240);
    AppTheme::apply(view, dark ? AppTheme::darkThemeForWidth(720) : AppTheme::lightThemeForWidth(720));
    settle();
    // The page holds two bars; this finds the invoice one, which was added first and has the back
    // button and the badge.
    auto* bar = router->currentPage()->findChild<CustomAppBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->backgroundColor(), dark ? QColor(0x20, 0x20, 0x21) : QColor(Qt::white));
    EXPECT_NE(findButton(bar, QStringLiteral("Back")), nullptr);
    auto* badge = bar->findChild<QLabel*>(QStringLiteral("notificationBadge"));
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    // The count reads well clear of 4.5:1 in either theme, so a notice's shadow
    // or a fade passing over it leaves it legible.
    const QList<textaudit::Finding> findings = textaudit::lowContrastTexts(badge, 6.5);
    EXPECT_TRUE(findings.isEmpty()) << textaudit::describe(findings).toStdString();
    // Parks the pointer in the bottom right corner, so no button is drawn as hovered in the
    // picture.
    QTest::mouseMove(view, QPoint(view->width() - 1, view->height() - 1));
    widgettest::shoot(view, QStringLiteral("custom_app_bar"), dark);
  }
}

}  // namespace
