/*
 * Checks how a terms text continues, ends and reformats its lists, first on plain values and then
 * in the editor itself. The controller tests pass a text with its caret or selection to static
 * functions and compare what comes back, so they need no widget. The editor tests share a fixture
 * whose make() has to run first: it builds the page, the controller, the editor and the overlay
 * host. From there keys, toolbar clicks and templates change the text, which is then compared in
 * the field, in the controller and in the list of reported changes. Templates take a longer way,
 * through a dialog in the overlay host that must be answered before the text changes.
 */
#include "core/widgets/smart_terms_editor.h"

#include "core/providers/detached_task.h"
#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/smart_list_text_editing_controller.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Controller = SmartListTextEditingController;

// One Enter key press at the caret.
TextEditingValue pressEnter(const QString& text, int caret) {
  // continueList works on a pair of values, so the key press is played as the text before it and
  // the text with the line break put in at the caret, the caret one further on.
  const TextEditingValue before = TextEditingValue::collapsed(text, caret);
  QString typed = text;
  typed.insert(caret, QLatin1Char('\n'));
  return Controller::continueList(before, TextEditingValue::collapsed(typed, caret + 1));
}

TEST(SmartListTextEditingController, EnterContinuesOrEndsTheList) {
  // Carets count QString characters and not the bytes of the literal: "•" is three bytes in UTF-8
  // but one position. -1 saves counting where the caret is at the end.
  struct Case {
    const char* text;
    int caret;  // -1: at the end
    const char* expected;
    int expectedCaret;  // -1: at the end
  };
  // Two of the carets worked out. In "1. a\n2. \nnext" the caret at 8 follows the empty "2. ";
  // Enter moves it to 9, and taking the three-character marker away leaves 6. In "1. hello world"
  // the caret at 8 follows "hello": the line break and "2. " add 1 and 3, which makes 12, and the
  // blank before "world" stays, hence the two blanks. The row of twenty nines is too large for a
  // 64-bit integer, so numbers have to be counted up as text.
  const std::vector<Case> cases = {
      {"• first", -1, "• first\n• ", -1},
      {"  - a", -1, "  - a\n  - ", -1},
      {"* a", -1, "* a\n* ", -1},
      {"3. c", -1, "3. c\n4. ", -1},
      {"✓ done", -1, "✓ done\n✓ ", -1},
      {"99999999999999999999. big", -1, "99999999999999999999. big\n100000000000000000000. ", -1},
      // Empty items end the list: the marker goes, the line stays, the caret is
      // at the start of the next line.
      {"• ", -1, "\n", 1},
      {"-", -1, "\n", 1},
      {"7.", -1, "\n", 1},
      {"✓", -1, "\n", 1},
      {"x\n• ", -1, "x\n\n", 3},
      {"1. a\n2. \nnext", 8, "1. a\n\n\nnext", 6},
      // A marker needs a blank and text after it; plain text continues nothing.
      {"•x", -1, "•x\n", -1},
      {"plain", -1, "plain\n", -1},
      // Only the part before the caret decides.
      {"1. hello world", 8, "1. hello\n2.  world", 12},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const int caret = c.caret < 0 ? static_cast<int>(text.size()) : c.caret;
    SCOPED_TRACE(c.text);
    const TextEditingValue out = pressEnter(text, caret);
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(out.text, expected);
    EXPECT_EQ(out.selectionBase, c.expectedCaret < 0 ? expected.size() : c.expectedCaret);
    EXPECT_TRUE(out.isCollapsed());
  }
  // Leading zeros are not kept: "007" is followed by "8", not "008".
  EXPECT_EQ(Controller::incremented(QStringLiteral("007")), QStringLiteral("8"));
  EXPECT_EQ(Controller::incremented(QStringLiteral("0")), QStringLiteral("1"));
}

