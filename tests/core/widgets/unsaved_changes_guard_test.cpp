/*
 * Runs a router in a real window with an overlay host above it and checks when a form page may be
 * left. Typing in the form sets the flag on its guard; a back request, a go or a branch switch
 * then either goes through or is held while a question is open. The answer comes back through a
 * coroutine, so tests wait on the event loop before they look at the result. One fixture mounts
 * two plain routes, and a second one derived from it mounts a shell with two branches and reuses
 * the same window and helpers.
 */
#include "core/widgets/unsaved_changes_guard.h"

#include "core/providers/provider.h"
#include "core/routes/app_router.h"
#include "core/widgets/overlay_host.h"
#include "support/router_window.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Matches on the caption and skips hidden buttons, so what it finds can be clicked. Gives null
// when there is none.
QPushButton* buttonIn(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>()) {
    if (b->text() == text && b->isVisible()) return b;
  }
  return nullptr;
}

// A missing label yields an empty list, so a comparison with the expected texts fails instead of
// crashing.
QStringList labelTexts(QWidget* root, const QString& objectName) {
  QStringList out;
  for (QLabel* l : root->findChildren<QLabel*>(objectName)) out << l->text();
  return out;
}

// Two flags, because false is a real answer: done tells "answered with keep editing" from "not
// answered yet".
struct Answer {
  bool done = false;
  bool discard = false;
};

// Runs up to the first wait when called, so the dialog is already open when the call returns. The
// task itself is dropped by the callers; the answer is shared so that it lives as long as the
// coroutine may write to it.
QCoro::Task<> ask(QWidget* context, bool dark, std::optional<QStringList> changes, std::shared_ptr<Answer> out) {
  out->discard = co_await UnsavedChangesGuard::showConfirmDialog(context, dark, std::move(changes));
  // Set last, so whoever sees done can rely on discard being final.
  out->done = true;
}

// Records what a pushed page hands back. The push completes when that page is closed, so done also
// tells that the page has gone. The arguments are taken by value because the coroutine outlives
// the call.
QCoro::Task<> unsavedChangesGuardPushAndRecord(AppRouter* router, QString location, std::shared_ptr<std::any> result,
                                               std::shared_ptr<bool> done) {
  *result = co_await router->push(std::move(location));
  *done = true;
}

// A form page: one field; typing marks the form as changed.
QWidget* formPage(const PageContext&) {
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  auto* field = new QLineEdit(body);
  field->setObjectName(QStringLiteral("name"));
  field->setAccessibleName(QStringLiteral("Name"));
  layout->addWidget(field);
  // The guard is the page itself and the form sits inside it, which is why the fixture can cast
  // the router's current page to a guard.
  auto* guard = new UnsavedChangesGuard(body);
  // textEdited fires for user input but not for setText, so filling the field from code would
  // leave the form unchanged. Tests therefore type with key clicks.
  QObject::connect(field, &QLineEdit::textEdited, guard, [guard] { guard->setHasUnsavedChanges(true); });
  return guard;
}

// Holds the router, the window that shows it and the overlay host. The host belongs to the window
// and is kept here as a plain pointer, so it must not be used once the window is gone.
class UnsavedChangesGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RouterConfig config;
    config.initialLocation = QStringLiteral("/list");
    config.routes.emplace_back(
        AppRoute(QStringLiteral("/list"), [](const PageContext&) { return new QLabel(QStringLiteral("list")); }));
    config.routes.emplace_back(AppRoute(QStringLiteral("/form"), formPage));
    mount(std::move(config));
  }
  // Shows the router's view in a window with the overlay host over it.
  void mount(RouterConfig config) {
    // The order is fixed: the window is built from the router, and the overlay host is then placed
    // on that window.
    m_router = std::make_unique<AppRouter>(std::move(config));
    m_root = testui::routerWindow(*m_router, m_container, QSize(800, 600), /*dark=*/false);
    m_host = new OverlayHost(m_root.get());
    m_root->show();
    // Clicks and keyboard focus need a window that is really on screen. A failure here ends the
    // set-up, and the test body is then not run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_root.get()));
  }
  void TearDown() override {
    // The window shows the router's view and so goes first. Events left over by both are processed
    // while the provider container still exists.
    m_root.reset();
    m_router.reset();
    QApplication::processEvents();
  }

  // Null when the current page is not a guard, as on "/list", so use it just while the form is on
  // top.
  UnsavedChangesGuard* guard() const { return qobject_cast<UnsavedChangesGuard*>(m_router->currentPage()); }
  QLineEdit* field() const { return m_router->currentPage()->findChild<QLineEdit*>(QStringLiteral("name")); }

  ProviderContainer m_container;
  std::unique_ptr<AppRouter> m_router;
  std::unique_ptr<QWidget> m_root;
  OverlayHost* m_host = nullptr;
};

