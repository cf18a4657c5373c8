// The sale screen's keyboard: the key map, the cheat sheet and the header's key
// strip; the held carts (sheet, page, the resume question) and the cart panel's
// Hold; the line price editor. Real widgets on the real router over the test
// back end, with screenshots of each sheet and dialog.

#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/pos_layout_provider.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_held_orders_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_added_notification.h"
#include "features/pos/presentation/widgets/pos_screen/cross_branch_stock_panel.h"
#include "features/pos/presentation/widgets/pos_screen/held_carts_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_batch_price_dialog.h"
#include "features/pos/presentation/widgets/pos_screen/pos_shortcuts_dialog.h"

#include "core/providers/detached_task.h"
#include "core/widgets/snack_bar_queue.h"
#include "pos_screen_fixture.h"
#include "support/time_zone.h"

#include <QCheckBox>
#include <QKeyEvent>

#include <tuple>
#include <vector>

namespace {

using posscreen::business;
using posscreen::signedIn;

// Adds keyboard and overlay helpers to the shared sale screen fixture. A fatal assertion inside a
// helper leaves only that helper, so the test goes on after a failed press() or focusSearch().
class PosKeysTest : public posscreen::PosScreenTest {
 protected:
  // Reads the product back from the local products box, so the cart gets it in its stored form.
  // The id must already be there, because the result of the lookup is dereferenced at once.
  PosProduct cached(const char* id) const {
    return PosProduct::fromJson(fx->hive->productsBox().get(QString::fromLatin1(id))->toObject());
  }
  // Looked up on each call instead of being kept, since a test may call start() more than once and
  // get a new screen.
  QLineEdit* search() const { return screen()->grid()->searchBar()->lineEdit(); }
  // A press as the keyboard sends it, to whatever holds the focus.
  static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
                    bool repeat = false) {
    // Taken once, before the press: the release goes to the same widget even when the press moves
    // the focus, for instance by opening a sheet.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // The last argument marks the event as a held key's repeat, which the tests use to show that
    // repeats do not act again.
    QKeyEvent down(QEvent::KeyPress, key, mods, text, repeat);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text, repeat);
    QApplication::sendEvent(target, &up);
  }
  void focusSearch() {
    search()->setFocus();
    // Focus can arrive later than the request for it, and the key tests depend on where a press
    // lands.
    ASSERT_TRUE(testui::waitUntil([&] { return search()->hasFocus(); }));
  }
  template <class T>
  T* topAs() const {
    // Gives null both when no overlay is open and when the top one is of another type, so tests
    // can poll it until the expected sheet appears.
    return dynamic_cast<T*>(fx->overlays->topContent());
  }
};

// A drink with a cash discount of 10 %: its cash and card totals differ.
PosProduct discountedDrink() {
  // Priced at 200, the drink costs 200 on card and 200 - 10 % = 180 in cash, so an amount worked
  // out for the wrong method is visible.
  PosProduct p = postest::product("juice", "Mango Juice", 200);
  p.cashDiscount = 10;
  p.cashDiscountType = QStringLiteral("percentage");
  return p;
}

TEST_F(PosKeysTest, FunctionKeysActOnceAndOnlyWhileTheMapIsActive) {
  // Set before start(), so the drink is in the products box by the time cached() looks for it.
  extraProducts = {discountedDrink()};
  start(QSize(1366, 768));
  focusSearch();
  cart().addProduct(cached("juice"));
  cart().setPaymentMethod(QStringLiteral("card"));

  // Holding F5: the first press switches to cash, the repeats pass.
  press(Qt::Key_F5);
  EXPECT_EQ(cart().state().paymentMethod, "cash");
  // Back to card first; otherwise a repeat that wrongly acted would leave the method at cash and
  // go unnoticed.
  cart().setPaymentMethod(QStringLiteral("card"));
  press(Qt::Key_F5, Qt::NoModifier, {}, true);
  EXPECT_EQ(cart().state().paymentMethod, "card") << "a repeat is passed on";

  // F7 twice: discounts off and on again, the method untouched.
  press(Qt::Key_F7);
  EXPECT_FALSE(cart().state().discountsEnabled);
  press(Qt::Key_F7);
  EXPECT_TRUE(cart().state().discountsEnabled);
  EXPECT_EQ(cart().state().paymentMethod, "card");

  // F8 on card: cash at the cash total (the line discount priced for cash).
  press(Qt::Key_F8);
  EXPECT_EQ(cart().state().paymentMethod, "cash");
  // The method is switched before the amount is taken: 180 is the cash total, while the card total
  // would have been 200.
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 180);

  // Ctrl+F6 is F6.
  press(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(cart().state().paymentMethod, "card");

  // Below 600 wide none of them acts.
  fx->root->resize(560, 800);
  // At 560 wide the screen shows its button for viewing the cart; waiting for it makes sure the
  // narrow layout is in place before the key is pressed.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->viewCartButton()->isVisible(); }));
  // The press needs a focused widget to go to, so the screen itself takes the focus.
  screen()->setFocus();
  press(Qt::Key_F8);
  // Ctrl+F6 left the method at card, so an F8 that still acted would show as cash.
  EXPECT_EQ(cart().state().paymentMethod, "card");
}

