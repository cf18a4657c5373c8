/*
 * Drives an overlay host inside a real root window and checks how dialogs, bottom sheets and end
 * drawers open, take focus, close and hand back a result. A helper coroutine opens an overlay,
 * awaits it and writes what it saw into a shared record, while the test clicks, types or deletes
 * widgets and then waits for the record to be marked done. The fixture builds a themed root with a
 * page and the host as siblings, so an overlay lies over the page in the same window. Closing by
 * Escape, outside click, drag or loss of the page ends the await with no value; only a pop carries
 * one.
 */
#include "core/widgets/overlay_host.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// What an awaiting coroutine saw.
struct Outcome {
  // Written last by the coroutine, so once it is true the other two fields are final.
  bool done = false;
  // Empty both before the overlay closes and when it closes without a result, so it means
  // something only together with done.
  std::optional<int> value;
  bool pageStillThere = false;
};

// A small dialog (or sheet): a title, two fields and a button that answers 42.
QWidget* sampleDialog(OverlayKind kind = OverlayKind::dialog, bool dark = false) {
  // The last argument is true only for a bottom sheet; dialogs and end drawers get the same plain
  // panel.
  auto* content = new SurfacePanel(PanelParts::surface(dark), 16, kind == OverlayKind::bottomSheet);
  content->setObjectName(QStringLiteral("sample"));
  // Only the dialog is capped, which gives the tests a fixed width of 360 to check. Sheets and
  // drawers get their width from the host.
  if (kind == OverlayKind::dialog) content->setMaximumWidth(360);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(PanelParts::label(QStringLiteral("Sample dialog"), AppTextStyles::h3(dark), content));
  // The object names are how inTop finds these controls, and the accessible names are what the
  // accessibility test looks for. The order first, second, OK is also the Tab order the focus test
  // walks through.
  auto* first = new QLineEdit(content);
  first->setObjectName(QStringLiteral("first"));
  first->setAccessibleName(QStringLiteral("First"));
  auto* second = new QLineEdit(content);
  second->setObjectName(QStringLiteral("second"));
  second->setAccessibleName(QStringLiteral("Second"));
  auto* ok = new QPushButton(QStringLiteral("OK"), content);
  ok->setObjectName(QStringLiteral("ok"));
  // The overlay to close is named by its content, so the button needs no pointer to the host. The
  // content is also the connection's context, which ends the connection when the content is
  // destroyed.
  QObject::connect(ok, &QPushButton::clicked, content, [content] { OverlayHost::pop(content, 42); });
  layout->addWidget(first);
  layout->addWidget(second);
  layout->addWidget(ok);
  return content;
}

// Runs without suspending up to the co_await, so the overlay is already open when this call
// returns and callers can check the count at once. Options and record are held by value because
// the coroutine may outlive the caller's scope.
QCoro::Task<> openAndRecord(QWidget* page, OverlayKind kind, OverlayOptions options, std::shared_ptr<Outcome> out) {
  // The page may be deleted during the await, so afterwards only this guard is asked and the raw
  // pointer is not used again.
  QPointer<QWidget> guard(page);
  std::optional<int> result;
  if (kind == OverlayKind::dialog) {
    result = co_await OverlayHost::showDialog<int>(page, sampleDialog(), options);
  } else if (kind == OverlayKind::bottomSheet) {
    result = co_await OverlayHost::showBottomSheet<int>(page, sampleDialog(kind, PanelParts::isDark(page)), options);
  } else {
    result = co_await OverlayHost::showEndDrawer<int>(page, sampleDialog(kind, PanelParts::isDark(page)), options);
  }
  out->value = result;
  out->pageStillThere = !guard.isNull();
  out->done = true;
}

