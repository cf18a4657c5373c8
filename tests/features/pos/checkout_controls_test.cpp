// The cash tender's controls driven through their real widgets: typing, pasting
// and deleting in the cash input, the note chips' taps and long presses, the
// number pad, the payment summary card and the payment method buttons over a
// real cart; and the focus staying in the cash input while the others are tapped.

#include "features/pos/cart_test_support.h"
#include "features/pos/domain/services/checkout_rules.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_note_chip.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_number_pad.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_payment_method_button.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Binds the LKR currency code into a formatter taking only an amount, which the chips and cards
// below are built with. The expected texts depend on it: 1500 comes out as "Rs. 1,500.00", with
// grouping and two decimals.
MoneyFormatter lkr() {
  return [](double amount) { return CurrencyUtils::format(amount, QStringLiteral("LKR")); };
}

using cart_test::item;

// A shown window holding the controls under test, themed light or dark.
class ControlsPage {
 public:
  // The theme is put on the root before any control exists, and the layout is installed on the
  // root. A widget added to that layout becomes a child of the root, so tests create controls with
  // a plain new and never delete them.
  explicit ControlsPage(bool dark = false, QSize size = QSize(900, 900)) : root(std::make_unique<QWidget>()) {
    root->resize(size);
    AppTheme::apply(root.get(), dark ? AppTheme::darkTheme(root.get()) : AppTheme::lightTheme(root.get()));
    layout = new QVBoxLayout(root.get());
  }
  // Call it after the controls are in the layout. The window is activated as well as shown because
  // keyboard focus, which many tests check, is only given inside an active window.
  void show() {
    root->show();
    root->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }
  // Owns the window and, through Qt's parent chain, the layout and each control placed in it.
  // Pointers to those controls are dead once the page goes.
  std::unique_ptr<QWidget> root;
  QVBoxLayout* layout = nullptr;
};

// Starts each test with an empty, shown and focused cash input whose reports are being recorded.
// Members are destroyed in reverse order, so the spy goes before the page, and the page takes the
// field with it.
class CashFieldTest : public ::testing::Test {
 protected:
  CashFieldTest() {
    field = new PosCashReceivedTextField(QStringLiteral("Rs."));
    page.layout->addWidget(field);
    page.show();
    field->lineEdit()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(testui::waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    // Made last, so that only what a test itself does to the field is counted, not the set-up.
    spy = std::make_unique<QSignalSpy>(field, &PosCashReceivedTextField::amountChanged);
  }
  QLineEdit* edit() const { return field->lineEdit(); }
  // The amounts reported so far.
  QList<double> amounts() const {
    // Flattens the recorded signals, each carrying the amount as its first argument, into a list
    // in order of emission, so a test can compare a whole series of reports at once.
    QList<double> out;
    for (const QList<QVariant>& args : *spy) out << args.at(0).toDouble();
    return out;
  }

  ControlsPage page;
  PosCashReceivedTextField* field = nullptr;
  std::unique_ptr<QSignalSpy> spy;
};

TEST(CashFieldTyping, GroupsRefusesAndCutsWhatIsTyped) {
  // Each row is typed key by key into a fresh field. A key that would make the text invalid is
  // dropped while the earlier ones stay: "12.345" stops at two decimals as "12.34", and "1.5."
  // loses its second point. Unfinished forms such as "0." and ".5" are left as typed and report 0
  // and 0.5. The caret counts the commas too: nine for "1,234,567".
  const struct {
    const char* typed;
    const char* shown;
    int caret;
    double lastAmount;
  } cases[] = {
      {"1234567", "1,234,567", 9, 1234567}, {"12a", "12", 2, 12}, {"1.5.", "1.5", 3, 1.5},
      {"12.345", "12.34", 5, 12.34},        {"0.", "0.", 2, 0},   {".5", ".5", 2, 0.5},
  };
  for (const auto& c : cases) {
    ControlsPage page;
    auto* field = new PosCashReceivedTextField(QStringLiteral("Rs."));
    page.layout->addWidget(field);
    page.show();
    field->lineEdit()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testui::waitUntil([&] { return field->lineEdit()->hasFocus(); })) << c.typed;
    QSignalSpy spy(field, &PosCashReceivedTextField::amountChanged);
    QTest::keyClicks(field->lineEdit(), QString::fromUtf8(c.typed));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(field->lineEdit()->cursorPosition(), c.caret) << c.typed;
    // Must hold before last() is called, which is not allowed on an empty list.
    ASSERT_FALSE(spy.isEmpty()) << c.typed;
    EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), c.lastAmount) << c.typed;
  }
}