TEST(SmartListTextEditingController, OnlyASingleEnterAtTheCaretContinues) {
  // The starting point for the three values below, each of which breaks one condition and must
  // come back unchanged.
  const TextEditingValue before = TextEditingValue::collapsed(QStringLiteral("• a"), 3);
  // A paste ending in a line break (two characters at once).
  EXPECT_EQ(Controller::continueList(before, TextEditingValue::collapsed(QStringLiteral("• ab\n"), 5)).text,
            QStringLiteral("• ab\n"));
  // One character that is not a line break.
  EXPECT_EQ(Controller::continueList(before, TextEditingValue::collapsed(QStringLiteral("• ab"), 4)).text,
            QStringLiteral("• ab"));
  // A selection instead of a caret.
  EXPECT_EQ(Controller::continueList(before, TextEditingValue{QStringLiteral("• a\n"), 3, 4}).text,
            QStringLiteral("• a\n"));
  // Through the setter, a value of that shape is continued.
  Controller controller(QStringLiteral("• a"));
  // Same text as the controller was built with, so this call only puts the caret at 3. The next
  // value is then exactly one Enter away from the current one.
  controller.setValue(before);
  controller.setValue(TextEditingValue::collapsed(QStringLiteral("• a\n"), 4));
  EXPECT_EQ(controller.text(), QStringLiteral("• a\n• "));
}

TEST(SmartListTextEditingController, ToolbarLineOperations) {
  enum class Op { bullet, number, check, indent, clear };
  // Maps each operation to its pattern and the prefix it sets. A line that already has the prefix
  // loses it, and a line with another marker has it replaced.
  const auto apply = [](Op op, const TextEditingValue& v) {
    switch (op) {
      case Op::bullet:
        return Controller::toggleLinePrefix(v, SmartListPatterns::bulletToggle(), QStringLiteral("• "));
      case Op::number:
        return Controller::toggleLinePrefix(v, SmartListPatterns::numberToggle(), QStringLiteral("1. "));
      case Op::check:
        return Controller::toggleLinePrefix(v, SmartListPatterns::checkToggle(), QStringLiteral("✓ "));
      case Op::indent:
        return Controller::toggleLinePrefix(v, SmartListPatterns::indentToggle(), QStringLiteral("  "));
      case Op::clear:
        return Controller::clearLineFormatting(v);
    }
    // Not reached for the operations listed, but it gives every path a return value. The type is
    // spelled out because all returns of a lambda without a declared return type must agree.
    return std::optional<TextEditingValue>();
  };
  struct Case {
    Op op;
    const char* text;
    int caret;
    const char* expected;
    int expectedCaret;
  };
  // The caret moves with its text. "5. item" loses three characters before the caret, 7 to 4; "-
  // item" swaps two for three, 6 to 7; "  • item" loses indent and marker together, 8 to 4. A
  // caret at the very start stays at 0.
  const std::vector<Case> cases = {
      {Op::number, "5. item", 7, "item", 4},
      {Op::number, "- item", 6, "1. item", 7},
      {Op::number, "item", 4, "1. item", 7},
      {Op::bullet, "  • item", 8, "item", 4},
      {Op::bullet, "- item", 0, "• item", 0},
      {Op::check, "✓ done", 6, "done", 4},
      {Op::indent, "• item", 6, "  item", 6},
      {Op::indent, "  item", 6, "item", 4},
      {Op::clear, "  - x", 5, "x", 1},
      {Op::clear, "  plain", 3, "  plain", 3},
      // The caret's line: at the start of the second line it is the second.
      {Op::bullet, "a\nb", 2, "a\n• b", 4},
      // A fresh empty line after a final line break.
      {Op::bullet, "a\n", 2, "a\n• ", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " op " << static_cast<int>(c.op));
    const auto out = apply(c.op, TextEditingValue::collapsed(QString::fromUtf8(c.text), c.caret));
    // A value is returned even when nothing changes, as for clearing "  plain". An empty result is
    // kept for a text without a caret.
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->text, QString::fromUtf8(c.expected));
    EXPECT_EQ(out->selectionBase, c.expectedCaret);
  }
  // No caret yet: nothing happens.
  EXPECT_FALSE(apply(Op::bullet, TextEditingValue{QStringLiteral("a"), -1, -1}).has_value());
}