TEST_F(UnsavedChangesGuardTest, TheDialogAnswersDiscardOnlyForDiscard) {
  struct Case {
    const char* how;
    bool discard;
  };
  // "Keep Editing" and Escape must both give false; "Discard" is the one way to true. Each case
  // opens a dialog of its own.
  for (const Case c : {Case{"Keep Editing", false}, Case{"Discard", true}, Case{"Escape", false}}) {
    SCOPED_TRACE(c.how);
    auto out = std::make_shared<Answer>();
    ask(m_root.get(), false, std::nullopt, out);
    ASSERT_EQ(m_host->count(), 1);
    QWidget* dialog = m_host->topContent();
    EXPECT_LE(m_host->topPanel()->width(), 400);
    EXPECT_EQ(m_host->topPanel()->accessibleName(), QStringLiteral("Unsaved Changes"));
    // A click outside never closes it.
    QTest::mouseClick(m_host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // Lets a close that the outside click might have started take effect before the dialog is
    // counted again.
    QApplication::processEvents();
    ASSERT_EQ(m_host->count(), 1);
    // Escape is a key and not a caption. It is sent to whatever has the focus, so this case also
    // needs the dialog to have taken the focus when it opened.
    if (QString::fromLatin1(c.how) == QLatin1String("Escape")) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      QTest::mouseClick(buttonIn(dialog, QString::fromLatin1(c.how)), Qt::LeftButton);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
    EXPECT_EQ(out->discard, c.discard);
  }
}

TEST_F(UnsavedChangesGuardTest, TheChangeListShowsOnlyWithEntries) {
  // No list and an empty list must look alike: no heading and no list, just the question with its
  // buttons.
  for (const std::optional<QStringList>& none :
       {std::optional<QStringList>(), std::optional<QStringList>(QStringList())}) {
    auto out = std::make_shared<Answer>();
    ask(m_root.get(), false, none, out);
    QWidget* dialog = m_host->topContent();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("changesHeading")), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("changesList")), nullptr);
    EXPECT_NE(buttonIn(dialog, QStringLiteral("Keep Editing")), nullptr);
    // Closes the dialog without pressing a button. The waiting coroutine must still get an answer,
    // or done would never become true.
    OverlayHost::dismiss(dialog);
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  }
  for (const bool dark : {false, true}) {
    testui::applyTheme(m_root.get(), dark);
    auto out = std::make_shared<Answer>();
    ask(m_root.get(), dark, QStringList{QStringLiteral("Customer name"), QStringLiteral("2 line items")}, out);
    QWidget* dialog = m_host->topContent();
    EXPECT_EQ(labelTexts(dialog, QStringLiteral("changesHeading")), QStringList{QStringLiteral("Changes to discard:")});
    EXPECT_EQ(labelTexts(dialog, QStringLiteral("change")),
              (QStringList{QStringLiteral("Customer name"), QStringLiteral("2 line items")}));
    QApplication::processEvents();
    testui::saveScreenshot(m_root.get(), dark ? QStringLiteral("unsaved_changes_dialog_dark")
                                              : QStringLiteral("unsaved_changes_dialog_light"));
    OverlayHost::dismiss(dialog);
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  }
}