TEST_F(CashFieldTest, ARefusedKeyReportsNothingAndKeepsTheCaret) {
  QTest::keyClicks(edit(), QStringLiteral("1234"));
  edit()->setCursorPosition(2);  // "1,|234"
  // Taken after the four digits have made their own reports, so the comparison below measures only
  // the refused key.
  const int reported = static_cast<int>(spy->size());
  QTest::keyClicks(edit(), QStringLiteral("x"));
  EXPECT_EQ(field->text(), "1,234");
  EXPECT_EQ(edit()->cursorPosition(), 2);
  EXPECT_EQ(spy->size(), reported);
}

TEST_F(CashFieldTest, ADigitInsideKeepsTheCaretAfterItAsTheCommasMove) {
  QTest::keyClicks(edit(), QStringLiteral("1234"));
  ASSERT_EQ(field->text(), "1,234");
  // The caret is kept by the digits to its left, not by its position. Typing 9 at "1,2|34" gives
  // the digits 12934, shown as "12,934"; three digits and one comma now stand before the caret, so
  // it is at 4. The 8 then gives "129,834" with four digits and a comma before it, position 5.
  edit()->setCursorPosition(3);  // after "1,2"
  QTest::keyClicks(edit(), QStringLiteral("9"));
  EXPECT_EQ(field->text(), "12,934");
  EXPECT_EQ(edit()->cursorPosition(), 4);  // just after the 9
  QTest::keyClicks(edit(), QStringLiteral("8"));
  EXPECT_EQ(field->text(), "129,834");
  EXPECT_EQ(edit()->cursorPosition(), 5);
  EXPECT_DOUBLE_EQ(amounts().last(), 129834);

  // Deleting the digit before a comma regroups, and the caret stays on its digit.
  edit()->setCursorPosition(1);  // "1|29,834"
  // Removes the 2, leaving the digits 19834. They regroup as "19,834", and the one digit before
  // the caret keeps it at 1.
  QTest::keyClick(edit(), Qt::Key_Delete);
  EXPECT_EQ(field->text(), "19,834");
  EXPECT_EQ(edit()->cursorPosition(), 1);
}

TEST_F(CashFieldTest, APasteIsFormattedAndReported) {
  QApplication::clipboard()->setText(QStringLiteral("1,000.5"));
  QTest::keySequence(edit(), QKeySequence::Paste);
  EXPECT_EQ(field->text(), "1,000.5");
  // The whole list is compared, so the paste has to give one report for the finished text, not one
  // for each character. The comma in the pasted text is accepted.
  ASSERT_EQ(amounts(), QList<double>{1000.5});

  // The digits at the front are not salvaged: a paste with a bad character leaves both the text
  // and the report count as they were.
  QApplication::clipboard()->setText(QStringLiteral("12abc"));
  QTest::keySequence(edit(), QKeySequence::Paste);
  EXPECT_EQ(field->text(), "1,000.5");  // refused whole
  EXPECT_EQ(spy->size(), 1);
}

TEST_F(CashFieldTest, DeletingEverythingReportsZeroAndShowsTheKeyboardMark) {
  QTest::keyClicks(edit(), QStringLiteral("45"));
  EXPECT_FALSE(field->showsKeyboardMark());
  // isVisible() is true only if the window is shown as well, so this check relies on the fixture
  // having shown the page.
  EXPECT_TRUE(field->clearButton()->isVisible());
  QTest::keyClick(edit(), Qt::Key_Backspace);
  QTest::keyClick(edit(), Qt::Key_Backspace);
  EXPECT_EQ(field->text(), "");
  // One report for each key, deletions included: 4, then 45, back to 4, and 0 for the empty text.
  EXPECT_EQ(amounts(), (QList<double>{4, 45, 4, 0}));
  EXPECT_TRUE(field->showsKeyboardMark());
  EXPECT_FALSE(field->clearButton()->isVisible());
}