// The editor on a page with an overlay host.
class SmartTermsEditorTest : public ::testing::Test {
 protected:
  // Can be called again within a test to start over with another theme or other limits. Without
  // maxLines the field has no upper limit, and without templates the editor offers its nine
  // built-in ones. Texts already in reported stay there.
  void make(bool dark = false, std::optional<int> maxLines = std::nullopt,
            std::optional<QList<TermsTemplate>> templates = std::nullopt, QString initial = {}) {
    // On a second call this assignment deletes the old page with its editor and overlay host. It
    // comes before the controller is replaced, so the old editor is gone before the controller it
    // was given.
    root = std::make_unique<QWidget>();
    root->resize(640, 560);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    controller = std::make_unique<Controller>(initial);
    SmartTermsEditor::Params params;
    params.label = QStringLiteral("Terms & Conditions");
    params.hintText = QStringLiteral("Enter terms and conditions...");
    params.controller = controller.get();
    params.onChanged = [this](const QString& text) { reported.append(text); };
    params.maxLines = maxLines;
    params.templates = std::move(templates);
    params.isDark = dark;
    // The page owns the editor and the overlay host as their parent; the fixture's pointers only
    // refer to them and change with each make().
    editor = new SmartTermsEditor(params, root.get());
    editor->setGeometry(20, 20, 600, 400);
    // Created after the editor, so as a later sibling it is stacked above it.
    host = new OverlayHost(root.get());
    root->show();
    QApplication::processEvents();
  }
  void typeInField(const QString& text) {
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), text);
  }
  // Looks only in the topmost overlay and for the exact button text, so a button of the page or of
  // a lower overlay is not found by mistake. Returns null if there is none.
  QPushButton* inTop(const QString& text) {
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }

  std::unique_ptr<QWidget> root;
  // Owned here and not by the editor, which gets a plain pointer, so a test can read and set the
  // text from outside.
  std::unique_ptr<Controller> controller;
  SmartTermsEditor* editor = nullptr;
  OverlayHost* host = nullptr;
  // Every text passed to onChanged, oldest first.
  QStringList reported;
};

TEST_F(SmartTermsEditorTest, TypingEnterContinuesAndEndsLists) {
  make();
  typeInField(QStringLiteral("3. c"));
  QTest::keyClick(editor->field(), Qt::Key_Return);
  EXPECT_EQ(editor->field()->toPlainText(), QStringLiteral("3. c\n4. "));
  // "3. c" is 4 characters, the line break 1 and "4. " 3, so the caret is at 8, behind the new
  // marker.
  EXPECT_EQ(editor->field()->textCursor().position(), 8);
  EXPECT_EQ(controller->text(), QStringLiteral("3. c\n4. "));
  // The last report already has the marker in it, not just the bare line break.
  EXPECT_EQ(reported.last(), QStringLiteral("3. c\n4. "));

  // Enter on the empty item removes its marker.
  QTest::keyClick(editor->field(), Qt::Key_Return);
  EXPECT_EQ(editor->field()->toPlainText(), QStringLiteral("3. c\n\n"));
  // (QTest types ASCII only: the bullet goes in as a key event with its text.)
  for (const QChar ch : QStringLiteral("• x")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(editor->field(), &press);
  }
  QTest::keyClick(editor->field(), Qt::Key_Return);
  // The first Enter adds a second "• " line. This one finds it empty and takes the marker away, so
  // two line breaks are left after the "x".
  QTest::keyClick(editor->field(), Qt::Key_Return);
  EXPECT_EQ(editor->field()->toPlainText(), QStringLiteral("3. c\n\n• x\n\n"));
  EXPECT_EQ(editor->field()->textCursor().position(), editor->field()->toPlainText().size());

  // The toolbar works on the caret's line and reports the change.
  QTest::keyClicks(editor->field(), QStringLiteral("plain"));
  QTest::mouseClick(editor->toolbarButtons()[1], Qt::LeftButton);  // Numbered List
  // Only the caret's line gets the number. It starts at 1, as the list further up ended at an
  // empty line.
  EXPECT_EQ(editor->field()->toPlainText(), QStringLiteral("3. c\n\n• x\n\n1. plain"));
  EXPECT_EQ(reported.last(), QStringLiteral("3. c\n\n• x\n\n1. plain"));
  EXPECT_EQ(editor->toolbarButtons()[1]->toolTip(), QStringLiteral("Numbered List"));
}

TEST_F(SmartTermsEditorTest, ChipsWhileEmptyClearAllOtherwise) {
  make();
  EXPECT_TRUE(editor->templateChips()->isVisible());
  EXPECT_FALSE(editor->clearAllButton()->isVisible());
  // Without a caret the toolbar does nothing.
  QTest::mouseClick(editor->toolbarButtons()[0], Qt::LeftButton);
  EXPECT_TRUE(controller->text().isEmpty());

  typeInField(QStringLiteral("Some terms"));
  EXPECT_FALSE(editor->templateChips()->isVisible());
  EXPECT_TRUE(editor->clearAllButton()->isVisible());
  // Emptied so that the comparison below sees the reports of Clear All alone: exactly one, with an
  // empty text.
  reported.clear();
  QTest::mouseClick(editor->clearAllButton(), Qt::LeftButton);
  EXPECT_EQ(host->count(), 0) << "Clear All asks nothing";
  EXPECT_TRUE(editor->field()->toPlainText().isEmpty());
  EXPECT_EQ(reported, QStringList{QString()});
  EXPECT_TRUE(editor->templateChips()->isVisible());
}

