// The sale screen's keyboard entry: the one key dispatcher, the wedge scanner on
// a test page, the focus ring and the stored layout choice.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/pos_layout_provider.h"
#include "features/pos/presentation/utils/pos_key_dispatcher.h"
#include "features/pos/presentation/widgets/pos_screen/barcode_scanner_wrapper.h"

#include "core/storage/preferences.h"
#include "pos_screen_test_support.h"
#include "support/widget_fixture.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A button that counts the key presses it receives (and passes them on).
class CountingButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QStringList pressed;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString text = event->text();
    pressed << (text.isEmpty() || !text.at(0).isPrint() ? QKeySequence(event->key()).toString() : text);
    event->ignore();
  }
};

// A widget that ignores every key (so Qt passes the press to its parent).
class IgnoringBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

void typeSlowly(QWidget* target, const QString& text, int gapMs) {
  for (const QChar c : text) {
    QTest::keyClick(target, c.toLatin1());
    QTest::qWait(gapMs);
  }
}

TEST(PosKeyDispatcher, RunsEveryHandlerInOrderAndKeepsAConsumedPressFromTheFocusedControl) {
  QWidget page;
  auto* button = new CountingButton(QStringLiteral("Focused"), &page);
  page.show();
  button->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

  PosKeyDispatcher dispatcher(&page);
  QStringList order;
  // The scanner's place is taken first, the key map's after: order decides, not time.
  dispatcher.addHandler(PosKeyDispatcher::scannerOrder, [&](const QKeyEvent& e) {
    order << QStringLiteral("scanner:") + e.text();
    return false;
  });
  const int keyMap = dispatcher.addHandler(PosKeyDispatcher::keyMapOrder, [&](const QKeyEvent& e) {
    order << QStringLiteral("keymap:") + e.text();
    return e.text() == QLatin1String("x");
  });

  QTest::keyClick(button, 'x');
  QTest::keyClick(button, 'y');
  EXPECT_EQ(order, (QStringList{"keymap:x", "scanner:x", "keymap:y", "scanner:y"}));
  EXPECT_EQ(button->pressed, QStringList{"y"});

  // Releases and held-key repeats pass untouched.
  order.clear();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
  QApplication::sendEvent(button, &repeat);
  QTest::keyRelease(button, 'x');
  EXPECT_TRUE(order.isEmpty());

  dispatcher.removeHandler(keyMap);
  QTest::keyClick(button, 'x');
  EXPECT_EQ(order, QStringList{"scanner:x"});
  EXPECT_EQ(button->pressed, (QStringList{"y", "x", "x"}));
}

TEST(PosKeyDispatcher, HandlesAPressIgnoredByNestedWidgetsOnceAndLeavesOtherWindowsAlone) {
  QWidget page;
  auto* outer = new IgnoringBox(&page);
  auto* middle = new IgnoringBox(outer);
  auto* inner = new IgnoringBox(middle);
  inner->setFocusPolicy(Qt::StrongFocus);
  page.show();
  inner->setFocus();
  PosKeyDispatcher dispatcher(&page);
  int seen = 0;
  dispatcher.addHandler(PosKeyDispatcher::scannerOrder, [&](const QKeyEvent&) {
    ++seen;
    return false;
  });
  QTest::keyClick(inner, 'a');
  QTest::keyClick(inner, 'b');
  EXPECT_EQ(seen, 2);

  QWidget elsewhere;
  auto* field = new QLineEdit(&elsewhere);
  elsewhere.show();
  QTest::keyClick(field, 'c');
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(field->text(), QStringLiteral("c"));
}