// The fixture keeps one root window per test. The page, its controls and the host are all children
// of the root, so the plain pointers below stay good only while the root, or the widget itself,
// lives.
class OverlayHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = std::make_unique<QWidget>();
    m_root->resize(900, 640);
    // Reads m_dark, so a subclass that wants the dark theme must set it before this runs.
    AppTheme::apply(m_root.get(), m_dark ? AppTheme::darkTheme(m_root.get()) : AppTheme::lightTheme(m_root.get()));
    m_page = new QWidget(m_root.get());
    m_page->setGeometry(m_root->rect());
    auto* layout = new QVBoxLayout(m_page);
    m_pageButton = new QPushButton(QStringLiteral("Page button"), m_page);
    m_pageField = new QLineEdit(m_page);
    layout->addWidget(m_pageButton);
    layout->addWidget(m_pageField);
    // Created after the page, so it stands above it among the root's children.
    m_host = new OverlayHost(m_root.get());
    appNavigatorKey.attach(m_root.get());
    m_root->show();
    m_root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_root.get()));
  }
  void TearDown() override {
    // Detached before the root is destroyed, so the application-wide handle is not left pointing
    // at a dead window when the next test starts.
    appNavigatorKey.attach(nullptr);
    m_root.reset();
    QApplication::processEvents();
  }

  // Opens an overlay from the page and returns its record at once, usually with done still false.
  // The coroutine shares ownership of the record, so a test may ignore the returned pointer.
  std::shared_ptr<Outcome> open(OverlayKind kind = OverlayKind::dialog, OverlayOptions options = {}) {
    auto out = std::make_shared<Outcome>();
    options.title = options.title.isEmpty() ? QStringLiteral("Sample dialog") : options.title;
    openAndRecord(m_page, kind, options, out);
    return out;
  }

  // Looks only inside the topmost overlay, so with two dialogs open "first" means the upper one's
  // field. Gives null when nothing is open or the name is not found.
  template <class W>
  W* inTop(const char* name) {
    return m_host->topContent() ? m_host->topContent()->findChild<W*>(QString::fromLatin1(name)) : nullptr;
  }

  bool m_dark = false;
  std::unique_ptr<QWidget> m_root;
  QWidget* m_page = nullptr;
  QPushButton* m_pageButton = nullptr;
  QLineEdit* m_pageField = nullptr;
  OverlayHost* m_host = nullptr;
};