// The quantity is followed through one line: 1 when added, 2 after "+", 3 after "=", still 3 when
// "=" is typed as text, 2 after Ctrl+Down and 1 after the keypad minus.
TEST_F(PosKeysTest, QuantityKeysInTheSearchFieldFollowTheCartAndTheText) {
  start(QSize(1366, 768));
  focusSearch();
  // An empty cart: "+" is typed.
  QTest::keyClick(search(), '+');
  EXPECT_EQ(search()->text(), "+");
  // The typed "+" has to go, because text in the field makes the next quantity key count as
  // typing.
  search()->clear();
  cart().addProduct(cached("cola"));
  ASSERT_EQ(cart().state().items.size(), 1);

  QTest::keyClick(search(), '+');
  EXPECT_EQ(cart().state().items[0].quantity, 2);
  EXPECT_EQ(search()->text(), "") << "the key was consumed";

  // "=" with only spaces typed adjusts the cart; after a letter it is typed.
  QTest::keyClicks(search(), "  ");
  QTest::keyClick(search(), '=');
  EXPECT_EQ(cart().state().items[0].quantity, 3);
  // The two spaces remain: the key was consumed, and adjusting the cart does not clear the field.
  EXPECT_EQ(search()->text(), "  ");
  QTest::keyClicks(search(), "a");
  QTest::keyClick(search(), '=');
  EXPECT_EQ(cart().state().items[0].quantity, 3);
  EXPECT_EQ(search()->text(), "  a=");
  search()->clear();
  // Ctrl+Down steps down; numpad minus too.
  QTest::keyClick(search(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(cart().state().items[0].quantity, 2);
  QTest::keyClick(search(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(cart().state().items[0].quantity, 1);
}

TEST_F(PosKeysTest, F1UnderAnOpenPickerDoesNothingAndAfterwardsFocusesTheSearch) {
  start(QSize(1366, 768));
  focusSearch();
  // The picker of the charger (a product with batches), opened as a long press does.
  const int row = static_cast<int>(screen()->grid()->model()->keys().indexOf("charger"));
  // The index is -1 when the grid does not list the product, and a long press on that row would
  // test nothing.
  ASSERT_GE(row, 0);
  screen()->grid()->longPressProduct(row);
  ASSERT_TRUE(testui::waitUntil([&] { return topAs<QWidget>() != nullptr; }, 4000));
  QTest::qWait(100);
  // Kept so that, after F1, the top overlay can be compared by identity: a picker closed and
  // opened again would not pass.
  QWidget* picker = fx->overlays->topContent();
  ASSERT_FALSE(search()->hasFocus());
  press(Qt::Key_F1);
  EXPECT_FALSE(search()->hasFocus());
  EXPECT_EQ(fx->overlays->topContent(), picker) << "the picker stays, the key did not reach the map";
  OverlayHost::dismiss(picker);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  // Focus is moved to the cart panel first, so the last check proves that F1 brought it to the
  // search field and not that closing the picker did.
  screen()->cartPanel()->setFocus();
  press(Qt::Key_F1);
  EXPECT_TRUE(search()->hasFocus());
}

// Without a payment panel on the sale screen the cart panel is the checkout of
// F12 and Ctrl+Enter: the checkout page opens, the cash field focused.
TEST_F(PosKeysTest, F12ChecksOutFromTheStandardLayoutToTheCashField) {
  start(QSize(1366, 768));
  focusSearch();
  press(Qt::Key_F12);
  // Nothing is expected to happen, so there is no condition to wait for; the pause gives a wrong
  // navigation time to show.
  QTest::qWait(50);
  EXPECT_EQ(router->location(), "/pos/main") << "an empty cart does not check out";
  cart().addProduct(cached("cola"));
  // The button becomes usable some time after the product is added, and F12 before that could be
  // ignored as with an empty cart.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->cartPanel()->checkoutButton()->isEnabled(); }));
  press(Qt::Key_F12);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/checkout"; }, 4000));
  CheckoutScreen* page = fx->root->findChild<CheckoutScreen*>();
  ASSERT_NE(page, nullptr);
  // The page exists before its field has the focus, so the focus is waited for separately.
  ASSERT_TRUE(testui::waitUntil([&] { return page->panel()->cashField()->lineEdit()->hasFocus(); }));
  router->pop();
  // The location alone is not enough: the sale screen must also be visible again before it can
  // take the focus and the next key.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/main" && screen()->isVisible(); }));
  // Back on the sale screen the cart panel is the checkout again: Ctrl+Enter goes.
  focusSearch();
  press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/checkout"; }, 4000));
}

TEST_F(PosKeysTest, TheCheatSheetAndTheHeaderStrip) {
  // Each theme gets a fresh start() and an explicit TearDown() at the end of the round.
  for (const bool dark : {false, true}) {
    start(QSize(1366, 768), signedIn("business_owner"), business(), dark);
    PosScreen* s = screen();
    ASSERT_NE(s->shortcutStrip(), nullptr);
    EXPECT_TRUE(s->shortcutStrip()->isVisible());
    EXPECT_EQ(s->shortcutStrip()->toolTip(), "Click to open Shortcuts Guide (F10)");
    EXPECT_EQ(s->shortcutsGuideButton()->toolTip(), "Keyboard Shortcuts Guide (Press F10)");
    for (QWidget* w : {s->shortcutStrip(), static_cast<QWidget*>(s->shortcutsGuideButton()),
                       static_cast<QWidget*>(s->layoutToggle())}) {
      // None of these takes the focus on a click or by Tab, so using them leaves the keyboard
      // input where it was.
      EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    }
    // The tooltip names the layout a click would lead to, not the one now shown.
    EXPECT_EQ(s->layoutToggle()->toolTip(), "Switch to Direct Checkout View");
    focusSearch();
    press(Qt::Key_F10);
    PosShortcutsDialog* sheet = nullptr;
    // The assignment inside the condition keeps the sheet that ended the wait, so it can be used
    // below without a second lookup.
    ASSERT_TRUE(testui::waitUntil([&] { return (sheet = topAs<PosShortcutsDialog>()) != nullptr; }));
    // Widths and clipped texts are measured only once the opening has come to rest; a panel still
    // moving could give other sizes.
    ASSERT_TRUE(testui::waitForRest(fx->root.get()));
    EXPECT_LE(fx->overlays->topPanel()->width(), PosShortcutsDialog::kMaxWidth);
    EXPECT_EQ(sheet->findChild<QLabel*>("shortcutsTitle")->text(), "POS Keyboard Shortcuts");
    // F7 turns the discounts off or on; the sheet says so.
    QStringList f7;
    // Each description label carries its keys in a property, which finds the F7 row without
    // relying on its position. The comparison below also fails if the sheet lists F7 twice.
    for (auto* d : sheet->findChildren<QLabel*>("shortcutDescription")) {
      if (d->property("keys").toString() == "F7") f7 << d->text();
    }
    EXPECT_EQ(f7, QStringList{"Turn all discounts off / on"});
    const auto cut = textaudit::clippedTexts(fx->overlays->topPanel());
    EXPECT_TRUE(cut.isEmpty()) << textaudit::describe(cut).toStdString();
    testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_shortcuts_%1_1366x768").arg(dark ? "dark" : "light"));
    QTest::mouseClick(sheet->gotItButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
    // The strip opens it too; Escape closes it.
    QTest::mouseClick(s->shortcutStrip(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return topAs<PosShortcutsDialog>() != nullptr; }));
    QTest::keyClick(fx->overlays->topContent(), Qt::Key_Escape);
    ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
    // 1099 wide: no strip.
    fx->root->resize(1099, 768);
    ASSERT_TRUE(testui::waitUntil([&] { return !s->shortcutStrip()->isVisible(); }));
    fx->root->resize(500, 800);
    ASSERT_TRUE(testui::waitForRest(fx->root.get()));
    // Opened by a direct call, since the strip is already gone at this width.
    s->openShortcuts();
    ASSERT_TRUE(testui::waitUntil([&] { return topAs<PosShortcutsDialog>() != nullptr; }));
    testui::saveRestingScreenshot(fx->root.get(), QStringLiteral("pos_shortcuts_%1_500").arg(dark ? "dark" : "light"));
    // GoogleTest calls TearDown() once more after the test body, so it has to cope with a fixture
    // that is already taken down.
    TearDown();
  }
}

// An undefined label leaves the key out, as in an unnamed hold, whereas a null one would be stored
// as null. The cart lines are JSON kept as text, and "[]" means a hold without lines.
QJsonObject heldRecord(const QString& id, const QJsonValue& label, const QString& heldAt, double subtotal) {
  QJsonObject r{{"holdId", id}, {"cartItemsJson", "[]"}, {"subtotal", subtotal}, {"heldAt", heldAt}};
  if (!label.isUndefined()) r.insert("label", label);
  return r;
}

// A hold keeps the device's wall-clock time; the cashier reads it on the Sri
// Lanka clock with AM/PM, whatever the machine's zone.
TEST(HeldCartTexts, TheTimeReadsOnTheSriLankaClockWithTheLineCount) {
  // The time has no offset and so is read in the machine's zone. The count goes by lines, not
  // pieces: quantities 1, 2 and 1 make "3 items", not 4.
  const QJsonObject record{{"heldAt", "2026-03-02T09:05:00.000"},
                           {"subtotal", 1750},
                           {"cartItemsJson", R"([{"qty":1},{"qty":2},{"qty":1}])"}};
  // Colombo is UTC+5:30, so 09:05 stays as it is there. From UTC it becomes 14:35. In New York,
  // five hours behind UTC on this date, 09:05 is 14:05 UTC and reads 19:35.
  for (const auto& [zone, time, full] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"Asia/Colombo", "9:05 AM", "2026-03-02 09:05:00.000"},
           {"UTC", "2:35 PM", "2026-03-02 14:35:00.000"},
           {"America/New_York", "7:35 PM", "2026-03-02 19:35:00.000"}}) {
    testenv::ZoneScope scope(zone);
    EXPECT_EQ(pos_held::shortTime(record), QString::fromLatin1(time)) << zone;
    EXPECT_EQ(pos_held::fullTime(record), QString::fromLatin1(full)) << zone;
    EXPECT_EQ(pos_held::subtitle(record, "LKR"), QStringLiteral("Rs. 1,750.00 • ") + time + " • 3 items") << zone;
  }
  // What does not read is left out, never shown as "0 items" or an empty time.
  EXPECT_EQ(pos_held::subtitle(QJsonObject{{"subtotal", 50}, {"heldAt", "soon"}, {"cartItemsJson", "[]"}}, "LKR"),
            "Rs. 50.00");
  // Here the time is missing altogether rather than unreadable, and a single line takes the
  // singular "item".
  EXPECT_EQ(pos_held::subtitle(QJsonObject{{"subtotal", 50}, {"cartItemsJson", R"([{"qty":1}])"}}, "LKR"),
            "Rs. 50.00 • 1 item");
}

TEST_F(PosKeysTest, HeldCartsInTheSheetThePageAndTheCartPanel) {
  // Fixes the zone for the whole test, so that a hold at 09:05 reads 2:35 PM on any machine.
  testenv::ZoneScope zone("UTC");
  start(QSize(1366, 768));
  PosScreen* s = screen();
  CartPanel* panel = s->cartPanel();
  EXPECT_EQ(panel->heldBadgeText(), "");
  EXPECT_FALSE(panel->holdButton()->isEnabled());
  // Written straight to the box without going through the cart, so the badge has to follow the
  // stored data itself.
  fx->hive->heldCartsBox().putNow("h1", heldRecord("h1", QJsonValue::Undefined, "2026-03-02T09:05:00.000", 700));
  ASSERT_TRUE(testui::waitUntil([&] { return panel->heldBadgeText() == "1"; }));

  focusSearch();
  press(Qt::Key_F9);
  HeldCartsPanel* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = topAs<HeldCartsPanel>()) != nullptr; }));
  EXPECT_EQ(sheet->rowTitles(), QStringList{"Held Order"});
  // The record has no lines, so the subtitle ends after the time instead of saying "0 items".
  EXPECT_EQ(sheet->findChild<QLabel*>("heldSubtitle")->text(), "Rs. 700.00 • 2:35 PM");
  // A hold while the sheet is open adds its row.
  cart().addProduct(cached("cola"));
  ASSERT_TRUE(testui::waitUntil([&] { return panel->holdButton()->isEnabled(); }));
  // Waits until the whole hold is done, so the cart can be checked as empty right after the new
  // row has appeared.
  QCoro::waitFor(panel->hold());
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->rowTitles().size() == 2; }));
  EXPECT_TRUE(cart().state().items.isEmpty());
  EXPECT_EQ(fx->snackBars.texts().value(0), "Cart held successfully");
  QJsonObject table4 = heldRecord("h3", "Table 4", "2026-03-02T14:30:00.000", 50);
  // Replaces the "[]" from the helper with two lines; 14:30 UTC then reads "8:00 PM • 2 items".
  table4.insert("cartItemsJson", R"([{"qty":1},{"qty":1}])");
  fx->hive->heldCartsBox().putNow("h3", table4);
  // Three holds now: h1, the cola cart held through the panel, and h3.
  ASSERT_TRUE(testui::waitUntil([&] { return panel->heldBadgeText() == "3"; }));
  QStringList subtitles;
  EXPECT_TRUE(testui::waitUntil([&] {
    subtitles.clear();
    for (auto* l : sheet->findChildren<QLabel*>("heldSubtitle")) {
      // Labels in hidden rows are skipped, so the match has to come from a row the sheet really
      // shows.
      if (!l->parentWidget()->isHidden()) subtitles << l->text();
    }
    return subtitles.contains("Rs. 50.00 • 8:00 PM • 2 items");
  })) << subtitles.join(" | ").toStdString();
  testui::saveRestingScreenshot(fx->root.get(), "pos_held_sheet_light_1366x768");

  // Resume from the sheet with an empty cart: no question, the row goes.
  const QStringList before = sheet->rowTitles();
  // The cola hold got its title from the application, so it is found by the "Hold #" pattern and
  // not by a fixed position. The same index then picks its button, which relies on titles and
  // buttons running in the same order.
  const int colaRow = static_cast<int>(before.indexOf(QRegularExpression("^Hold #.*")));
  ASSERT_GE(colaRow, 0);
  // By the keys: Return on the focused "Resume".
  QPushButton* resume = sheet->resumeButtons().at(colaRow);
  // Focus is given as Tab would give it, so the Return below goes through the button's own key
  // handling.
  resume->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(resume->hasFocus());
  QTest::keyClick(resume, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.size() == 1; }));
  EXPECT_EQ(fx->overlays->count(), 0);
  // Resuming takes the hold out of the box, which leaves h1 and h3.
  ASSERT_TRUE(testui::waitUntil([&] { return panel->heldBadgeText() == "2"; }));

  // The page: "Held order", the full time; resuming over a cart with lines asks.
  router->go("/pos/held-orders");
  PosHeldOrdersScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = fx->root->findChild<PosHeldOrdersScreen*>()) != nullptr; }));
  EXPECT_EQ(page->cardTitles().size(), 2);
  EXPECT_TRUE(page->cardTitles().contains("Held order"));
  EXPECT_TRUE(page->cardSubtitles().contains("Rs. 700.00 • Parked 2026-03-02 14:35:00.000"));
  EXPECT_EQ(page->backButton()->toolTip(), "Back to sale history");
  testui::saveRestingScreenshot(fx->root.get(), "pos_held_orders_page_light_1366x768");
  // The index stays valid for the second click as well, because answering "Cancel" changes neither
  // the holds nor their order.
  const int held700 = static_cast<int>(page->cardTitles().indexOf("Held order"));
  QTest::mouseClick(page->resumeButtons().at(held700), Qt::LeftButton);
  QWidget* question = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (question = fx->overlays->topContent()) != nullptr; }));
  // The one item is the cola line resumed from the sheet.
  EXPECT_EQ(question->findChild<QLabel*>("resumeQuestionText")->text(),
            "The current cart has 1 item. Resuming replaces it.");
  testui::saveRestingScreenshot(fx->root.get(), "pos_resume_question_light_1366x768");
  // Enter answers "Cancel": nothing changes.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  EXPECT_EQ(cart().state().items.at(0).product.serverId, "cola");
  EXPECT_EQ(fx->hive->heldCartsBox().keys().size(), 2);
  // "Hold current & resume": the cola cart is parked, the held one comes back.
  QTest::mouseClick(page->resumeButtons().at(held700), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return (question = fx->overlays->topContent()) != nullptr; }));
  QTest::mouseClick(question->findChild<QPushButton*>("holdAndResume"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() != "/pos/held-orders"; }, 4000));
  EXPECT_TRUE(cart().state().items.isEmpty()) << "the held cart had no lines";
  EXPECT_FALSE(fx->hive->heldCartsBox().get("h1").has_value());
  // The count is 2 as before, but with other content: h1 was taken out when it was resumed and the
  // cola cart was put in.
  EXPECT_EQ(fx->hive->heldCartsBox().keys().size(), 2) << "h3 and the parked cola cart";
}