TEST_F(CashFieldTest, ProgramTextsAreNotReportedAndTheClearButtonGivesTheFocusBack) {
  field->setText(QStringLiteral("1,2345"));  // as the number pad writes it, unformatted
  EXPECT_EQ(field->text(), "1,2345");
  EXPECT_TRUE(spy->isEmpty());
  // The next key still starts from what is shown.
  QTest::keyClicks(edit(), QStringLiteral("6"));
  // The misplaced comma is dropped before regrouping: "1,2345" with a 6 behind it has the digits
  // 123456, shown as "123,456".
  EXPECT_EQ(field->text(), "123,456");
  EXPECT_DOUBLE_EQ(amounts().last(), 123456);

  QSignalSpy cleared(field, &PosCashReceivedTextField::cleared);
  // With NoFocus a click cannot move the focus to the button, which the focus check after the
  // click depends on.
  ASSERT_EQ(field->clearButton()->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(field->clearButton(), Qt::LeftButton);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(cleared.size(), 1);
  EXPECT_TRUE(edit()->hasFocus());
  EXPECT_EQ(spy->size(), 1);  // emptying is reported through cleared() only

  // The symbol is given bare, and the prefix label adds the space that parts it from the amount.
  field->setCurrencySymbol(QStringLiteral("$"));
  EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("cashPrefix"))->text(), "$ ");
}

TEST_F(CashFieldTest, ReturnAndKeypadEnterSubmitTheText) {
  // Return and the keypad's Enter are different keys in Qt, so each is pressed once. The signal
  // carries the text as shown, comma included, so a receiver gets "2,000" and not a number.
  QSignalSpy submitted(field, &PosCashReceivedTextField::submitted);
  QTest::keyClicks(edit(), QStringLiteral("2000"));
  QTest::keyClick(edit(), Qt::Key_Return);
  QTest::keyClick(edit(), Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(submitted.size(), 2);
  EXPECT_EQ(submitted.at(0).at(0).toString(), "2,000");
  EXPECT_EQ(submitted.at(1).at(0).toString(), "2,000");
}

TEST(CashNoteChipTest, LabelsBadgesAndHighlight) {
  // The last argument makes this the exact amount chip. Its highlight follows setSelectedNote(),
  // while a plain note's follows its count: on above zero and off again at zero.
  PosCashNoteChip exact(1500, lkr(), true);
  EXPECT_EQ(exact.labelText(), "Exact Amount [F8] (Rs. 1,500.00)");
  exact.setNoteValue(1234.5);
  EXPECT_EQ(exact.labelText(), "Exact Amount [F8] (Rs. 1,234.50)");
  EXPECT_FALSE(exact.isHighlighted());
  exact.setSelectedNote(true);
  EXPECT_TRUE(exact.isHighlighted());

  PosCashNoteChip note(1000, lkr(), false);
  EXPECT_EQ(note.labelText(), "Rs. 1,000.00");
  EXPECT_EQ(note.badgeText(), "");
  EXPECT_FALSE(note.isHighlighted());
  note.setNoteCount(3);
  EXPECT_EQ(note.badgeText(), "x3");
  EXPECT_TRUE(note.isHighlighted());
  note.setNoteCount(0);
  EXPECT_FALSE(note.isHighlighted());
  EXPECT_EQ(note.focusPolicy(), Qt::NoFocus);
}

TEST(CashNoteChipTest, AHoldOrARightClickIsALongPressAndNoTap) {
  ControlsPage page;
  auto* note = new PosCashNoteChip(500, lkr(), false);
  auto* exact = new PosCashNoteChip(1500, lkr(), true);
  page.layout->addWidget(note);
  page.layout->addWidget(exact);
  page.show();
  QSignalSpy taps(note, &PosCashNoteChip::tapped);
  QSignalSpy holds(note, &PosCashNoteChip::longPressed);

  QTest::mouseClick(note, Qt::LeftButton);
  EXPECT_EQ(taps.size(), 1);
  EXPECT_EQ(holds.size(), 0);

  // Pressed and not released, so the long press has to fire while the button is still down. The
  // 5000 is only an upper limit for slow machines; the wait ends at the first report.
  QTest::mousePress(note, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return holds.size() == 1; }, 5000));
  // A small move inside the chip before the release, as a finger would make. On a plain button
  // this release would count as a click, so the tap count must still be 1 afterwards.
  QTest::mouseMove(note, note->rect().center() + QPoint(2, 0));
  QTest::mouseRelease(note, Qt::LeftButton);
  EXPECT_EQ(taps.size(), 1);  // no tap after the long press
  EXPECT_FALSE(note->isDown());

  // A right click is a long press at once, with no holding: the holds go from 1 to 2 and the taps
  // stay.
  QTest::mouseClick(note, Qt::RightButton);
  EXPECT_EQ(holds.size(), 2);
  EXPECT_EQ(taps.size(), 1);

  // The next ordinary tap is a tap again.
  QTest::mouseClick(note, Qt::LeftButton);
  EXPECT_EQ(taps.size(), 2);

  // The exact chip has no long press: a held tap is still a tap.
  QSignalSpy exactTaps(exact, &PosCashNoteChip::tapped);
  QSignalSpy exactHolds(exact, &PosCashNoteChip::longPressed);
  QTest::mousePress(exact, Qt::LeftButton);
  // Waits well past the long press time, so a hold would have been reported by now if this chip
  // had one. The release then counts as the single tap, and the right click adds neither a tap nor
  // a hold.
  QTest::qWait(PosCashNoteChip::kLongPressMs + 150);
  QTest::mouseRelease(exact, Qt::LeftButton);
  QTest::mouseClick(exact, Qt::RightButton);
  EXPECT_EQ(exactTaps.size(), 1);
  EXPECT_EQ(exactHolds.size(), 0);
}