// The scanner around a focused button on a test page, over the real cart and
// the code index of the test's own store; the cart's repeated-scan guard reads
// a clock the test moves.
class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() {
    auto p = postest::product(QStringLiteral("p1"), QStringLiteral("Ceylon Tea"), 450);
    p.barcode = QStringLiteral("4791234567890");
    fixture.put({p});
    button = new CountingButton(QStringLiteral("Pay"));
    dispatcher = new PosKeyDispatcher(fixture.page);
    BarcodeScanActions actions;
    actions.addByBarcode = [this](QString code, BarcodeScanActions::Picker picker) -> QCoro::Task<bool> {
      return cart().addByBarcode(std::move(code), std::move(picker));
    };
    actions.focusSearch = [this] { ++searchFocused; };
    wrapper = new BarcodeScannerWrapper(button, dispatcher, actions, fixture.page);
    auto* layout = new QVBoxLayout(fixture.page);
    layout->addWidget(wrapper);
    search = new QLineEdit(fixture.page);
    layout->addWidget(search);
    fixture.snackBars.displayOn = fixture.page;
    fixture.root->show();
    button->setFocus();
  }

  CartNotifier& cart() const { return fixture.container->read(cartNotifierProvider); }
  // The cart's lines: product id and quantity.
  [[nodiscard]] QStringList lines() const {
    QStringList out;
    for (const CartItem& item : cart().state().items) {
      out << item.product.serverId + QStringLiteral(" x") + QString::number(item.quantity);
    }
    return out;
  }
  // A scanner's burst: the characters 5 ms apart, then Return.
  void scanCode(const QString& code) {
    typeSlowly(button, code, 5);
    QTest::keyClick(button, Qt::Key_Return);
  }

  std::shared_ptr<qint64> clockMs = std::make_shared<qint64>(1000000);
  postest::PosScreenFixture fixture{QSize(800, 600), {cartNotifierProvider.overrideWith([clock = clockMs](Ref& ref) {
                                      return std::make_shared<CartNotifier>(ref, [clock] { return *clock; });
                                    })}};
  PosKeyDispatcher* dispatcher = nullptr;
  CountingButton* button = nullptr;
  BarcodeScannerWrapper* wrapper = nullptr;
  QLineEdit* search = nullptr;
  int searchFocused = 0;
};

TEST_F(ScannerTest, AScanEndedByReturnAddsTheProductAndConsumesReturn) {
  scanCode(QStringLiteral("4791234567890"));
  ASSERT_TRUE(testui::waitUntil([&] { return !lines().isEmpty(); }));
  EXPECT_EQ(lines(), QStringList{"p1 x1"});
  ASSERT_TRUE(testui::waitUntil([&] { return searchFocused == 1; }));
  // The characters reached the button too; the Return did not.
  EXPECT_EQ(button->pressed.join(QString()), QStringLiteral("4791234567890"));
  EXPECT_TRUE(wrapper->buffer().isEmpty());
  EXPECT_TRUE(fixture.snackBars.shown.empty());
}

TEST_F(ScannerTest, APauseEmptiesTheBufferAndKeypadEnterOrAnEmptyBufferPassesOn) {
  typeSlowly(button, QStringLiteral("4791234567890"), 5);
  QTest::qWait(BarcodeScannerWrapper::kIdleResetMs + 100);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_TRUE(button->pressed.endsWith(QStringLiteral("Return")));
  // Keypad Enter is no terminator: it is collected like any key and passed on.
  QTest::keyClick(button, '7');
  QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(button->pressed.endsWith(QStringLiteral("Enter")));
  QTest::qWait(50);
  EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ScannerTest, AnUnknownCodeShowsItsNoticeForTwoSeconds) {
  typeSlowly(button, QStringLiteral("999"), 5);
  // The notice cannot be up before the Return: its age is at most the time since.
  QElapsedTimer sinceReturn;
  sinceReturn.start();
  QTest::keyClick(button, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return !fixture.snackBars.showing().isEmpty(); }));
  EXPECT_EQ(fixture.snackBars.showing(), QStringLiteral("Barcode not found: 999"));
  EXPECT_EQ(searchFocused, 1);
  EXPECT_TRUE(lines().isEmpty());
  // Still there shortly before 2 s (unless a loaded machine overslept), gone after.
  QTest::qWait(1700 - static_cast<int>(std::min<qint64>(sinceReturn.elapsed(), 1700)));
  if (sinceReturn.elapsed() < 1950) {
    EXPECT_EQ(fixture.snackBars.showing(), QStringLiteral("Barcode not found: 999"));
  }
  // A timer of 2 s may fire up to 5 % early; a snack bar's default of 4 s would still be up at 3.5 s.
  ASSERT_TRUE(testui::waitUntil([&] { return fixture.snackBars.showing().isEmpty(); }, 5000));
  EXPECT_GE(sinceReturn.elapsed(), 1900);
  EXPECT_LT(sinceReturn.elapsed(), 3500);
  EXPECT_EQ(fixture.snackBars.shown.size(), 1u);
}

// The same code read again 250 ms after the last scan taken is a new scan; 249 ms
// after it, a scanner's double read, dropped without a "not found".
TEST_F(ScannerTest, TheSameCodeWithinTheRepeatWindowIsDroppedAndAtItsEndTaken) {
  const QString code = QStringLiteral("4791234567890");
  scanCode(code);
  ASSERT_TRUE(testui::waitUntil([&] { return lines() == QStringList{"p1 x1"}; }));
  *clockMs += 250;
  scanCode(code);
  ASSERT_TRUE(testui::waitUntil([&] { return lines() == QStringList{"p1 x2"}; }));
  ASSERT_TRUE(testui::waitUntil([&] { return searchFocused == 2; }));
  *clockMs += 249;
  scanCode(code);
  ASSERT_TRUE(testui::waitUntil([&] { return searchFocused == 3; }));
  EXPECT_EQ(lines(), QStringList{"p1 x2"});
  EXPECT_TRUE(fixture.snackBars.shown.empty());
}

