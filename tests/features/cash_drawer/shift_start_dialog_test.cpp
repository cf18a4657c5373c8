/*
 * Opens the shift start dialog in an overlay on a bare widget, drives it with simulated keys and
 * clicks, and checks its labels, its yes-or-no answer and the requests that reach the test back
 * end. A test scripts its replies first, then calls open(), which starts the dialog as a coroutine
 * and returns once it is on top. The answer lands later in the shared optional, so tests act on
 * the dialog and then poll that optional. Where requests are counted after other traffic, the
 * recorded ones are cleared just before the step under test.
 */
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

#include "features/cash_drawer/drawer_test_support.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_toast.h"
#include "core/utils/global_keys.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/accessibility_tree.h"
#include "support/held_reply.h"
#include "support/notice_recorder.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using drawer_test::DrawerEnv;
using tasktest::awaitTask;

const std::string kShiftStartDialogDrawer = "/api/v1/dashboard/drawer";

class ShiftStartDialogTest : public ::testing::Test {
 protected:
  // These replies are only the defaults. A test that needs another day or a refused start scripts
  // the same route again in its own body, before it opens the dialog.
  void SetUp() override {
    env.serveDay();
    env.backend.onJson("POST", kShiftStartDialogDrawer + "/shift/start", 200, QJsonObject{{"data", QJsonObject{}}});
  }
  // The global key is detached before the page it points at is destroyed. The last event round
  // then runs what the destruction queued while env, and the container the dialog works with,
  // still exist.
  void TearDown() override {
    appNavigatorKey.attach(nullptr);
    root.reset();
    QApplication::processEvents();
  }

  // May be called several times in one test: giving root a new widget destroys the previous page
  // with its overlay and dialog, so pointers taken from an earlier dialog end here. It returns
  // void because the ASSERT_ macros need that.
  void open(ShiftStartDialogArgs args, bool dark = false, QSize size = {1100, 800}) {
    root = std::make_unique<QWidget>();
    root->resize(size);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    host = new OverlayHost(root.get());
    appNavigatorKey.attach(root.get());
    root->show();
    // Cleared before the new dialog starts, so an answer left by the previous one is not taken for
    // this one's.
    result.reset();
    // The task is kept rather than awaited: the dialog answers only after a click or key from the
    // test, so awaiting it here would block before the test could press anything.
    awaiting = std::make_unique<QCoro::Task<>>(showAndKeep(root.get(), env.container.get(), std::move(args), &result));
    ASSERT_TRUE(testui::waitUntil([&] { return dialog() != nullptr; }));
  }
  // The arguments are taken by value so that they live in the coroutine's own frame, past the end
  // of open(). The three pointers are only borrowed and must stay valid until the dialog has
  // answered.
  static QCoro::Task<> showAndKeep(QWidget* context, ProviderContainer* container, ShiftStartDialogArgs args,
                                   std::optional<bool>* into) {
    *into = co_await ShiftStartDialog::show(context, *container, std::move(args));
  }

  // Null before the first open() and whenever the overlay's top content is something else, so
  // tests use it both to reach the controls and to check that the dialog is still open.
  ShiftStartDialogState* dialog() const {
    return host ? dynamic_cast<ShiftStartDialogState*>(host->topContent()) : nullptr;
  }
  // The dialog at rest, with what it asked the back end for on opening in.
  void settle() { EXPECT_TRUE(testui::settleWithCalls(root.get())); }
  void shot(const QString& name) { testui::saveRestingScreenshot(root.get(), name); }
  static QString toast() { return testui::toastText(); }
  // Sends the text key by key instead of setting it, so the field can refuse single characters as
  // it would for a cashier. An empty text just leaves the field cleared.
  static void type(QLineEdit* field, const QString& text) {
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, text);
  }
  void confirm() { QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton); }

  // Declared first and so destroyed last: the widgets and the pending task below it go before the
  // container they were given.
  DrawerEnv env;
  std::unique_ptr<QWidget> root;
  // Owned by root as its child, so it must not be deleted here and is valid only as long as that
  // page.
  OverlayHost* host = nullptr;
  std::unique_ptr<QCoro::Task<>> awaiting;
  // Three states: empty while the dialog is open, true once the shift has started, false after
  // Cancel or Close.
  std::optional<bool> result;
};