TEST_F(UnsavedChangesGuardTest, TheBackActionAsksOnlyWhileThereAreUnsavedChanges) {
  auto pushed = std::make_shared<std::any>();
  auto done = std::make_shared<bool>(false);
  unsavedChangesGuardPushAndRecord(m_router.get(), QStringLiteral("/form"), pushed, done);
  ASSERT_EQ(m_router->location(), QStringLiteral("/form"));

  // Unsaved changes: the back request is held and the dialog asks.
  QTest::keyClicks(field(), QStringLiteral("Acme"));
  // False means that the request was held. The value passed along is not lost: once "Discard" is
  // chosen it becomes the result of the push.
  EXPECT_FALSE(m_router->maybePop(QStringLiteral("carried")));
  ASSERT_EQ(m_host->count(), 1);
  EXPECT_EQ(m_router->location(), QStringLiteral("/form"));
  QTest::mouseClick(buttonIn(m_host->topContent(), QStringLiteral("Keep Editing")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return m_host->count() == 0; }));
  // Gives a close that came late the chance to happen, so that the checks below would notice it.
  QApplication::processEvents();
  EXPECT_EQ(m_router->location(), QStringLiteral("/form"));
  EXPECT_EQ(field()->text(), QStringLiteral("Acme")) << "keeping edits keeps the values";

  // "Discard" closes the page and passes the back action's result on.
  EXPECT_FALSE(m_router->maybePop(QStringLiteral("carried")));
  ASSERT_EQ(m_host->count(), 1);
  QTest::mouseClick(buttonIn(m_host->topContent(), QStringLiteral("Discard")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
  EXPECT_EQ(m_router->location(), QStringLiteral("/list"));
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
  // result type stops the test here with a plain failure.
  ASSERT_NE(std::any_cast<QString>(pushed.get()), nullptr);
  EXPECT_EQ(std::any_cast<QString>(*pushed), QStringLiteral("carried"));

  // After a save the flag is off again and the next back request leaves at once.
  unsavedChangesGuardPushAndRecord(m_router.get(), QStringLiteral("/form"), pushed, done);
  QTest::keyClicks(field(), QStringLiteral("x"));
  // Stands for a save. The text is still in the field, so it is the flag and not the content that
  // decides whether to ask.
  guard()->setHasUnsavedChanges(false);
  EXPECT_TRUE(m_router->maybePop());
  EXPECT_EQ(m_host->count(), 0);
  EXPECT_EQ(m_router->location(), QStringLiteral("/list"));
}

TEST_F(UnsavedChangesGuardTest, APageClosedWhileAskingIsNotClosedAgain) {
  auto pushed = std::make_shared<std::any>();
  auto done = std::make_shared<bool>(false);
  // Puts a second "/list" under the form. If the closing question popped once more, one entry
  // would be left instead of two.
  m_router->push(QStringLiteral("/list"));
  unsavedChangesGuardPushAndRecord(m_router.get(), QStringLiteral("/form"), pushed, done);
  QTest::keyClicks(field(), QStringLiteral("Acme"));
  ASSERT_FALSE(m_router->maybePop());
  ASSERT_EQ(m_host->count(), 1);
  // A forced close is not held: the page goes, and the question with it.
  ASSERT_TRUE(m_router->pop());
  // (qWaitFor also runs the deferred deletion of the popped page.)
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->count() == 0; }));
  // One more round of events, so that a late second close would show in the stack below.
  QApplication::processEvents();
  EXPECT_EQ(m_router->rootLocations(), (QStringList{QStringLiteral("/list"), QStringLiteral("/list")}))
      << "only the form page went";
}

}  // namespace

namespace {

// A shell of two branches ("/home"; "/list" with the form) beside a full-window
// page: go and a branch switch ask on a form they would take away, and only then.
class LeavingAFormTest : public UnsavedChangesGuardTest {
 protected:
  // Replaces the base set-up instead of extending it, because "/list" and "/form" now live inside
  // a shell branch. The window is still built by the same mount.
  void SetUp() override {
    const auto label = [](const char* text) {
      // Keeps the bare pointer to the text, which is fine for the string literals passed here but
      // not for a temporary string.
      return [text](const PageContext&) -> QWidget* { return new QLabel(QString::fromLatin1(text)); };
    };
    RouterConfig config;
    config.initialLocation = QStringLiteral("/list");
    config.routes.emplace_back(AppRoute(QStringLiteral("/full"), label("full")));
    ShellRoute shell;
    shell.builder = [](const ShellContext& ctx) -> QWidget* {
      auto* frame = new QWidget;
      (new QVBoxLayout(frame))->addWidget(ctx.shell.branchView());
      return frame;
    };
    // The order gives the branch numbers used in the tests: 0 is "/home", 1 is "/list" with the
    // form.
    shell.branches.push_back(ShellBranch{{AppRoute(QStringLiteral("/home"), label("home"))}, {}});
    shell.branches.push_back(ShellBranch{
        {AppRoute(QStringLiteral("/list"), label("list")), AppRoute(QStringLiteral("/form"), formPage)}, {}});
    config.routes.emplace_back(std::move(shell));
    mount(std::move(config));
  }