// The window's own snack-bar queue in place of the recorder.
class QueueHost final : public SnackBarHost {
 public:
  // The area is the widget the queue works on; the test passes the root, so the bar also appears
  // in the screenshot.
  explicit QueueHost(QWidget* area) : queue(area) {}
  void showSnackBar(const SnackBar& bar) override { queue.enqueue(bar); }
  // The queue has to learn when a notice comes and goes, since that is what makes it hold a
  // message back.
  void bottomNoticeShown(QObject* notice, bool shown) override { queue.noticeShown(notice, shown); }
  // Public, so the test can see both the bar now shown and the texts still waiting.
  SnackBarQueue queue;
};

// "Cart held successfully" right after "Added … to cart" waits for the notice
// to go instead of being drawn over it.
TEST_F(PosKeysTest, CartHeldWaitsForTheItemAddedNotice) {
  start(QSize(1366, 768));
  QueueHost host(fx->root.get());
  // From here on messages reach the real queue, whose waiting is the subject of this test.
  scaffoldMessengerKey.attach(&host);
  CartPanel* panel = screen()->cartPanel();
  CartAddedNotification* notice = screen()->notice();
  cart().addProduct(cached("cola"));
  // Both conditions are needed: the notice must still be up when the hold's message arrives, and
  // the hold must be possible.
  ASSERT_TRUE(testui::waitUntil([&] { return notice->isShown() && panel->holdButton()->isEnabled(); }));
  QCoro::waitFor(panel->hold());
  EXPECT_TRUE(notice->isShown());
  // Right after the hold the message exists but is not drawn: it stands in the waiting list while
  // the notice is shown.
  EXPECT_EQ(host.queue.current(), nullptr);
  EXPECT_EQ(host.queue.waitingTexts(), QStringList{"Cart held successfully"});
  bool drawnOver = false;
  ASSERT_TRUE(testui::waitUntil([&] {
    // Sampled before the condition is answered, so the very poll in which the bar first appears is
    // checked for overlap too.
    drawnOver = drawnOver || (host.queue.current() && notice->isShown());
    return host.queue.current() != nullptr;
  }));
  EXPECT_FALSE(drawnOver);
  EXPECT_EQ(host.queue.current()->findChild<QLabel*>("snackBar")->text(), "Cart held successfully");
  testui::saveScreenshot(fx->root.get(), "pos_cart_held_snack_bar_light_1366x768");
  // The host is a local object, so it is detached before the end of the test destroys it.
  scaffoldMessengerKey.detach(&host);
}