TEST_F(ShiftStartDialogTest, SuggestionFillsTheFieldWithoutAskingAgain) {
  // The current shift is loaded and the request record cleared before opening, so the count of
  // zero further down speaks for the dialog alone.
  awaitTask(env.drawer().fetchCurrentShift());
  env.backend.clearRequests();
  open({.suggestedFloat = 1500});
  settle();
  EXPECT_EQ(dialog()->totalField()->text(), "1500.00");
  EXPECT_EQ(dialog()->floatAmountLabel()->text(), "Rs. 1,500.00");
  EXPECT_EQ(dialog()->floatHeading()->text(), "Expected Opening Float");
  EXPECT_EQ(dialog()->businessDayLabel()->text(), "New Logical Business Day");
  EXPECT_EQ(dialog()->varianceLabel()->text(), "✔ Count matches handover float exactly.");
  EXPECT_EQ(env.backend.count("GET", kShiftStartDialogDrawer + "/shift/current"), 0);
  shot("shift_start_dialog_suggested");

  // The field takes money only: a third decimal and letters are not typed.
  type(dialog()->totalField(), "1500.001abc");
  EXPECT_EQ(dialog()->totalField()->text(), "1500.00");
  EXPECT_EQ(dialog()->varianceLabel()->text(), "✔ Count matches handover float exactly.");
  // 1000 counted against 1500 expected gives 1000 - 1500 = -500, which is shown as a shortage but
  // is not an input error.
  type(dialog()->totalField(), "1000");
  EXPECT_EQ(dialog()->varianceLabel()->text(), "⚠ Opening Shortage: -Rs. 500.00 (Discrepancy logged)");
  shot("shift_start_dialog_shortage");
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
}

// Nothing is loaded beforehand and no float is passed in, so the dialog has to ask for the current
// shift itself, once, and take suggestedOpeningBalance from the reply.
TEST_F(ShiftStartDialogTest, WithoutASuggestionItRefreshesAndTakesTheNewOne) {
  env.serveDay(QStringLiteral("2025-05-07"),
               QJsonObject{{"hasActiveShift", false},
                           {"suggestedOpeningBalance", 2000},
                           {"activeBusinessDay", QJsonObject{{"logicalDate", "2025-05-07"}, {"sequenceNumber", 3}}},
                           {"lastClosedShift", QJsonObject{}}});
  open({});
  // The dialog is on screen before the reply is in, so the field is polled until 2000 has been
  // filled in.
  ASSERT_TRUE(testui::waitUntil([&] { return dialog()->totalField()->text() == "2000.00"; }));
  EXPECT_EQ(env.backend.count("GET", kShiftStartDialogDrawer + "/shift/current"), 1);
  EXPECT_EQ(dialog()->businessDayLabel()->text(), "Ongoing Business Day: 2025-05-07 (Seq #3)");
  // A last shift without number or name.
  EXPECT_EQ(dialog()->floatHeading()->text(), "Handover from Previous Shift (#1)");
  shot("shift_start_dialog_handover");
}

