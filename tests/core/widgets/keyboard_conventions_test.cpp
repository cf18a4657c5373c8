// The keys and the wheel the same way everywhere: Return presses a focused
// button (a dialog's buttons here), a combo or spin box in a scrolling page
// leaves the wheel to the page unless it has the focus, and a sideways chip row
// hands the wheel to the page when it cannot move.

#include "core/widgets/keyboard_conventions.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/tap_row.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One notch of the wheel, downwards, over the widget's centre.
void wheelDown(QWidget* over, int notches = 1) {
  // A delta of 120 is one notch in Qt, and a negative y turns the wheel towards the user. Notches
  // go out as separate events, so the receiver can change from one to the next.
  for (int i = 0; i < notches; ++i) {
    const QPointF at(over->rect().center());
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the tests can read the result right after. A wheel event that
    // the widget does not accept goes on to its parents, which is how it can reach the page.
    QApplication::sendEvent(over, &event);
  }
}

// Opens a dialog whose buttons close it with a number: 0 for cancel, 2 for later, 1 for ok. The
// coroutine waits until one of them pops it, then stores the result and only after that sets done,
// so a caller who sees done can read out. Both are shared pointers taken by value, so they stay
// valid while it is suspended.
QCoro::Task<> openChoice(QWidget* page, std::shared_ptr<std::optional<int>> out, std::shared_ptr<bool> done) {
  auto* content = new SurfacePanel(PanelParts::surface(false), 16, false);
  content->setMaximumWidth(360);
  auto* row = new QHBoxLayout(content);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* later = new QPushButton(QStringLiteral("Later"), content);
  later->setObjectName(QStringLiteral("later"));
  // Disabled on purpose: a result of 2 could only come from a press that should not happen.
  later->setEnabled(false);
  auto* ok = new QPushButton(QStringLiteral("Resume"), content);
  ok->setObjectName(QStringLiteral("ok"));
  QObject::connect(cancel, &QPushButton::clicked, content, [content] { OverlayHost::pop(content, 0); });
  QObject::connect(later, &QPushButton::clicked, content, [content] { OverlayHost::pop(content, 2); });
  QObject::connect(ok, &QPushButton::clicked, content, [content] { OverlayHost::pop(content, 1); });
  row->addWidget(cancel);
  row->addWidget(later);
  row->addWidget(ok);
  OverlayOptions options;
  options.title = QStringLiteral("Held order");
  *out = co_await OverlayHost::showDialog<int>(page, content, options);
  *done = true;
}