// Works on one cart line from start to end: it is split twice, moved to a batch with a warranty
// option, then to a batch without options, and last given an empty price.
TEST_F(PosKeysTest, ThePriceEditorRepricesSplitsAndFollowsTheChosenBatch) {
  PosProduct phone = postest::product("phone", "Phone X", 1000);
  extraProducts = {phone};
  start(QSize(1366, 768));
  // The phone's batches from the back end: one without options, one whose only
  // option has no label and a 365-day warranty.
  fx->backend.on("GET", "/api/v1/products/phone/batches", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{
        QJsonObject{{"_id", "pb1"}, {"batchNumber", "PB-1"}, {"sellingPrice", 950}, {"stockLevel", 4}},
        QJsonObject{{"_id", "pb2"},
                    {"batchNumber", "PB-2"},
                    {"sellingPrice", 1100},
                    {"stockLevel", 2},
                    {"sellingOptions",
                     QJsonArray{QJsonObject{{"code", "W365"}, {"price", 1200}, {"warrantyDurationDays", 365}}}}}});
  });
  cart().addProduct(cached("phone"), {.qty = 3});
  // The id identifies the original line, which keeps it through the splits. The part split off at
  // 900 becomes a line of its own.
  const QString id = cart().state().items.at(0).id;
  // Gives null when the line has no visible tile or no dialog opens; the callers assert on that.
  // The tile is searched for on each call, because cart changes may replace the tiles.
  const auto openEditor = [&]() -> QWidget* {
    CartItemTile* tile = nullptr;
    for (auto* t : screen()->cartPanel()->findChildren<CartItemTile*>()) {
      if (t->isVisible() && t->item().id == id) tile = t;
    }
    if (!tile) return nullptr;
    QTest::mouseClick(tile->findChild<QWidget*>("cartLinePriceArea"), Qt::LeftButton);
    if (!testui::waitUntil([&] { return fx->overlays->topContent() != nullptr; })) return nullptr;
    return fx->overlays->topContent();
  };
  const auto apply = [&](QWidget* dialog, const QString& price, const QString& split) {
    auto* field = dialog->findChild<QLineEdit*>("priceField");
    // Selecting the text first makes the typed price replace the old one instead of being added to
    // it.
    field->selectAll();
    QTest::keyClicks(field, price);
    if (!split.isEmpty()) {
      // The split box is ticked before its quantity is filled in. An empty split leaves the box
      // alone.
      dialog->findChild<QCheckBox*>("splitCheck")->setChecked(true);
      auto* qty = dialog->findChild<QLineEdit*>("splitQuantity");
      qty->selectAll();
      QTest::keyClicks(qty, split);
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>("applyPrice"), Qt::LeftButton);
  };
  // 3 at 1000, split 1 at 900 twice: [2@1000, 1@900], then [1@1000, 2@900].
  QWidget* dialog = nullptr;
  ASSERT_TRUE((dialog = openEditor()) != nullptr);
  EXPECT_EQ(fx->overlays->topPanel()->width(), 420);
  // The batch chips come from the back end's reply and so appear after the dialog itself.
  ASSERT_TRUE(testui::waitUntil([&] { return !dialog->findChildren<QPushButton*>("priceBatchChip").isEmpty(); }));
  testui::saveRestingScreenshot(fx->root.get(), "pos_price_editor_light_1366x768");
  apply(dialog, "900", "1");
  // The first split turns 3 at 1000 into 2 at 1000 and 1 at 900.
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.size() == 2; }));
  ASSERT_TRUE((dialog = openEditor()) != nullptr);
  apply(dialog, "900", "1");
  // The second split takes one more piece from the 1000 line. It joins the existing 900 line, so
  // that quantity becomes 2 and there are still two lines.
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.at(1).quantity == 2; }));
  ASSERT_EQ(cart().state().items.size(), 2);
  EXPECT_EQ(cart().state().items[0].quantity, 1);
  EXPECT_DOUBLE_EQ(cart().state().items[0].unitPrice, 1000);
  EXPECT_DOUBLE_EQ(cart().state().items[1].unitPrice, 900);

  // The unlabelled warranty option: chosen by its chip, its wording becomes the label.
  ASSERT_TRUE((dialog = openEditor()) != nullptr);
  for (auto* chip : dialog->findChildren<QPushButton*>("priceBatchChip")) {
    if (chip->text().startsWith("PB-2")) QTest::mouseClick(chip, Qt::LeftButton);
  }
  QPushButton* option = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto chips = dialog->findChildren<QPushButton*>("priceOptionChip");
    for (auto* c : chips) {
      // Only a visible chip counts, so one created but not yet shown does not end the wait.
      if (c->isVisible()) option = c;
    }
    return option != nullptr;
  }));
  // The amount is the option's price of 1200, not the batch's 1100, and the wording is built from
  // the 365 days because the option has no label.
  EXPECT_EQ(option->text(), "🛡 With Warranty (365 Days) • Rs. 1,200.00");
  QTest::mouseClick(option, Qt::LeftButton);
  EXPECT_EQ(dialog->findChild<QLineEdit*>("priceField")->text(), "1200.00");
  // Applied without typing: choosing the chip has already put the price into the field.
  QTest::mouseClick(dialog->findChild<QPushButton*>("applyPrice"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items[0].unitPrice == 1200; }));
  EXPECT_EQ(cart().state().items[0].saleOptionLabel.value_or(""), "With Warranty (365 Days)");
  EXPECT_EQ(cart().state().items[0].warrantyDurationDays, 365);

  // A batch without options drops the option the line had, and its warranty.
  ASSERT_TRUE((dialog = openEditor()) != nullptr);
  for (auto* chip : dialog->findChildren<QPushButton*>("priceBatchChip")) {
    if (chip->text().startsWith("PB-1")) QTest::mouseClick(chip, Qt::LeftButton);
  }
  // The price now comes from the batch itself, as there is no option to set another.
  EXPECT_EQ(dialog->findChild<QLineEdit*>("priceField")->text(), "950.00");
  QTest::mouseClick(dialog->findChild<QPushButton*>("applyPrice"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items[0].unitPrice == 950; }));
  // Taken after the new price has arrived, so the checks below read the line as it is after the
  // change.
  const CartItem& line = cart().state().items[0];
  EXPECT_EQ(line.batchNumber.value_or(""), "PB-1");
  EXPECT_FALSE(line.saleOptionCode.has_value());
  EXPECT_FALSE(line.saleOptionLabel.has_value());
  EXPECT_FALSE(line.isWarrantyIncluded);
  // The warranty days go back to 0 together with the option; the 365 from the earlier choice must
  // not stay on the line.
  EXPECT_EQ(line.warrantyDurationDays, 0);

  // The price takes an amount only (no sign, no letters); an empty one leaves
  // the dialog open.
  ASSERT_TRUE((dialog = openEditor()) != nullptr);
  auto* price = dialog->findChild<QLineEdit*>("priceField");
  price->clear();
  QTest::keyClicks(price, "-x");
  // Both characters were refused, so the field is still empty when the button is clicked.
  EXPECT_EQ(price->text(), QString());
  QTest::mouseClick(dialog->findChild<QPushButton*>("applyPrice"), Qt::LeftButton);
  QTest::qWait(50);
  // One overlay is still open, so the empty price was not accepted and the dialog did not close.
  EXPECT_EQ(fx->overlays->count(), 1);
  OverlayHost::dismiss(dialog);
}

