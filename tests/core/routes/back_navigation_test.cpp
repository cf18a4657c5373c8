// Back requests without a button (Alt+Left, the mouse's back button, Escape on a
// pushed page) on the router's own view, and the error page's ways out.

#include "core/routes/back_navigation.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/routes/router_error_page.h"
#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/overlay_host.h"
#include "route_test_pages.h"
#include "support/widget_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

class BackNavigationTest : public ::testing::Test {
 protected:
  void makeRouter(const QString& initial) {
    RouterConfig config;
    config.initialLocation = initial;
    config.routes = routetest::sampleTable();
    // A full-window page with its own back button, which goes to "/documents".
    config.routes.insert(
        config.routes.begin(), AppRoute(QStringLiteral("/own-back"), [](const PageContext& ctx) -> QWidget* {
          auto* page = new QWidget();
          auto* back = new QToolButton(page);
          back->setObjectName(QStringLiteral("appBarBack"));
          AppRouter* router = &ctx.router;
          QObject::connect(back, &QToolButton::clicked, page, [router] { router->go(QStringLiteral("/documents")); });
          new QVBoxLayout(page);
          page->layout()->addWidget(back);
          return page;
        }));
    router = std::make_unique<AppRouter>(std::move(config));
    view = router->createView(container);
    host = new OverlayHost(view);
    view->resize(800, 600);
    view->show();
    QApplication::processEvents();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QWidget* page() const { return router->currentPage(); }
  // A text field with the focus on "/search", pushed over home.
  QLineEdit* focusedFieldOnSearch() {
    makeRouter(QStringLiteral("/"));
    router->push(QStringLiteral("/search"));
    settle();
    auto* field = new QLineEdit(page());
    field->show();
    field->setFocus();
    return field;
  }

 public:
  // The three back requests, each sent to the page on screen.
  void altLeft() {
    QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
    settle();
  }
  void escape() {
    QTest::keyClick(page(), Qt::Key_Escape);
    settle();
  }
  void mouseBack() {
    QTest::mouseClick(page(), Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
    settle();
  }

 protected:
  ProviderContainer container;
  std::unique_ptr<AppRouter> router;
  QPointer<QWidget> view;
  OverlayHost* host = nullptr;
};

TEST_F(BackNavigationTest, EachBackRequestClosesAPushedPage) {
  makeRouter(QStringLiteral("/pos"));
  const std::vector<std::pair<const char*, std::function<void(BackNavigationTest&)>>> requests = {
      {"Alt+Left", [](BackNavigationTest& t) { t.altLeft(); }},
      {"Escape", [](BackNavigationTest& t) { t.escape(); }},
      {"mouse back", [](BackNavigationTest& t) { t.mouseBack(); }},
  };
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    // A full-window page over another, and a branch page pushed inside the shell.
    router->go(QStringLiteral("/pos"));
    router->push(QStringLiteral("/pos/history"));
    settle();
    request(*this);
    EXPECT_EQ(router->location(), QStringLiteral("/pos"));
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/search"));
    settle();
    request(*this);
    EXPECT_EQ(router->location(), QStringLiteral("/"));
  }
}

TEST_F(BackNavigationTest, BackspaceInAFieldEditsTheTextAndStaysOnThePage) {
  QLineEdit* field = focusedFieldOnSearch();
  QTest::keyClicks(field, QStringLiteral("ab"));
  QTest::keyClick(field, Qt::Key_Backspace);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/search"));
  EXPECT_EQ(field->text(), QStringLiteral("a"));
}

TEST_F(BackNavigationTest, EscapeClosesAListFloatingUnderTheFieldBeforeThePage) {
  QLineEdit* field = focusedFieldOnSearch();
  // The field's owner closes its list on Escape, as a picker does.
  QPointer<AnchoredFloatingList> list = new AnchoredFloatingList(field, field->height(), 200, 200);
  list->show();
  struct CloseOnEscape : QObject {
    QPointer<AnchoredFloatingList>* list;
    explicit CloseOnEscape(QPointer<AnchoredFloatingList>* l) : list(l) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::KeyPress || !*list) return false;
      if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
      (*list)->hide();
      return true;
    }
  } closer(&list);
  field->installEventFilter(&closer);
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/search"));
  EXPECT_FALSE(list->isVisible());
  // With the list closed, Escape goes back.
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
  delete list.data();
}