TEST_F(ScannerTest, CollectsNothingWhileATextFieldHasTheFocus) {
  search->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));
  typeSlowly(search, QStringLiteral("4791234567890"), 5);
  QTest::keyClick(search, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_TRUE(wrapper->buffer().isEmpty());
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(search->text(), QStringLiteral("4791234567890"));
}

TEST(PosFocusController, MovesTheFocusOnlyToTargetsThatCanTakeItAndNeverWhileSuspended) {
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
  layout->addWidget(elsewhere);
  auto* search = new QLineEdit;
  auto* cash = new QLineEdit;
  auto* hidden = new QLineEdit;
  auto* checkout = new QPushButton(QStringLiteral("Checkout"));
  for (QWidget* w : {static_cast<QWidget*>(search), static_cast<QWidget*>(cash), static_cast<QWidget*>(hidden),
                     static_cast<QWidget*>(checkout)}) {
    layout->addWidget(w);
  }
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  hidden->hide();
  elsewhere->setFocus();
  PosFocusController focus;
  focus.registerTarget(PosFocusTarget::search, search);
  focus.registerTarget(PosFocusTarget::cash, cash);
  focus.registerTarget(PosFocusTarget::customer, hidden);
  focus.registerTarget(PosFocusTarget::checkout, checkout);
  EXPECT_EQ(PosFocusController::label(PosFocusTarget::discount), QStringLiteral("pos_discount"));

  focus.focusCustomer();  // hidden: cannot take the focus
  EXPECT_FALSE(focus.anyHasFocus());
  focus.isSuspended = true;
  focus.focusCash();
  EXPECT_FALSE(cash->hasFocus());
  focus.resetToStart();
  QApplication::processEvents();
  EXPECT_FALSE(search->hasFocus());

  focus.isSuspended = false;
  focus.focusCash();
  EXPECT_TRUE(cash->hasFocus());
  // Queued: a suspension before it runs keeps the focus where it is.
  focus.resetToStart();
  EXPECT_TRUE(cash->hasFocus());
  focus.isSuspended = true;
  QApplication::processEvents();
  EXPECT_TRUE(cash->hasFocus());
  focus.isSuspended = false;
  focus.resetToStart();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));

  // Tab runs search, (customer,) cash, checkout.
  QTest::keyClick(search, Qt::Key_Tab);
  EXPECT_TRUE(cash->hasFocus());
  QTest::keyClick(cash, Qt::Key_Tab);
  EXPECT_TRUE(checkout->hasFocus());

  focus.triggerCheckout();  // nothing registered: nothing happens
  bool drawer = true;
  focus.onCheckout = [&](bool openDrawer) { drawer = openDrawer; };
  focus.triggerCheckout();
  EXPECT_FALSE(drawer);
}

TEST(PosLayoutNotifier, RestoresAStoredChoiceIgnoresOthersAndStoresEachToggle) {
  struct Case {
    std::optional<qint64> stored;
    PosLayoutMode expected;
  };
  for (const Case& c : {Case{std::nullopt, PosLayoutMode::standard}, Case{1, PosLayoutMode::focusedCheckout},
                        Case{0, PosLayoutMode::standard}, Case{7, PosLayoutMode::standard}}) {
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/p.ini"));
    if (c.stored) {
      ASSERT_TRUE(prefs->setInt(QStringLiteral("pos_layout_mode"), *c.stored));
    }
    PosLayoutNotifier layout(prefs);
    EXPECT_EQ(layout.state(), c.expected) << (c.stored ? *c.stored : -1);
  }
  auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("toggle")) + QStringLiteral("/p.ini"));
  PosLayoutNotifier layout(prefs);
  layout.toggleLayoutMode();
  EXPECT_EQ(layout.state(), PosLayoutMode::focusedCheckout);
  EXPECT_EQ(prefs->getInt(QStringLiteral("pos_layout_mode")), 1);
  layout.toggleLayoutMode();
  EXPECT_EQ(layout.state(), PosLayoutMode::standard);
  EXPECT_EQ(Preferences(prefs->filePath()).getInt(QStringLiteral("pos_layout_mode")), 0);
}

}  // namespace