TEST_F(OverlayHostTest, ADialogReturnsItsResultToTheAwaitingCoroutine) {
  // Gives the focus a known place to return to, which the last check of this test relies on.
  m_pageField->setFocus();
  auto out = open();
  ASSERT_EQ(m_host->count(), 1);
  EXPECT_FALSE(out->done);
  EXPECT_TRUE(m_host->isVisible());
  EXPECT_EQ(m_host->geometry(), m_root->rect());

  // Centred, as wide as its content allows, named and announced as a dialog.
  QWidget* panel = m_host->topPanel();
  EXPECT_EQ(panel->width(), 360);
  EXPECT_EQ(panel->geometry().center().x(), m_root->rect().center().x());
  // The panel's height comes from its contents and may be odd or even, so centring can be off by
  // one from rounding. The width is a fixed 360, so x can be compared exactly.
  EXPECT_NEAR(panel->geometry().center().y(), m_root->rect().center().y(), 1);
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(panel);
  ASSERT_NE(a11y, nullptr);
  EXPECT_EQ(a11y->role(), QAccessible::Dialog);
  EXPECT_EQ(a11y->text(QAccessible::Name), QStringLiteral("Sample dialog"));
  EXPECT_EQ(QApplication::focusWidget(), inTop<QLineEdit>("first"));

  // The page beneath takes no click.
  int pageClicks = 0;
  QObject::connect(m_pageButton, &QPushButton::clicked, [&] { ++pageClicks; });
  // The click goes to the host at the spot where the page's button lies beneath it, since the host
  // covers the whole root.
  QTest::mouseClick(m_host, Qt::LeftButton, {}, m_pageButton->mapTo(m_root.get(), m_pageButton->rect().center()));
  EXPECT_EQ(pageClicks, 0);

  QTest::mouseClick(inTop<QPushButton>("ok"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  // 42 is the value the OK button passes to pop, carried through to the awaiting coroutine.
  EXPECT_EQ(out->value, 42);
  EXPECT_TRUE(out->pageStillThere);
  EXPECT_EQ(m_host->count(), 0);
  EXPECT_FALSE(m_host->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), m_pageField) << "the focus goes back where it was";
}

TEST_F(OverlayHostTest, ClosingThePageUnderneathEndsTheAwaitWithoutAResult) {
  auto out = open();
  ASSERT_EQ(m_host->count(), 1);
  // Deleting the page must both close the overlay and resume the coroutine. Otherwise the await
  // would never end and the wait below would time out.
  delete m_page;  // the page that opened it goes while it is open
  m_page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  EXPECT_EQ(out->value, std::nullopt);
  EXPECT_FALSE(out->pageStillThere);
  EXPECT_EQ(m_host->count(), 0);

  // The host going (window closed) ends an open await too.
  auto second = std::make_shared<Outcome>();
  // The page is gone, so the root itself is the context for the second dialog.
  openAndRecord(m_root.get(), OverlayKind::dialog, {}, second);
  ASSERT_EQ(m_host->count(), 1);
  // The host goes without any close call, so its destruction alone has to end the await.
  delete m_host;
  ASSERT_TRUE(testui::waitUntil([&] { return second->done; }));
  EXPECT_EQ(second->value, std::nullopt);
}

TEST_F(OverlayHostTest, EscapeAndOutsideClicksFollowTheOptions) {
  struct Case {
    bool barrier;
    bool escape;
  };
  // With Escape allowed, the first two rows close at the key press and never reach the outside
  // click. The third stays open until that click, and the fourth ignores both and is closed by
  // dismiss.
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "barrier " << c.barrier << ", escape " << c.escape);
    OverlayOptions options;
    options.barrierDismissible = c.barrier;
    options.escapeDismissible = c.escape;
    auto out = open(OverlayKind::dialog, options);
    // A click on the panel itself never closes it.
    QTest::mouseClick(m_host->topPanel(), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(m_host->count(), 1);

    QTest::keyClick(inTop<QLineEdit>("first"), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(m_host->count(), c.escape ? 0 : 1);
    if (m_host->count() == 1) {
      // The panel's parent receives the click. At (10, 10) it is well outside the panel, which is
      // 360 wide and centred in 900 and so starts at x = 270.
      QTest::mouseClick(m_host->topPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
      QApplication::processEvents();
      EXPECT_EQ(m_host->count(), c.barrier ? 0 : 1);
    }
    // Closes what neither way could, so the await ends and the next row starts with no overlay
    // open.
    if (m_host->count() == 1) OverlayHost::dismiss(m_host->topContent());
    ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
    EXPECT_EQ(out->value, std::nullopt);
  }
}

TEST_F(OverlayHostTest, KeyboardFocusStaysInsideTheTopDialog) {
  int shortcutFired = 0;
  // A QShortcut covers its whole window by default, and the dialog lives in the same window as the
  // page, so without the host holding it back Ctrl+K would fire from inside the dialog too.
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), m_page);
  QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutFired; });

  open();
  auto* first = inTop<QLineEdit>("first");
  auto* second = inTop<QLineEdit>("second");
  auto* ok = inTop<QPushButton>("ok");
  ASSERT_EQ(QApplication::focusWidget(), first);
  // Three Tabs end on the first field again, so the focus wraps within the dialog instead of
  // moving on to the page's controls. The casts give the list a single element type.
  for (QWidget* expected : {static_cast<QWidget*>(second), static_cast<QWidget*>(ok), static_cast<QWidget*>(first)}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), ok);

  // The page's shortcuts stay quiet, and keys sent to a page field by code do
  // not reach it: the focus comes back into the dialog.
  QTest::keyClick(ok, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(shortcutFired, 0);
  // The keys are sent straight to the page's field, past the focus. The field stays empty and the
  // focus lands on the dialog's first field, although OK had it before.
  QTest::keyClicks(m_pageField, QStringLiteral("x"));
  EXPECT_TRUE(m_pageField->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), first);

  // A dialog over a dialog traps the focus in the upper one; closing it gives
  // the focus back to the lower one.
  auto upper = open();
  ASSERT_EQ(m_host->count(), 2);
  auto* upperFirst = inTop<QLineEdit>("first");
  EXPECT_EQ(QApplication::focusWidget(), upperFirst);
  // Three Tabs again make a full round, this time in the upper dialog, without stopping at the
  // lower one's fields.
  QTest::keyClick(upperFirst, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), upperFirst);
  QTest::keyClick(upperFirst, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return upper->done; }));
  EXPECT_EQ(m_host->count(), 1);
  EXPECT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(first, Qt::Key_Escape);
  EXPECT_EQ(m_host->count(), 0);
  QTest::keyClick(m_pageField, Qt::Key_K, Qt::ControlModifier);
  // Counts the whole test: the press made under the dialog added nothing, so this is the first
  // time it fires.
  EXPECT_EQ(shortcutFired, 1) << "the page's shortcuts work again once closed";
}