TEST_F(SmartTermsEditorTest, TemplatesAskBeforeTheyReplaceTheText) {
  make();
  // A chip while the field is empty still asks; "Cancel" leaves it empty.
  QList<QPushButton*> chips = editor->templateChips()->findChildren<QPushButton*>(QStringLiteral("templateChip"));
  // The buttons are collected once and clicked again after the dialog was cancelled, so the chips
  // have to be the same objects then.
  ASSERT_EQ(chips.size(), 9);
  EXPECT_EQ(chips[0]->text(), QStringLiteral("Net 14 Days"));
  EXPECT_EQ(chips[0]->toolTip(), QStringLiteral("Standard payment term requiring settlement within 2 weeks."));
  QTest::mouseClick(chips[2], Qt::LeftButton);
  ASSERT_EQ(host->count(), 1);
  EXPECT_EQ(host->topPanel()->accessibleName(), QStringLiteral("Insert Template?"));
  EXPECT_NE(host->topContent()->findChild<QLabel*>(), nullptr);
  QTest::mouseClick(inTop(QStringLiteral("Cancel")), Qt::LeftButton);
  // The dialog does not have to be gone when the click returns, so its closing is waited for. Only
  // then does an empty text show that "Cancel" inserted nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_TRUE(controller->text().isEmpty());

  // "Insert" replaces the whole text and gives the field the focus.
  QTest::mouseClick(chips[2], Qt::LeftButton);
  QTest::mouseClick(inTop(QStringLiteral("Insert")), Qt::LeftButton);
  // The text is set after the dialog has been answered, not within the click, hence the wait.
  ASSERT_TRUE(testui::waitUntil([&] { return !controller->text().isEmpty(); }));
  // Chips and built-in templates are in the same order, so chip 2 stands for template 2.
  EXPECT_EQ(controller->text(), SmartTermsEditor::builtInTemplates()[2].content);
  EXPECT_EQ(editor->field()->toPlainText(), SmartTermsEditor::builtInTemplates()[2].content);
  EXPECT_TRUE(controller->text().startsWith(QStringLiteral("• All transactions and sales are final.\n• Goods")));
  EXPECT_EQ(reported.last(), controller->text());
  EXPECT_TRUE(editor->field()->hasFocus());
}

TEST_F(SmartTermsEditorTest, TheTemplateSheetListsTheEffectiveTemplates) {
  const QList<TermsTemplate> payment = {{QStringLiteral("Bank Transfer"),
                                         QStringLiteral("Account details for transfers."),
                                         QStringLiteral("Bank: Demo Bank\nAccount: 0012345678")}};
  // The flag sets the templates and the theme together, so the second round is both custom and
  // dark.
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom);
    make(custom, std::nullopt, custom ? std::optional(payment) : std::nullopt, QStringLiteral("Old text"));
    // Started without waiting for its end, because the sheet has to stay open while the test looks
    // at it and clicks a card.
    runDetached(editor->openTemplateSheet(), "test");
    ASSERT_EQ(host->count(), 1);
    QWidget* sheet = host->topContent();
    // Six tenths of the page, cut to a whole number: 336 for the 560 set in make().
    EXPECT_EQ(host->topPanel()->height(), static_cast<int>(root->height() * 0.6));
    const QString title = custom ? QStringLiteral("Quick Payment Templates") : QStringLiteral("Quick Terms Templates");
    bool titled = false;
    for (QLabel* l : sheet->findChildren<QLabel*>()) titled = titled || l->text() == title;
    EXPECT_TRUE(titled);
    QList<QPushButton*> cards = sheet->findChildren<QPushButton*>(QStringLiteral("templateCard"));
    ASSERT_EQ(cards.size(), custom ? 1 : 9);
    QApplication::processEvents();
    testui::saveScreenshot(root.get(), custom ? QStringLiteral("terms_editor_template_sheet_dark")
                                              : QStringLiteral("terms_editor_template_sheet_light"));
    // A card closes the sheet and asks before it inserts.
    QTest::mouseClick(cards.last(), Qt::LeftButton);
    // The count alone would prove nothing, since it is 1 while the sheet is still up. Only a
    // different content shows that the sheet has given way to the dialog.
    ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1 && host->topContent() != sheet; }));
    QTest::mouseClick(inTop(QStringLiteral("Insert")), Qt::LeftButton);
    // The editor started with "Old text", so any other text means that the template has replaced
    // it.
    ASSERT_TRUE(testui::waitUntil([&] { return controller->text() != QStringLiteral("Old text"); }));
    EXPECT_EQ(controller->text(), custom ? payment[0].content : SmartTermsEditor::builtInTemplates().last().content);
  }
}