TEST(NumberPadTest, EveryKeyReportsItsTextAndTakesNoFocus) {
  ControlsPage page;
  auto* pad = new PosNumberPad;
  page.layout->addWidget(pad);
  page.show();
  QSignalSpy spy(pad, &PosNumberPad::keyTapped);
  // Serves both as the order of the taps and as the expected list of reports, so a key that
  // reported twice, or reported another key's text, would break the comparison below.
  const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "⌫"};
  for (const QString& k : keys) {
    QAbstractButton* key = pad->key(k);
    // Stops the test here, since the next lines use the pointer; key() gives null for a text that
    // is not on the pad, as the "+" check shows.
    ASSERT_NE(key, nullptr) << k.toStdString();
    EXPECT_EQ(key->text(), k);
    EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(key, Qt::LeftButton);
  }
  QStringList got;
  for (const QList<QVariant>& args : spy) got << args.at(0).toString();
  EXPECT_EQ(got, keys);
  EXPECT_EQ(pad->key(QStringLiteral("+")), nullptr);
  // Four rows of three, in reading order.
  EXPECT_LT(pad->key("1")->x(), pad->key("2")->x());
  EXPECT_EQ(pad->key("1")->y(), pad->key("3")->y());
  EXPECT_LT(pad->key("3")->y(), pad->key("4")->y());
  EXPECT_EQ(pad->key(".")->y(), pad->key("⌫")->y());
  // One pixel of slack, because a pad width that does not divide evenly by three leaves columns
  // that differ by a pixel.
  EXPECT_LE(std::abs(pad->key("0")->width() - pad->key("⌫")->width()), 1);
}

TEST(TenderControlsLayout, ChipsAndPadKeysAreLowerInAWindowOfCompactHeight) {
  ControlsPage page(false, QSize(900, 900));
  auto* chip = new PosCashNoteChip(100, lkr(), false);
  auto* pad = new PosNumberPad;
  page.layout->addWidget(chip);
  page.layout->addWidget(pad);
  // Takes up the spare height, so the chip and the pad keep their own heights instead of
  // stretching with the window, and the comparisons below measure the compact sizing alone.
  page.layout->addStretch(1);
  page.show();
  // The heights at 900 are the reference: at 700 both must be lower, and at 860 they must be back
  // to exactly these values.
  const int chipHeight = chip->height();
  const int keyHeight = pad->key("5")->height();
  page.root->resize(900, 700);
  // The new sizes arrive through the event loop after the resize, so they are waited for and not
  // read at once.
  EXPECT_TRUE(testui::waitUntil([&] { return chip->height() < chipHeight && pad->key("5")->height() < keyHeight; }))
      << chip->height() << " " << pad->key("5")->height();
  page.root->resize(900, 860);
  EXPECT_TRUE(testui::waitUntil([&] { return chip->height() == chipHeight && pad->key("5")->height() == keyHeight; }));
}