TEST_F(ShiftStartDialogTest, DenominationCounter) {
  open({.suggestedFloat = 2000});
  QTest::mouseClick(dialog()->calculatorButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog()->counterPanel()->isVisible());
  // The counts are multiplied by their notes and written to the total: 1 x 1000 + 2 x 500 = 2000,
  // which equals the suggested float.
  type(dialog()->countField("1000"), "1");
  type(dialog()->countField("500"), "2");
  EXPECT_EQ(dialog()->totalField()->text(), "2000.00");
  EXPECT_EQ(dialog()->varianceLabel()->text(), "✔ Count matches handover float exactly.");
  shot("shift_start_dialog_counter");
  // Clearing empties the note counts and sets the total to 0.00; it does not bring back the
  // suggested float.
  QTest::mouseClick(dialog()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(dialog()->totalField()->text(), "0.00");
  EXPECT_TRUE(dialog()->countField("1000")->text().isEmpty());

  // Only the counted notes are sent.
  type(dialog()->countField("5000"), "1");
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  const auto sent = env.backend.requestsTo("POST", kShiftStartDialogDrawer + "/shift/start");
  ASSERT_EQ(sent.size(), 1u);
  // Compared as text, so the order of the keys counts too. The cleared 1000 and 500 rows are left
  // out rather than sent as 0, blank notes add no key, and 5000 against a suggested 2000 does not
  // stop the start.
  EXPECT_EQ(
      sent.front().body,
      R"({"openingBalance":5000,"openingDenominations":{"5000":1},"startBusinessDayIfNone":true,"locationId":"L1"})");
  EXPECT_EQ(toast(), "Shift started successfully!");
}

// The other shift carries a number but no cashier, so the label falls back to "Another Cashier"
// while the confirm button is disabled.
TEST_F(ShiftStartDialogTest, AnotherCashiersShiftBlocksTheStart) {
  env.serveDay(QStringLiteral("2025-05-07"),
               QJsonObject{{"hasActiveShift", false}, {"otherActiveShift", QJsonObject{{"shiftNumber", 2}}}});
  awaitTask(env.drawer().fetchCurrentShift());
  open({}, /*dark=*/true);
  settle();
  EXPECT_EQ(dialog()->otherShiftLabel()->text(), "Shift #2 in progress by Another Cashier");
  EXPECT_TRUE(dialog()->otherShiftLabel()->isVisible());
  EXPECT_FALSE(dialog()->confirmButton()->isEnabled());
  shot("shift_start_dialog_other_cashier_dark");
}

TEST_F(ShiftStartDialogTest, WhatTheCountedFloatReadsAs) {
  struct Case {
    const char* text;            // typed
    const char* shown;           // what the field then holds
    std::optional<double> sent;  // none: refused, nothing sent
  };
  // The refused ones last: a dialog left open answers when the next one opens.
  const Case cases[] = {
      {"1,500", "1,500", 1500},   {"1,500.50", "1,500.50", 1500.5}, {"", "", 0},
      {" 250 ", "250", 250},      {"5000.00abc", "5000.00", 5000},  {"-5", "5", 5},
      {"12.345", "12.34", 12.34}, {"1.2.3", "1.23", 1.23},          {"15,00", "15,00", std::nullopt},
  };
  // Some characters are dropped while typing: "-5" becomes 5, and "1.2.3" loses its second point
  // and reads 1.23. "15,00" can be typed in full and is refused only on confirming, whereas
  // "1,500" is read as 1500.
  for (const Case& c : cases) {
    open({});
    settle();
    // Cleared once the dialog is at rest, so each row counts only its own start request.
    env.backend.clearRequests();
    type(dialog()->totalField(), QString::fromUtf8(c.text));
    EXPECT_EQ(dialog()->totalField()->text(), QString::fromUtf8(c.shown)) << c.text;
    confirm();
    // Asks whether an amount is expected at all, not whether it is nonzero: the empty field
    // expects 0 and still takes this branch.
    if (c.sent) {
      ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); })) << c.text;
      const auto sent = env.backend.requestsTo("POST", kShiftStartDialogDrawer + "/shift/start");
      ASSERT_EQ(sent.size(), 1u) << c.text;
      EXPECT_EQ(sent.front().json().toObject().value("openingBalance").toDouble(), *c.sent) << c.text;
    } else {
      // A refused amount gives no answer to wait for, so the page is left to settle before
      // checking that nothing was sent and the dialog is still there.
      settle();
      EXPECT_EQ(toast(), "Please enter a valid opening balance") << c.text;
      EXPECT_EQ(env.backend.count("POST", kShiftStartDialogDrawer + "/shift/start"), 0) << c.text;
      EXPECT_TRUE(dialog()) << c.text;
    }
  }
}