TEST_F(BackNavigationTest, AReplacedPageGoesToItsParentButEscapeLeavesIt) {
  makeRouter(QStringLiteral("/pos/history"));
  // Nothing below it: Escape is the page's own key.
  escape();
  EXPECT_EQ(router->location(), QStringLiteral("/pos/history"));
  // Alt+Left and the mouse follow the parent table, as the app bar's button does.
  altLeft();
  EXPECT_EQ(router->location(), QStringLiteral("/analytics?tab=pl"));
  router->go(QStringLiteral("/pos/history/7"));
  mouseBack();
  EXPECT_EQ(router->location(), QStringLiteral("/analytics?tab=pl"));
  // No parent and nothing below: nothing happens.
  router->go(QStringLiteral("/welcome"));
  altLeft();
  EXPECT_EQ(router->location(), QStringLiteral("/welcome"));
}

TEST_F(BackNavigationTest, ThePagesOwnBackButtonIsWhatBackPresses) {
  makeRouter(QStringLiteral("/"));
  router->push(QStringLiteral("/own-back"));
  settle();
  ASSERT_NE(BackNavigation::shownBackButton(*router), nullptr);
  altLeft();
  // The page's action (to "/documents"), not a plain pop back to "/".
  EXPECT_EQ(router->location(), QStringLiteral("/documents"));
}

TEST_F(BackNavigationTest, NothingGoesBackWhileADialogIsOpenOrThePageIsClosedToInput) {
  makeRouter(QStringLiteral("/"));
  router->push(QStringLiteral("/search"));
  settle();
  auto* content = new QLabel(QStringLiteral("dialog"));
  OverlayOptions options;
  options.escapeDismissible = false;
  runDetached([](QCoro::Task<std::optional<bool>> shown) -> QCoro::Task<> { co_await std::move(shown); }(
                                                             OverlayHost::showDialog<bool>(page(), content, options)),
              "test");
  settle();
  ASSERT_EQ(host->count(), 1);
  QTest::keyClick(content, Qt::Key_Left, Qt::AltModifier);
  QTest::mouseClick(content, Qt::BackButton);
  QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/search"));
  OverlayHost::dismiss(content);
  settle();
  ASSERT_EQ(host->count(), 0);

  view->setEnabled(false);
  altLeft();
  EXPECT_EQ(router->location(), QStringLiteral("/search"));
  view->setEnabled(true);
  altLeft();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
}

TEST_F(BackNavigationTest, TheErrorPageOffersHomeAndHonoursBack) {
  makeRouter(QStringLiteral("/"));
  // Reached by replacing the location: no back button, "Go to Home" leads out.
  router->go(QStringLiteral("/nope"));
  settle();
  auto* error = dynamic_cast<RouterErrorPage*>(page());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->backButton(), nullptr);
  ASSERT_NE(error->homeButton(), nullptr);
  EXPECT_EQ(error->homeButton()->text(), QStringLiteral("Go to Home"));
  EXPECT_TRUE(error->homeButton()->isVisible());
  testui::saveScreenshot(view, QStringLiteral("router_error_page_home"));
  QTest::mouseClick(error->homeButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/"));

  // Pushed: its back button and Escape go back to the page below.
  router->push(QStringLiteral("/nope"));
  settle();
  error = dynamic_cast<RouterErrorPage*>(page());
  ASSERT_NE(error, nullptr);
  ASSERT_NE(error->backButton(), nullptr);
  EXPECT_TRUE(error->backButton()->isVisible());
  testui::saveScreenshot(view, QStringLiteral("router_error_page_pushed"));
  QTest::mouseClick(error->backButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
  router->push(QStringLiteral("/nope"));
  settle();
  escape();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
}

}  // namespace