TEST(KeyboardConventionsTest, ReturnPressesTheFocusedButtonOfADialog) {
  QWidget root;
  root.resize(700, 500);
  AppTheme::apply(&root, AppTheme::lightTheme(&root));
  auto* page = new QWidget(&root);
  page->setGeometry(root.rect());
  // The host must exist before a dialog is opened, and creating it is also what puts the key
  // handling in place.
  auto* host = new OverlayHost(&root);
  EXPECT_TRUE(KeyboardConventions::isInstalled()) << "the overlay host installs them";
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));

  struct Case {
    const char* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::optional<int> result;  // none: the dialog stays open
  };
  // The expected number tells which button was pressed: 1 is Resume and 0 is Cancel.
  const std::vector<Case> cases = {
      {"ok", Qt::Key_Return, Qt::NoModifier, 1},
      {"cancel", Qt::Key_Enter, Qt::KeypadModifier, 0},
      {"ok", Qt::Key_Return, Qt::ControlModifier, std::nullopt},  // a shortcut's key, not a press
      {"ok", Qt::Key_Space, Qt::NoModifier, 1},                   // as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    auto out = std::make_shared<std::optional<int>>();
    auto done = std::make_shared<bool>(false);
    // The coroutine has to reach showDialog before this returns, because the open dialog is
    // counted on the next line.
    runDetached(openChoice(page, out, done), "test.dialog");
    ASSERT_EQ(host->count(), 1);
    auto* button = host->topContent()->findChild<QPushButton*>(QString::fromLatin1(c.focus));
    button->setFocus();
    QTest::keyClick(button, c.key, c.modifiers);
    if (c.result) {
      // The result arrives when the coroutine resumes, which may be later than the key press, so
      // done is waited for before out is read.
      ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
      EXPECT_EQ(**out, *c.result);
    } else {
      // A wrong press gets the chance to take effect before the dialog is found still open.
      QApplication::processEvents();
      EXPECT_FALSE(*done);
      // The dialog is closed by hand with a number no button uses, and its end awaited, so the
      // next case again finds exactly one open.
      OverlayHost::pop(host->topContent(), -1);
      ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
    }
  }
  // A disabled button is not pressed by Return (it cannot hold the focus: forced here).
  auto out = std::make_shared<std::optional<int>>();
  auto done = std::make_shared<bool>(false);
  runDetached(openChoice(page, out, done), "test.dialog");
  auto* later = host->topContent()->findChild<QPushButton*>(QStringLiteral("later"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The event is sent straight to the button, past the focus, and pending events then run so that
  // a press would show in done.
  QApplication::sendEvent(later, &press);
  QApplication::processEvents();
  EXPECT_FALSE(*done);
  // Closing the dialog lets the coroutine finish before the window it uses goes out of scope.
  OverlayHost::pop(host->topContent(), -1);
  ASSERT_TRUE(testui::waitUntil([&] { return *done; }));
}

TEST(KeyboardConventionsTest, ReturnPressesEveryKindOfButtonOnceButNoBox) {
  // There is no overlay host in this test, so the conventions are installed directly.
  KeyboardConventions::install();
  QWidget window;
  AppTheme::apply(&window, AppTheme::lightTheme(&window));
  auto* column = new QVBoxLayout(&window);
  auto* pill = new AppPillButton(QStringLiteral("Add Payment"), QColor(Qt::darkBlue), false, std::nullopt, &window);
  // A row that already handles the key must give one click, not two, when the general handling is
  // in place as well.
  auto* row = new TapRow(QStringLiteral("row"), &window);  // takes Return itself
  auto* box = new QCheckBox(QStringLiteral("Print receipt"), &window);
  auto* radio = new QRadioButton(QStringLiteral("Cash"), &window);
  struct Case {
    QAbstractButton* button;
    int clicks;
  };
  const std::vector<Case> cases = {{pill, 1}, {row, 1}, {box, 0}, {radio, 0}};
  for (const Case& c : cases) column->addWidget(c.button);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->metaObject()->className());
    int clicks = 0;
    // The connection is kept so that it can be cut at the end of the round: the lambda refers to a
    // counter that lives only that long.
    const auto counted = QObject::connect(c.button, &QAbstractButton::clicked, &window, [&clicks] { ++clicks; });
    const bool wasChecked = c.button->isChecked();
    c.button->setFocus(Qt::TabFocusReason);
    // Without the focus, a count of 0 for the boxes would prove nothing about Return.
    ASSERT_TRUE(c.button->hasFocus());
    QTest::keyClick(c.button, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(clicks, c.clicks);
    if (c.clicks == 0) {
      EXPECT_EQ(c.button->isChecked(), wasChecked) << "Return ticks no box";
    }
    QObject::disconnect(counted);
  }
}

// A form page taller than its window, a combo box and a spin box half-way down,
// and a chip row in it; beside it a combo box outside any scrolling page.
struct ScrollingForm {
  ScrollingForm() {
    KeyboardConventions::install();
    window.resize(420, 400);
    AppTheme::apply(&window, AppTheme::lightTheme(&window));
    auto* outer = new QVBoxLayout(&window);
    // This box sits in the outer layout, beside the scroll area and not in it, as the counterpart
    // to the one inside.
    loose = new QComboBox(&window);
    loose->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    outer->addWidget(loose);
    scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->addSpacing(300);
    combo = new QComboBox(body);
    combo->addItems({QStringLiteral("Paid"), QStringLiteral("Partially Paid"), QStringLiteral("Unpaid")});
    col->addWidget(combo);
    spin = new QSpinBox(body);
    // A start of 5 leaves room to go down, so a notch taken by the spin box would show as a
    // smaller value.
    spin->setValue(5);
    col->addWidget(spin);
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    for (const char* name : {"Overview", "Live Register", "Settle", "History", "Reports"})
      chipRow->addWidget(new QLabel(QString::fromLatin1(name)));
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRowScroller = new MouseHorizontalScroll(chips, {}, body);
    col->addWidget(chipRowScroller);
    // The space makes the page much taller than the window, so its scroll bar has room to move for
    // the tests below.
    col->addSpacing(900);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    window.show();
    // Pending layout runs here, so the tests start with scroll ranges that are already worked out.
    QApplication::processEvents();
  }
  int page() const { return scroll->verticalScrollBar()->value(); }