// The field opens holding the handed-over float: the count the cashier types
// replaces it (the dialog's own focus, Tab back into it, a click), never joins
// its end, and the shift opens with what was typed.
TEST_F(ShiftStartDialogTest, TheTypedCountReplacesTheHandedOverFloat) {
  for (const char* how : {"opening", "tab", "click"}) {
    open({.suggestedFloat = 5000});
    settle();
    env.backend.clearRequests();
    // Valid for this round only, since the next open() destroys the page that holds the field.
    QLineEdit* field = dialog()->totalField();
    ASSERT_EQ(field->text(), "5000.00");
    if (QLatin1String(how) == QLatin1String("tab")) {
      // Focus moves with every key, so the focused widget is looked up again for each one: Tab
      // leaves the float field and Shift+Tab returns to it.
      QTest::keyClick(root->focusWidget(), Qt::Key_Tab);
      QTest::keyClick(root->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (QLatin1String(how) == QLatin1String("click")) {
      // Tab takes the focus away first, so that it is the click that brings it back. The click
      // lands four pixels inside the right edge, not on the start of the text.
      QTest::keyClick(root->focusWidget(), Qt::Key_Tab);
      QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
      settle();
    }
    ASSERT_EQ(root->focusWidget(), field) << how;
    // The keys go straight to the field because type() clears it first, which would hide whether
    // the old 5000.00 is really replaced. 4800 - 5000 gives the shortage of 200.
    QTest::keyClicks(field, QStringLiteral("4800"));
    EXPECT_EQ(field->text(), "4800") << how;
    EXPECT_EQ(dialog()->varianceLabel()->text(), "⚠ Opening Shortage: -Rs. 200.00 (Discrepancy logged)") << how;
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); })) << how;
    const auto sent = env.backend.requestsTo("POST", kShiftStartDialogDrawer + "/shift/start");
    ASSERT_EQ(sent.size(), 1u) << how;
    EXPECT_EQ(sent.front().json().toObject().value("openingBalance").toDouble(), 4800) << how;
  }
}

TEST_F(ShiftStartDialogTest, RefusalStaysOpenWithTheMessage) {
  // Takes the place of the successful reply scripted in SetUp().
  env.backend.onJson("POST", kShiftStartDialogDrawer + "/shift/start", 400,
                     QJsonObject{{"message", "Branch is closed"}});
  open({.suggestedFloat = 1000}, false, {420, 760});
  // The blanks around the note are there to show that it is trimmed: the request below carries
  // "Morning".
  dialog()->notesField()->setPlainText("  Morning  ");
  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == "Branch is closed"; }));
  ASSERT_TRUE(dialog());
  // Checks that there is no answer yet, which differs from an answer of false; that one comes only
  // with the close button below.
  EXPECT_FALSE(result);
  EXPECT_TRUE(dialog()->confirmButton()->isEnabled());
  EXPECT_EQ(dialog()->totalField()->text(), "1000.00");
  EXPECT_EQ(env.backend.requestsTo("POST", kShiftStartDialogDrawer + "/shift/start")
                .front()
                .json()
                .toObject()
                .value("openingNotes"),
            "Morning");
  shot("shift_start_dialog_refused_narrow");
  QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
}

// A screen-reader cashier: the open dialog, its fields and buttons are on the
// tree with their names and the page beneath is not; the success toast is read.
TEST_F(ShiftStartDialogTest, TheOpenDialogAndItsControlsAreOnTheAccessibilityTree) {
  open({.suggestedFloat = 1500});
  // A control on the page itself, added as the counterpart of the dialog: it must be missing from
  // the tree while the dialog is open and present again afterwards, which shows that the dialog
  // was what hid it.
  auto* pageButton = new QPushButton(QStringLiteral("Page below"), root.get());
  pageButton->show();
  settle();
  using testui::findNode;
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  const testui::AccessibleNode* dialogNode = findNode(tree, QAccessible::Dialog, QStringLiteral("Start Cashier Shift"));
  ASSERT_NE(dialogNode, nullptr);
  const testui::AccessibleNode* floatField =
      findNode(tree, QAccessible::EditableText, QStringLiteral("Actual Counted Float (Rs.)"));
  ASSERT_NE(floatField, nullptr);
  // Role and name alone could match another widget, so the node is also tied to the actual field;
  // its greater depth places it below the dialog's level in the tree.
  EXPECT_EQ(floatField->object, dialog()->totalField());
  EXPECT_EQ(floatField->value, QStringLiteral("1500.00"));
  EXPECT_GT(floatField->depth, dialogNode->depth);
  for (const char* button : {"Confirm & Start Shift", "Cancel", "Close"}) {
    EXPECT_NE(findNode(tree, QAccessible::Button, QString::fromUtf8(button)), nullptr) << button;
  }
  // The calculator shows or hides the note counter: a toggle.
  EXPECT_NE(findNode(tree, QAccessible::CheckBox, QStringLiteral("Denomination Calculator")), nullptr);
  EXPECT_NE(findNode(tree, QAccessible::EditableText, QStringLiteral("Shift Notes (Optional)")), nullptr);
  EXPECT_EQ(findNode(tree, QAccessible::Button, QStringLiteral("Page below")), nullptr);

  confirm();
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  // The tree is read anew because the first list describes the moment when the dialog was still
  // open.
  const QList<testui::AccessibleNode> after = testui::accessibleTree(root.get());
  const testui::AccessibleNode* notice =
      findNode(after, QAccessible::AlertMessage, QStringLiteral("Shift started successfully!"));
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(findNode(after, QAccessible::Button, QStringLiteral("Page below")), nullptr);
}