TEST_F(SmartTermsEditorTest, TheKeyboardReachesEveryControlInReadingOrder) {
  make();
  root->activateWindow();
  // Chips, then toolbar, then field. Clear All is not among them: it is hidden while the field is
  // empty, and Tab passes over hidden widgets.
  QList<QWidget*> expected;
  for (QPushButton* chip : editor->templateChips()->findChildren<QPushButton*>(QStringLiteral("templateChip"))) {
    expected.append(chip);
  }
  for (QAbstractButton* b : editor->toolbarButtons()) expected.append(b);
  expected.append(editor->field());
  ASSERT_EQ(expected.size(), 9 + 6 + 1);
  expected.first()->setFocus();
  for (int i = 1; i < expected.size(); ++i) {
    // Each Tab goes to the widget that has the focus at that moment, so one wrong step also shifts
    // the ones after it; the index in the message tells where it began.
    QTest::keyClick(root->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(root->focusWidget(), expected[i]) << i;
  }
  EXPECT_EQ(editor->field()->accessibleName(), QStringLiteral("Terms & Conditions"));
}

TEST_F(SmartTermsEditorTest, TheFieldHeightFollowsTheLineLimits) {
  // With a limit of 3 the field is three lines high at least and at most, so eight lines and no
  // text must both give the same height.
  make(false, 3);
  const int lh = editor->lineHeight();
  const int three = editor->field()->height();
  controller->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
  QApplication::processEvents();
  EXPECT_EQ(editor->field()->height(), three) << "at most three lines";
  controller->clear();
  QApplication::processEvents();
  EXPECT_EQ(editor->field()->height(), three) << "at least three lines";

  make(false, std::nullopt);
  const int four = editor->field()->height();
  // The difference of two field heights leaves out whatever frame and margins they share. It comes
  // to one line height, so the smallest field is one line higher than the three of before.
  EXPECT_EQ(four - three, lh) << "four lines at least without a limit";
  controller->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
  QApplication::processEvents();
  EXPECT_GT(editor->field()->height(), four) << "and it grows";
}

TEST_F(SmartTermsEditorTest, Screenshots) {
  for (const bool dark : {false, true}) {
    make(dark);
    testui::saveScreenshot(
        root.get(), dark ? QStringLiteral("terms_editor_empty_dark") : QStringLiteral("terms_editor_empty_light"));
    // What the pictures show: the page colour of the theme, the hint in the empty
    // field, then the text, and no text cut off.
    const ThemeData theme = dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get());
    EXPECT_EQ(textaudit::backgroundBehind(root.get()), theme.scaffoldBackground) << dark;
    EXPECT_EQ(editor->field()->placeholderText(), QStringLiteral("Enter terms and conditions..."));
    EXPECT_TRUE(editor->field()->toPlainText().isEmpty());
    // Set through the controller and not typed, so the check of the field below also shows that it
    // follows its controller.
    controller->setText(SmartTermsEditor::builtInTemplates()[0].content + QStringLiteral("\n• a point\n  ✓ done"));
    editor->field()->setFocus();
    QApplication::processEvents();
    testui::saveScreenshot(
        root.get(), dark ? QStringLiteral("terms_editor_filled_dark") : QStringLiteral("terms_editor_filled_light"));
    EXPECT_TRUE(editor->field()->toPlainText().endsWith(QStringLiteral("\n• a point\n  ✓ done")));
    // The list of cut-off texts is built a second time for the message, so a failure names them.
    EXPECT_TRUE(textaudit::clippedTexts(editor).isEmpty())
        << textaudit::describe(textaudit::clippedTexts(editor)).toStdString();
  }
}

}  // namespace