  QWidget window;
  QComboBox* loose = nullptr;
  QScrollArea* scroll = nullptr;
  QComboBox* combo = nullptr;
  QSpinBox* spin = nullptr;
  MouseHorizontalScroll* chipRowScroller = nullptr;
};

TEST(KeyboardConventionsTest, InAScrollingFormTheWheelScrollsThePageUnlessTheControlHasTheFocus) {
  ScrollingForm f;
  EXPECT_NE(f.combo->focusPolicy(), Qt::WheelFocus) << "the wheel gives it no focus";
  EXPECT_TRUE(KeyboardConventions::wheelGoesToPage(f.combo));
  EXPECT_FALSE(KeyboardConventions::wheelGoesToPage(f.loose));

  // The box is at index 0 and has further entries below, so a notch it took would move it to 1.
  wheelDown(f.combo);
  EXPECT_EQ(f.combo->currentIndex(), 0) << "scrolling the form over it leaves the choice";
  EXPECT_GT(f.page(), 0);
  const int afterCombo = f.page();
  // The pointer is over the spin box's inner line edit in real use, so the wheel has to be passed
  // on from there too, not just from the spin box itself.
  wheelDown(f.spin->findChild<QLineEdit*>());  // the part under the pointer
  EXPECT_EQ(f.spin->value(), 5);
  EXPECT_GT(f.page(), afterCombo);

  f.combo->setFocus();
  // The position is read after the focus has moved, so that any scrolling caused by the focus is
  // not counted as the wheel's.
  const int before = f.page();
  wheelDown(f.combo);
  EXPECT_EQ(f.combo->currentIndex(), 1) << "with the focus it takes the wheel";
  EXPECT_EQ(f.page(), before);

  // No page surrounds this box, so it takes the wheel even without the focus.
  wheelDown(f.loose);
  EXPECT_EQ(f.loose->currentIndex(), 1) << "outside a scrolling page nothing changes";
}

TEST(KeyboardConventionsTest, AChipRowThatFitsOrIsAtItsEndHandsTheWheelToThePage) {
  ScrollingForm f;
  // Five short chips fit the row: five notches over it move the page.
  ASSERT_EQ(f.chipRowScroller->horizontalScrollBar()->maximum(), 0);
  // The events go to the viewport, the part of the row that is under the pointer.
  wheelDown(f.chipRowScroller->viewport(), 5);
  EXPECT_GT(f.page(), 0);

  // A narrow window: the row can move, and takes the wheel until its end.
  f.window.resize(200, 400);
  // The new width has to be laid out before the row's range is read, or the maximum would still be
  // the 0 of the wide window.
  QApplication::processEvents();
  // The page goes back to the top, so that a position of 0 after the next notch shows the row kept
  // it to itself.
  f.scroll->verticalScrollBar()->setValue(0);
  ASSERT_GT(f.chipRowScroller->horizontalScrollBar()->maximum(), 0);
  wheelDown(f.chipRowScroller->viewport());
  EXPECT_GT(f.chipRowScroller->offset(), 0);
  EXPECT_EQ(f.page(), 0);
  // Forty notches are more than the row can use: the first ones carry it to its end and the rest
  // move the page.
  wheelDown(f.chipRowScroller->viewport(), 40);
  EXPECT_EQ(f.chipRowScroller->offset(), f.chipRowScroller->horizontalScrollBar()->maximum());
  EXPECT_GT(f.page(), 0) << "past its end the page scrolls";
}

}  // namespace