  // Opens the form over "/list" with typed text.
  void openTypedForm() {
    // Going to "/list" first gives the form a known page beneath it, wherever the last round
    // ended. It must not meet a form with unsaved changes, or this step itself would be held.
    m_router->go(QStringLiteral("/list"));
    m_router->push(QStringLiteral("/form"));
    ASSERT_EQ(m_router->location(), QStringLiteral("/form"));
    QTest::keyClicks(field(), QStringLiteral("Acme"));
    ASSERT_TRUE(guard()->hasUnsavedChanges());
  }
  // Answers the open question; false when none is open.
  bool answer(const char* button) {
    // Not exactly one open dialog counts as a failure, so an expected question that never came
    // makes the caller's assertion fail.
    if (m_host->count() != 1) return false;
    QTest::mouseClick(buttonIn(m_host->topContent(), QString::fromLatin1(button)), Qt::LeftButton);
    const bool closed = testui::waitUntil([&] { return m_host->count() == 0; });
    // The answer reaches the guard on the next turn of the event loop.
    QTest::qWait(20);
    return closed;
  }
  // The current location must lie inside the shell, since the pointer is used unchecked.
  BranchShell& shell() const { return *m_router->currentShell(); }
};

TEST_F(LeavingAFormTest, GoAndBranchSwitchesAskOnlyWhenTheyWouldTakeTheFormAway) {
  struct Way {
    const char* name;
    std::function<void(AppRouter&)> leave;
    // Where the router must end up after "Discard". Opening branch 1 afresh lands on "/list", the
    // first page of that branch.
    const char* lands;
  };
  const std::vector<Way> ways{
      {"go in its branch", [](AppRouter& r) { r.go(QStringLiteral("/list")); }, "/list"},
      {"go to a full-window page", [](AppRouter& r) { r.go(QStringLiteral("/full")); }, "/full"},
      {"its branch afresh", [](AppRouter& r) { r.currentShell()->goBranch(1, true); }, "/list"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    openTypedForm();
    // An interceptor answers back requests only: leaving is still asked about.
    guard()->setCloseInterceptor([] { return true; });
    way.leave(*m_router);
    ASSERT_TRUE(answer("Keep Editing"));
    EXPECT_EQ(m_router->location(), QStringLiteral("/form"));
    EXPECT_EQ(field()->text(), QStringLiteral("Acme"));
    way.leave(*m_router);
    // A second request while the question is open is held without a second one.
    way.leave(*m_router);
    EXPECT_EQ(m_host->count(), 1);
    ASSERT_TRUE(answer("Discard"));
    // Discarding carries out the leave that was held, so the location changes after the answer and
    // has to be waited for.
    ASSERT_TRUE(testui::waitUntil([&] { return m_router->location() == QLatin1String(way.lands); }));
  }
}

TEST_F(LeavingAFormTest, AFormLeftInItsBranchStaysAndAsksWhenItsBranchWouldDropIt) {
  openTypedForm();
  // Another branch: the form stays in its own, nothing is asked.
  shell().goBranch(0, true);
  EXPECT_EQ(m_host->count(), 0);
  EXPECT_EQ(m_router->location(), QStringLiteral("/home"));
  // Without the second argument the branch comes back as it was left, with the form on top and its
  // text intact.
  shell().goBranch(1);
  ASSERT_EQ(m_router->location(), QStringLiteral("/form"));
  EXPECT_EQ(field()->text(), QStringLiteral("Acme"));

  // From the other branch, a location that would replace the form's stack shows
  // the form and asks there.
  shell().goBranch(0);
  // The form is out of sight at this point, yet this location would replace its stack, so the
  // router first brings the form's branch forward and holds the request there.
  m_router->go(QStringLiteral("/list"));
  EXPECT_EQ(m_router->location(), QStringLiteral("/form"));
  ASSERT_TRUE(answer("Keep Editing"));
  EXPECT_EQ(field()->text(), QStringLiteral("Acme"));
  shell().goBranch(0);
  m_router->go(QStringLiteral("/list"));
  ASSERT_TRUE(answer("Discard"));
  ASSERT_TRUE(testui::waitUntil([&] { return m_router->location() == QLatin1String("/list"); }));

  // Without unsaved changes nothing is asked.
  openTypedForm();
  // Clears the flag while the typed text stays, so leaving for the full-window page goes through
  // at once.
  guard()->setHasUnsavedChanges(false);
  m_router->go(QStringLiteral("/full"));
  EXPECT_EQ(m_host->count(), 0);
  EXPECT_EQ(m_router->location(), QStringLiteral("/full"));
}

}  // namespace