// Each sheet and dialog of the sale screen in both themes, wide and narrow,
// with no text cut or too faint.
TEST_F(PosKeysTest, ScreenshotsOfTheSheetsAndDialogs) {
  PosProduct phone = postest::product("phone", "Phone X", 1000);
  extraProducts = {phone};
  for (const bool dark : {false, true}) {
    // Two themes by two sizes give four rounds, each with its own start() and TearDown().
    for (const QSize size : {QSize(1366, 768), QSize(500, 800)}) {
      start(size, signedIn("business_owner"), business(), dark);
      const QString suffix =
          QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(size.width() < 600 ? "500" : "1366x768");
      // Gives the held sheet a row to show, labelled this time.
      fx->hive->heldCartsBox().putNow("h1", heldRecord("h1", "Table 4", "2026-03-02T09:05:00.000", 700));
      cart().addProduct(cached("phone"), {.qty = 2});
      // The two locations give their id under different keys, "locationId" and "_id", and differ
      // in stock and in whether they can sell, so the panel is drawn with both kinds.
      fx->backend.on("GET", "/api/v1/products/cola/stock-across-branches", [](const RecordedRequest&) {
        return ScriptedResponse::data(QJsonObject{
            {"inTransitCount", 3},
            {"locations",
             QJsonArray{QJsonObject{{"locationId", "l2"}, {"name", "Kandy"}, {"stockLevel", 4}, {"canSell", true}},
                        QJsonObject{{"_id", "l3"}, {"name", "Store Room"}, {"stockLevel", 0}, {"canSell", false}}}}});
      });
      // Expects one open overlay, checks and photographs it, then closes it and waits until none
      // is left, so the next sheet starts from a clear screen. A fatal assertion in here leaves
      // only the lambda, which is why the messages carry the name.
      const auto shoot = [&](const char* name) {
        ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; })) << name;
        ASSERT_TRUE(testui::waitForRest(fx->root.get())) << name;
        const auto dim = textaudit::lowContrastTexts(fx->overlays->topPanel());
        EXPECT_TRUE(dim.isEmpty()) << name << " " << suffix.toStdString() << "\n"
                                   << textaudit::describe(dim).toStdString();
        // Looks for "&&" left visible in a text. Comparing the description with an empty string
        // makes a failure print the texts found.
        EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(fx->overlays->topPanel())), QString()) << name;
        testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_%1_%2").arg(name, suffix));
        OverlayHost::dismiss(fx->overlays->topContent());
        ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; })) << name;
      };
      // Started without being awaited, so that shoot() can work on the sheet while it is open and
      // then close it.
      runDetached(HeldCartsPanel::show(screen(), *fx->container), "test.held");
      shoot("held_sheet");
      // The wrapper drops the answer, so the detached task has no result. The widget is passed as
      // a parameter and not captured: parameters are kept in the coroutine's own frame, whereas
      // the temporary lambda and its captures would be gone while the question is still open.
      runDetached(
          [](QWidget* ctx) -> QCoro::Task<> {
            QCoro::Task<pos_held::ResumeChoice> ask = pos_held::askReplace(ctx, 3);
            co_await std::move(ask);
          }(screen()),
          "test.question");
      shoot("resume_question");
      // A hidden tile made just to open the editor, so no tile of the cart panel has to be found
      // and clicked. The screen is its Qt parent and deletes it.
      auto* tile = new CartItemTile(*fx->container, cart().state().items.at(0), 1, true, "LKR", screen());
      tile->hide();
      tile->showEditPriceDialog();
      shoot("price_editor");
      runDetached(CrossBranchStockPanel::show(screen(), *fx->container, "cola", "Coca Cola 1L"), "test.stock");
      shoot("branch_stock");
      TearDown();
    }
  }
}

}  // namespace