TEST_F(OverlayHostTest, ToastsStayAboveOverlays) {
  AppToast::showSuccess(QStringLiteral("Saved before"));
  auto out = open();
  // Qt keeps siblings in stacking order in children(), the topmost last, so a larger index means
  // nearer to the viewer.
  const auto stackIndex = [&](QWidget* w) { return m_root->children().indexOf(w); };
  ToastCard* before = AppToast::current();
  ASSERT_NE(before, nullptr);
  EXPECT_GT(stackIndex(before), stackIndex(m_host)) << "a toast shown before the dialog stays on top";
  AppToast::showError(QStringLiteral("Failed while open"));
  QApplication::processEvents();
  ToastCard* during = AppToast::current();
  EXPECT_GT(stackIndex(during), stackIndex(m_host));
  // Waits out the toast's entry animation with a small margin, so the point tested next is where
  // the toast comes to rest.
  QTest::qWait(ToastCard::kEnterMs + 80);
  QWidget* hit = m_root->childAt(during->geometry().center());
  // childAt gives the deepest child at the point, which may be a label inside the toast rather
  // than the toast itself.
  EXPECT_TRUE(hit == during || during->isAncestorOf(hit)) << "a click on the toast reaches the toast";
  testui::saveScreenshot(m_root.get(), QStringLiteral("overlay_host_dialog_toast_light"));
  OverlayHost::dismiss(m_host->topContent());
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
}

// The same on a page in the dark theme.
class OverlayHostDarkTest : public OverlayHostTest {
 protected:
  // The flag is set first because the base SetUp chooses the theme from it.
  void SetUp() override {
    m_dark = true;
    OverlayHostTest::SetUp();
  }
};

TEST_F(OverlayHostDarkTest, BottomSheetsSitOnTheBottomEdgeAndCloseByDragging) {
  // Overlays opened from a page take the dark look from the themed root, though
  // the page's own palette is not handed down under the root's style sheet.
  ASSERT_TRUE(PanelParts::isDark(m_pageButton));
  OverlayOptions options;
  // With the root 640 high, the sheet is 640 * 0.6 = 384 high and its top edge rests at y = 256.
  options.heightFactor = 0.6;
  auto out = open(OverlayKind::bottomSheet, options);
  QWidget* panel = m_host->topPanel();
  // The sheet does not fill the 900 wide root; it stops at 640 and is centred.
  EXPECT_EQ(panel->width(), 640);
  EXPECT_EQ(panel->height(), 384);
  EXPECT_EQ(panel->geometry().bottom(), m_root->height() - 1);
  EXPECT_EQ(panel->geometry().center().x(), m_root->rect().center().x());
  testui::saveScreenshot(m_root.get(), QStringLiteral("overlay_host_sheet_dark"));

  // A short drag snaps back; a drag of a third of its height closes it.
  const QPoint grip(panel->width() / 2, 2);
  QTest::mousePress(panel, Qt::LeftButton, {}, grip);
  // The move event is built by hand so that it carries both the held left button and the matching
  // screen position.
  QMouseEvent shortMove(QEvent::MouseMove, QPointF(grip + QPoint(0, 60)),
                        panel->mapToGlobal(QPointF(grip + QPoint(0, 60))), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(panel, &shortMove);
  // The sheet follows the pointer while it is dragged: 640 - 384 + 60 = 316.
  EXPECT_EQ(panel->y(), m_root->height() - 384 + 60);
  QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(0, 60));
  EXPECT_EQ(panel->y(), m_root->height() - 384);
  EXPECT_EQ(m_host->count(), 1);
  QTest::mousePress(panel, Qt::LeftButton, {}, grip);
  // A third of 384 is 128, so 140 closes the sheet where 60 did not. No move is sent this time;
  // the release position alone must be enough.
  QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(0, 140));
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  EXPECT_EQ(out->value, std::nullopt);
}