// A keyboard-only start: the focus starts in the float field, Tab and Shift+Tab
// go round the visible controls (out of the notes too), Ctrl+Tab types a tab in
// the notes, and Return in the float field confirms a valid amount only.
TEST_F(ShiftStartDialogTest, AKeyboardOnlyShiftStart) {
  open({.suggestedFloat = 1500});
  settle();
  ShiftStartDialogState* d = dialog();
  const auto focused = [&] { return root->focusWidget(); };
  const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
  };
  EXPECT_EQ(focused(), d->totalField());

  // Starts from the float field and ends there, so six Tabs make one full round. The note
  // counter's controls are absent because its panel is still hidden.
  const QList<QWidget*> forward{d->calculatorButton(), d->notesField(),  d->cancelButton(),
                                d->confirmButton(),    d->closeButton(), d->totalField()};
  for (QWidget* expected : forward) {
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), expected) << expected->objectName().toStdString();
  }
  const QList<QWidget*> backward{d->closeButton(), d->confirmButton(),    d->cancelButton(),
                                 d->notesField(),  d->calculatorButton(), d->totalField()};
  for (QWidget* expected : backward) {
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), expected) << expected->objectName().toStdString();
  }

  // The note counter, while shown, lies between the calculator and the notes.
  press(Qt::Key_Tab);
  press(Qt::Key_Space);
  ASSERT_TRUE(d->counterPanel()->isVisible());
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), d->clearButton());
  press(Qt::Key_Tab);
  EXPECT_EQ(focused(), d->countField(QStringLiteral("5000")));
  // Seven Tabs from the 5000 field reach the notes, so six stops lie between them; adding or
  // removing a denomination changes this number.
  for (int i = 0; i < 7; ++i) press(Qt::Key_Tab);
  EXPECT_EQ(focused(), d->notesField());
  QTest::keyClicks(focused(), QStringLiteral("Till"));
  press(Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClicks(focused(), QStringLiteral("2"));
  EXPECT_EQ(d->notesField()->toPlainText(), QStringLiteral("Till\t2"));

  // Back to the float field: an amount that is no amount is refused, a valid one starts.
  for (int i = 0; i < 20 && focused() != d->totalField(); ++i) press(Qt::Key_Backtab, Qt::ShiftModifier);
  // The loop above gives up after 20 steps so that a broken focus order cannot hang the test; this
  // line then reports it.
  ASSERT_EQ(focused(), d->totalField());
  press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focused(), QStringLiteral("15,00"));
  press(Qt::Key_Return);
  settle();
  EXPECT_EQ(toast(), "Please enter a valid opening balance");
  EXPECT_EQ(env.backend.count("POST", kShiftStartDialogDrawer + "/shift/start"), 0);
  ASSERT_TRUE(dialog());
  // The refused text is still in the field, so it is selected again for the next amount to replace
  // it.
  press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focused(), QStringLiteral("2000"));
  press(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  const auto sent = env.backend.requestsTo("POST", kShiftStartDialogDrawer + "/shift/start");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().json().toObject().value("openingBalance").toDouble(), 2000);
  // Trimming affects only the ends: the tab typed inside the note reaches the back end.
  EXPECT_EQ(sent.front().json().toObject().value("openingNotes").toString(), QStringLiteral("Till\t2"));
}

}  // namespace