// Drives the summary card from a real cart. The card is not bound to the cart here: after each
// change to the cart, show() has to be called before the rows or the colour are read.
class CalculationsCardTest : public ::testing::Test {
 protected:
  // Reading the provider from the same container gives the same notifier each time, so changes
  // build up over a test.
  CartNotifier& cart() { return container.read(cartNotifierProvider); }
  QStringList labels() const {
    QStringList out;
    for (const auto& [label, amount] : card.rows()) out << label;
    return out;
  }
  // Passes the card both the cart and the verdict of checkout_rules on the tender, the same pair
  // the showcase below gives it.
  void show() { card.setCart(cart().state(), checkout_rules::isTenderSufficient(cart().state())); }
  // The colour the card is painted in, beside its rows.
  QColor paintedColor() {
    // grab() renders the card without a window, so it is given a fixed size first to have a known
    // place to sample. The middle is taken from the image's height, which can differ from the
    // widget's on a scaled screen.
    card.resize(360, 220);
    const QImage image = card.grab().toImage();
    return image.pixelColor(8, image.height() / 2);
  }

  ProviderContainer container;
  PosCalculationsCard card{lkr()};
};

TEST_F(CalculationsCardTest, WithoutDiscountsOnlyTheBillTheTenderAndTheBalance) {
  cart().addProduct(item("tea", 100));
  show();
  EXPECT_EQ(labels(), (QStringList{"Total Bill:", "Amount Tendered:", "Balance Due:"}));
  EXPECT_EQ(card.rows().last().second, "Rs. 100.00");
  EXPECT_FALSE(card.showsSufficient());
  EXPECT_EQ(paintedColor(), PosCalculationsCard::insufficientColor());

  // 250 against a bill of 100 turns the last row from a balance of 100 due into 150 of change, and
  // the card to its sufficient colour.
  cart().setAmountTendered(250);
  show();
  EXPECT_EQ(labels(), (QStringList{"Total Bill:", "Amount Tendered:", "Change to Return:"}));
  EXPECT_EQ(card.rows().at(1).second, "Rs. 250.00");
  EXPECT_EQ(card.rows().last().second, "Rs. 150.00");
  EXPECT_TRUE(card.showsSufficient());
  EXPECT_EQ(paintedColor(), PosCalculationsCard::sufficientColor());
  // Without this, the two colour checks above would also pass if both states were painted alike.
  EXPECT_NE(PosCalculationsCard::sufficientColor(), PosCalculationsCard::insufficientColor());
}

TEST_F(CalculationsCardTest, DiscountRowsStandAboveTheBillWithAMinus) {
  // The fixed discount counts for each unit: 2 x 200 = 400 gross, less 2 x 10 = 20 on the items
  // and 30 on the order, 50 in all, leaves a bill of 350. With 100 tendered, 250 is still due.
  PosProduct tea = item("tea", 200);
  tea.cashDiscount = 10;
  tea.cashDiscountType = QStringLiteral("fixed");
  cart().addProduct(tea, {.qty = 2});
  cart().setDiscountAmount(30);
  cart().setAmountTendered(100);
  show();
  // Compared as a whole, so the order of the rows is checked along with their texts: the discounts
  // first, then the bill, the tender and the balance.
  const QList<QPair<QString, QString>> expected{
      {"Gross Subtotal:", "Rs. 400.00"},   {"Item Discounts:", "- Rs. 20.00"}, {"Order Discount:", "- Rs. 30.00"},
      {"Total Discounts:", "- Rs. 50.00"}, {"Total Bill:", "Rs. 350.00"},      {"Amount Tendered:", "Rs. 100.00"},
      {"Balance Due:", "Rs. 250.00"},
  };
  EXPECT_EQ(card.rows(), expected);

  // Discounts switched off: neither kind is shown, the bill is the gross one.
  cart().setDiscountsEnabled(false);
  show();
  EXPECT_EQ(labels(), (QStringList{"Total Bill:", "Amount Tendered:", "Balance Due:"}));
  EXPECT_EQ(card.rows().first().second, "Rs. 400.00");
}