TEST_F(OverlayHostTest, AResizableSheetKeepsTheHeightItIsDraggedTo) {
  OverlayOptions options;
  options.heightFactor = 0.6;
  options.minHeightFactor = 0.4;
  options.maxDragHeightFactor = 0.85;
  auto out = open(OverlayKind::bottomSheet, options);
  QWidget* panel = m_host->topPanel();
  const int h = m_root->height();  // 640
  // 384, the starting height the drags below are counted from.
  ASSERT_EQ(panel->height(), static_cast<int>(h * 0.6));
  // (Events with the pointer's screen position fixed: the panel moves under it.)
  const auto drag = [&](int dy) {
    // The press point inside the panel stays the same in all three events, and only the screen
    // position changes. A sheet that measured the drag in its own coordinates would see no
    // movement at all.
    const QPointF grip(panel->width() / 2.0, 2);
    const QPointF start = panel->mapToGlobal(grip);
    const QPointF end = start + QPointF(0, dy);
    QMouseEvent press(QEvent::MouseButtonPress, grip, start, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &press);
    QMouseEvent move(QEvent::MouseMove, grip, end, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, grip, end, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(panel, &release);
  };
  drag(-64);  // up by a tenth of the window
  // 384 + 64 = 448, which is 0.7 of 640.
  EXPECT_EQ(panel->height(), static_cast<int>(h * 0.7));
  drag(-400);  // no higher than 85 %
  // 448 + 400 would be 848, so the upper limit of 640 * 0.85 = 544 applies.
  EXPECT_EQ(panel->height(), static_cast<int>(h * 0.85));
  EXPECT_EQ(panel->geometry().bottom(), h - 1);
  drag(320);  // no lower than 40 %, and still open
  // 544 - 320 = 224 lies below the lower limit of 640 * 0.4 = 256, so the height stops there. The
  // pointer is only 32 past the limit, less than a third of 256 (about 85), so the sheet stays
  // open.
  EXPECT_EQ(panel->height(), static_cast<int>(h * 0.4));
  EXPECT_EQ(m_host->count(), 1);
  // Starts from 256, so the pointer ends 100 below the limit, past the 85 or so that close it.
  drag(100);  // a third of the smallest height below it: closed
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  EXPECT_EQ(out->value, std::nullopt);
}

// Over a stacked page container, as the router's view is: while a dialog is open
// the tree holds the dialog with its controls and not the page; a toast is an
// alert with its text, announced when it appears, above the page or a dialog.
TEST(OverlayHostAccessibilityTest, OpenDialogsReplaceThePageInTheTreeAndToastsAreAlerts) {
  QStackedWidget root;
  root.resize(900, 640);
  auto* page = new QWidget;
  new QPushButton(QStringLiteral("Page button"), page);
  root.addWidget(page);
  // The host is only a child of the stacked widget and is not added as one of its pages, so the
  // page stays current beneath it.
  auto* host = new OverlayHost(&root);
  appNavigatorKey.attach(&root);
  root.show();
  QApplication::processEvents();
  // Reads the tree afresh on each call, so the same question can be asked before, during and after
  // the dialog.
  const auto has = [&](QAccessible::Role role, const QString& name) {
    return testui::findNode(testui::accessibleTree(&root), role, name) != nullptr;
  };
  EXPECT_TRUE(has(QAccessible::Button, QStringLiteral("Page button")));

  auto out = std::make_shared<Outcome>();
  OverlayOptions options;
  options.title = QStringLiteral("Sample dialog");
  openAndRecord(page, OverlayKind::dialog, options, out);
  ASSERT_EQ(host->count(), 1);
  // Kept in a variable because findNode returns a pointer, which the checks below still use.
  const QList<testui::AccessibleNode> open = testui::accessibleTree(&root);
  const testui::AccessibleNode* dialog = testui::findNode(open, QAccessible::Dialog, QStringLiteral("Sample dialog"));
  ASSERT_NE(dialog, nullptr);
  QAccessibleInterface* dialogInterface = QAccessible::queryAccessibleInterface(dialog->object);
  EXPECT_TRUE(dialogInterface->state().modal);
  EXPECT_NE(testui::findNode(open, QAccessible::EditableText, QStringLiteral("First")), nullptr);
  EXPECT_NE(testui::findNode(open, QAccessible::EditableText, QStringLiteral("Second")), nullptr);
  EXPECT_NE(testui::findNode(open, QAccessible::Button, QStringLiteral("OK")), nullptr);
  EXPECT_EQ(testui::findNode(open, QAccessible::Button, QStringLiteral("Page button")), nullptr);
  // The focused field's parents lead up through the dialog.
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(root.focusWidget());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("First"));
  bool underDialog = false;
  // Climbs the whole parent chain, since layers may lie between the field and the dialog.
  for (QAccessibleInterface* up = focused->parent(); up; up = up->parent()) underDialog |= up == dialogInterface;
  EXPECT_TRUE(underDialog);

  AppToast::showSuccess(QStringLiteral("Saved while open"));
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_TRUE(has(QAccessible::AlertMessage, QStringLiteral("Saved while open")));

  // Closes from code with a value, without the OK button. The page must then be back in the tree,
  // while the toast, which does not belong to the dialog, stays.
  OverlayHost::pop(host->topContent(), 1);
  ASSERT_TRUE(testui::waitUntil([&] { return out->done; }));
  EXPECT_TRUE(has(QAccessible::Button, QStringLiteral("Page button")));
  EXPECT_FALSE(has(QAccessible::Dialog, QStringLiteral("Sample dialog")));
  EXPECT_TRUE(has(QAccessible::AlertMessage, QStringLiteral("Saved while open")));
  // The root is a local variable, so the handle is cleared before it goes out of scope.
  appNavigatorKey.attach(nullptr);
}