// The three buttons are joined only by the container they share. A tap writes the method to the
// cart and each button takes its selection from there, which is what keeps a single one selected.
TEST(PaymentMethodButtonTest, ATapSetsTheCartsMethodAndTheSelectionFollowsTheCart) {
  ProviderContainer container;
  ControlsPage page;
  auto* row = new QHBoxLayout;
  auto* cash = new PosPaymentMethodButton(container, "cash", "Cash",
                                          LineIcons::icon(LineIcon::dollarCircle, Qt::black, 20), QStringLiteral("F5"));
  auto* card = new PosPaymentMethodButton(container, "card", "Card",
                                          LineIcons::icon(LineIcon::creditCard, Qt::black, 20), QStringLiteral("F6"));
  auto* credit = new PosPaymentMethodButton(container, "credit", "Credit / Later",
                                            LineIcons::icon(LineIcon::clock, Qt::black, 20), std::nullopt);
  row->addWidget(cash);
  row->addWidget(card);
  row->addWidget(credit);
  page.layout->addLayout(row);
  page.show();
  CartNotifier& cart = container.read(cartNotifierProvider);
  // Nothing has been tapped yet: a new cart already has cash as its method.
  EXPECT_TRUE(cash->isSelectedMethod());
  EXPECT_FALSE(card->isSelectedMethod());

  QTest::mouseClick(card, Qt::LeftButton);
  EXPECT_EQ(cart.state().paymentMethod, "card");
  EXPECT_TRUE(card->isSelectedMethod());
  EXPECT_FALSE(cash->isSelectedMethod());

  // Set on the cart directly, with no button involved, so the change can only reach the buttons by
  // their following the cart.
  cart.setPaymentMethod(QStringLiteral("credit"));  // changed elsewhere (a key)
  EXPECT_TRUE(credit->isSelectedMethod());
  EXPECT_FALSE(card->isSelectedMethod());
  for (auto* b : {cash, card, credit}) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

TEST(TenderFocusTest, TappingTheOtherControlsLeavesTheFocusInTheCashInput) {
  ProviderContainer container;
  ControlsPage page;
  auto* method = new PosPaymentMethodButton(container, "card", "Card", QIcon(), QStringLiteral("F6"));
  auto* chip = new PosCashNoteChip(100, lkr(), false);
  auto* exact = new PosCashNoteChip(100, lkr(), true);
  auto* field = new PosCashReceivedTextField(QStringLiteral("Rs."));
  auto* pad = new PosNumberPad;
  // The list's type is spelled out because the pointers are of different classes and could not be
  // deduced as one.
  for (QWidget* w : std::initializer_list<QWidget*>{method, exact, chip, field, pad}) page.layout->addWidget(w);
  page.show();
  field->lineEdit()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(testui::waitUntil([&] { return field->lineEdit()->hasFocus(); }));
  // The clear button is visible only while the field has text, so something is typed before it can
  // be tapped. The test connects neither the pad nor the chips to the field, so the 5 is still
  // there when the clear button's turn comes last.
  QTest::keyClicks(field->lineEdit(), QStringLiteral("5"));
  const QList<QWidget*> taps{method, exact, chip, pad->key("7"), pad->key("⌫"), field->clearButton()};
  for (QWidget* w : taps) {
    QTest::mouseClick(w, Qt::LeftButton);
    EXPECT_TRUE(field->lineEdit()->hasFocus()) << w->metaObject()->className();
  }
  // The long press takes another path through the chip than the tap does, so it is checked
  // separately.
  QTest::mouseClick(chip, Qt::RightButton);
  EXPECT_TRUE(field->lineEdit()->hasFocus());
}

// The controls together as the payment panel places them: for looking at.
void buildShowcase(ProviderContainer& container, ControlsPage& page, bool sufficient, bool dark) {
  CartNotifier& cart = container.read(cartNotifierProvider);
  cart.addProduct(item("tea", 1250));
  cart.addProduct(item("cake", 250));
  cart.setAmountTendered(sufficient ? 2000 : 500);

  auto* methods = new QHBoxLayout;
  methods->setSpacing(10);
  const QColor iconColor = Tokens::light().brand;
  methods->addWidget(new PosPaymentMethodButton(container, "cash", "Cash",
                                                LineIcons::icon(LineIcon::dollarCircle, iconColor, 20), QString("F5")));
  methods->addWidget(new PosPaymentMethodButton(container, "card", "Card",
                                                LineIcons::icon(LineIcon::creditCard, iconColor, 20), QString("F6")));
  methods->addWidget(new PosPaymentMethodButton(container, "credit", "Credit / Later",
                                                LineIcons::icon(LineIcon::clock, iconColor, 20), std::nullopt));
  page.layout->addLayout(methods);

  auto* exact = new PosCashNoteChip(cart.state().grandTotal(), lkr(), true);
  exact->setSelectedNote(!sufficient);
  page.layout->addWidget(exact);
  auto* notes = new QGridLayout;
  notes->setSpacing(8);
  // Used twice: for the note chips and as the notes the change breakdown card is given.
  const QList<int> values{1, 2, 5, 10, 20, 50, 100, 500, 1000, 2000, 5000};
  for (qsizetype i = 0; i < values.size(); ++i) {
    auto* chip = new PosCashNoteChip(values[i], lkr(), false);
    // The two counts are samples to bring up the badges and highlights; they are not added to the
    // tender set above.
    if (values[i] == 1000) chip->setNoteCount(2);
    if (values[i] == 5) chip->setNoteCount(3);
    // Six chips in the first row and five in the second: the 50 at index 5 ends row 0, and the 100
    // at index 6 starts row 1 at column 0.
    notes->addWidget(chip, i < 6 ? 0 : 1, i < 6 ? static_cast<int>(i) : static_cast<int>(i - 6));
  }
  page.layout->addLayout(notes);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(20);
  auto* left = new QVBoxLayout;
  left->addWidget(PanelParts::label(QStringLiteral("Cash Received"),
                                    AppTextStyles::bodySmall(dark, true).withWeight(700), nullptr));
  auto* field = new PosCashReceivedTextField(CurrencyUtils::getSymbol(QStringLiteral("LKR")));
  // The field is not connected to the cart here, so its text is written by hand.
  field->setText(sufficient ? QStringLiteral("2,000") : QString());
  left->addWidget(field);
  left->addWidget(new PosNumberPad);
  left->addStretch(1);
  columns->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  auto* summary = new PosCalculationsCard(lkr());
  summary->setCart(cart.state(), checkout_rules::isTenderSufficient(cart.state()));
  right->addWidget(summary);
  auto* change = new PosChangeBreakdownCard(lkr(), values);
  right->addWidget(change);
  change->setChangeAmount(cart.state().change());
  right->addStretch(1);
  columns->addLayout(right, 1);
  page.layout->addLayout(columns);
  page.layout->addStretch(1);
}

TEST(TenderControlsScreenshots, LightAndDarkSufficientAndShort) {
  for (const bool dark : {false, true}) {
    for (const bool sufficient : {true, false}) {
      // A new container for each round, or the products of the last round would still be in the
      // cart and the bill would grow from 1500 to 3000.
      ProviderContainer container;
      ControlsPage page(dark, QSize(980, 820));
      buildShowcase(container, page, sufficient, dark);
      page.show();
      // The card is created inside buildShowcase(), which hands nothing back, so it is looked up
      // among the page's descendants.
      const auto* card = page.root->findChild<PosCalculationsCard*>();
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->showsSufficient(), sufficient);
      // Lets the event loop run for a moment so that pending layout and painting are done before
      // the picture is taken.
      QTest::qWait(50);
      // Both flags go into the name, such as checkout_controls_dark_due, so the four pictures do
      // not overwrite each other.
      testui::saveScreenshot(
          page.root.get(),
          QStringLiteral("checkout_controls_%1_%2").arg(dark ? "dark" : "light", sufficient ? "change" : "due"));
    }
  }
}

}  // namespace