TEST_F(OverlayHostTest, AnEndDrawerStandsAtTheTrailingEdgeUnderTheDialogsItOpens) {
  // 450 wide, or 88 % of a host at most 520 wide.
  OverlayOptions drawer;
  // The two rules do not meet at the limit: 520 * 0.88 = 457.6, so a host of 520 gets a wider
  // drawer than one of 521, which gets 450.
  for (const auto& [host, width] :
       {std::pair{1440.0, 450.0}, std::pair{521.0, 450.0}, std::pair{520.0, 457.6}, std::pair{400.0, 352.0}}) {
    EXPECT_DOUBLE_EQ(OverlayHost::endDrawerWidth(host, drawer), width) << host;
  }
  auto below = open(OverlayKind::endDrawer);
  QWidget* panel = m_host->topPanel();
  // The drawer's geometry is read only once movement in the window has ended.
  ASSERT_TRUE(testui::waitForRest(m_root.get()));
  EXPECT_EQ(panel->geometry(), QRect(m_root->width() - 450, 0, 450, m_root->height()));
  QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(panel);
  EXPECT_EQ(a11y->role(), QAccessible::Dialog);
  m_root->resize(500, 640);
  QApplication::processEvents();
  // After the resize the host is below 520, so the width is 500 * 0.88 = 440 and the left edge 500
  // - 440 = 60. An open drawer must follow the window.
  EXPECT_EQ(panel->geometry(), QRect(60, 0, 440, 640));

  // A dialog opened from the drawer stands over it; Escape closes the top one.
  auto above = std::make_shared<Outcome>();
  // Here the context is the drawer's own panel, not the page, and the same host has to be found
  // from there.
  openAndRecord(panel, OverlayKind::dialog, {}, above);
  ASSERT_EQ(m_host->count(), 2);
  QTest::keyClick(inTop<QLineEdit>("first"), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return above->done; }));
  EXPECT_EQ(m_host->count(), 1);
  EXPECT_FALSE(below->done);
  // The lower field must have the focus back before the second Escape is sent, as the close of the
  // upper dialog may still be settling.
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<QLineEdit>("first") && inTop<QLineEdit>("first")->hasFocus(); }));
  QTest::keyClick(inTop<QLineEdit>("first"), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return below->done; }));
  EXPECT_EQ(m_host->count(), 0);
}

TEST_F(OverlayHostTest, WithoutAHostTheResultIsNoneAtOnce) {
  QWidget lone;
  // The dialog has no parent and nobody shows it, so the guard tells whether it is still cleaned
  // up.
  QPointer<QWidget> content = sampleDialog();
  auto out = std::make_shared<Outcome>();
  // With the handle cleared, no host can be found for a lone window, and the call must finish at
  // once instead of waiting for a close that cannot come.
  appOverlayHostKey.attach(nullptr);
  const std::optional<int> result = QCoro::waitFor(OverlayHost::showDialog<int>(&lone, content.data()));
  EXPECT_EQ(result, std::nullopt);
  QApplication::processEvents();
  // Even with no host, the content handed over is deleted, so a caller need not free it after a
  // failed open.
  EXPECT_TRUE(content.isNull());
  // A host found through the application's handle serves a context outside its window.
  appOverlayHostKey.attach(m_host);
  EXPECT_EQ(OverlayHost::of(&lone), m_host);
  EXPECT_EQ(OverlayHost::of(m_pageButton), m_host);
  // Cleared again so the handle does not outlast this test's host.
  appOverlayHostKey.attach(nullptr);
}

}  // namespace
