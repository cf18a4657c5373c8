// The sale screen at "/pos/main" on the real router, driven offscreen: the access
// gate, the layouts by window size, a scan to the cart line, the cart panel and
// its line tile, and the item-added notice. Screenshots of each state.

#include "features/pos/presentation/screens/pos_screen.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/auth_state.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/cart_test_support.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_sale_queue.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"
#include "features/pos/presentation/widgets/pos_screen/cart_added_notification.h"
#include "features/pos/presentation/widgets/pos_screen/cart_item_tile.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/providers/clock_provider.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/find_widget.h"
#include "pos_screen_fixture.h"
#include "pos_screen_test_support.h"
#include "session/widgets/permission_gate.h"
#include "support/fake_plugins.h"
#include "support/manual_clock.h"
#include "support/pos_sales_server.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"
#include "wiring/routes/pos_routes.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

using posscreen::business;
using posscreen::labelsWithText;
using posscreen::PosScreenTest;
using posscreen::signedIn;

// Both cases run in one test, so each round ends with its own TearDown() before the next start().
// GoogleTest calls TearDown() again after the body, so the fixture has to bear a second call. A
// failed ASSERT leaves the loop early, and that closing call then does the clean-up.
TEST_F(PosScreenTest, AClosedGateShowsAccessDeniedAndTakesNoScans) {
  struct Case {
    const char* name;
    AuthState auth;
    BusinessModel profile;
  };
  // The two cases close the gate from different sides. In the first the business lacks the module
  // while the user is the owner; in the second the business has its default modules and the
  // employee lacks the right. Either one alone must be enough to deny access.
  for (const Case& c :
       {Case{"no module_pos", signedIn("business_owner"), business(0, QJsonObject{{"module_pos", false}})},
        Case{"no pos right", signedIn("employee", QJsonObject{{"pos", false}}), business()}}) {
    start(QSize(1366, 768), c.auth, c.profile);
    PosScreen* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->accessGranted()) << c.name;
    auto* gate = WidgetLookup::find<PermissionGate>(s);
    ASSERT_NE(gate, nullptr) << c.name;
    EXPECT_FALSE(gate->isGranted()) << c.name << ": the gate follows the module and the right";
    EXPECT_EQ(labelsWithText(s, "Access Denied").size(), 2) << c.name;
    EXPECT_EQ(labelsWithText(s, "You do not have permission to access the POS system.").size(), 1);
    // Behind a closed gate the screen has no key dispatcher at all, so the digits typed next have
    // nothing that could collect them into a code. The code is the one that adds a cola in the
    // scan test below, so an empty cart here is due to the gate and not to an unknown product.
    EXPECT_EQ(s->keyDispatcher(), nullptr);
    QTest::keyClicks(s, "4791234567890");
    QTest::keyClick(s, Qt::Key_Return);
    // Nothing signals that a scan was ignored, so the test lets the event loop run for a moment. A
    // line added late would then be in the cart by the time it is checked.
    QTest::qWait(30);
    EXPECT_TRUE(cart().state().items.isEmpty());
    // The replace runs on the finished file name, so the case name can be written with spaces: "no
    // pos right" is saved as pos_screen_denied_no_pos_right.
    testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_screen_denied_%1").arg(c.name).replace(' ', '_'));
    TearDown();
  }
}

// The sizes sit right at the limits. 1280x799 gives 7:3; one pixel more in height gives 3:2, and
// so does a width of 1279 although its height is well under 800. The wide split thus needs both
// the width and the low height. The phone size has no split, reported as 0:0.
TEST_F(PosScreenTest, SplitsTheGridAndCartByWindowSize) {
  struct Case {
    QSize size;
    std::pair<int, int> split;
    bool phone;
  };
  for (const Case& c : {Case{{1280, 799}, {7, 3}, false}, Case{{1280, 800}, {3, 2}, false},
                        Case{{1279, 700}, {3, 2}, false}, Case{{500, 800}, {0, 0}, true}}) {
    start(c.size);
    PosScreen* s = screen();
    ASSERT_TRUE(s->accessGranted());
    EXPECT_EQ(s->split(), c.split) << c.size.width() << "x" << c.size.height();
    // The button and the panel stand in for each other: a phone shows the button that opens the
    // cart, a wider window shows the cart itself. Checking both against the same flag catches a
    // layout that shows the two together or neither.
    EXPECT_EQ(s->viewCartButton()->isVisible(), c.phone);
    EXPECT_EQ(s->cartPanel()->isVisible(), !c.phone);
    TearDown();
  }
}

// A refresh while the device is offline fetched nothing: the cashier is told so,
// never that the products were updated.
TEST_F(PosScreenTest, AnOfflineRefreshSaysTheProductsWereNotRefreshed) {
  auto plugins = std::make_shared<PluginRegistry>();
  auto network = std::make_shared<FakeNetworkStatus>();
  // The fake reports no connection as a list holding None, which is how the refresh learns that
  // the device is offline. The registry is put into the overrides before start(), so the screen
  // comes up with the fake already in place.
  network->kinds = {ConnectionKind::None};
  plugins->add(NetworkStatusApi::kRegistrarName, network);
  extraOverrides.push_back(pluginRegistryProvider.overrideWithValue(plugins));
  start(QSize(1366, 768));
  PosScreen* s = screen();
  ASSERT_TRUE(s->grid()->refreshButton()->isVisible());
  QTest::mouseClick(s->grid()->refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] { return postest::toastText() == "Offline: products were not refreshed."; }));
  // The test back end is running and could have answered, so a count of zero shows that the
  // refresh stopped at the connection check and did not try a request that failed. The count
  // covers the start-up too.
  EXPECT_EQ(fx->backend.count("GET", "/api/v1/products"), 0);
}

TEST_F(PosScreenTest, AScanOnACardBecomesTheNewestCartLineWithItsNotice) {
  start(QSize(1366, 768), signedIn("business_owner"), business(8.25));
  PosScreen* s = screen();
  // The search field takes the focus on its own some time after the start. Waiting for that first
  // keeps it from happening later, when the test has moved the focus to the grid on purpose.
  ASSERT_TRUE(testui::waitUntil([&] { return s->grid()->searchBar()->lineEdit()->hasFocus(); }));
  EXPECT_EQ(cart().state().taxRate, 8.25);
  // The cashier clicked a card: the focus left the text field.
  QListView* view = s->grid()->view();
  view->setFocus();
  ASSERT_TRUE(view->hasFocus());
  // A scanner types faster than the search field takes the focus back (100 ms).
  for (const QChar ch : QStringLiteral("4791234567890")) QTest::keyClick(view, ch.toLatin1());
  // Return ends the code. The digits went to the grid view and not to the search field, so the
  // line that appears next proves that the screen gathers keys typed elsewhere on it and looks
  // them up as one code.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.size() == 1; }));
  EXPECT_EQ(cart().state().items.at(0).product.serverId, "cola");
  ASSERT_TRUE(testui::waitUntil([&] { return s->notice()->isShown(); }));
  EXPECT_EQ(s->notice()->text(), "Added Coca Cola 1L (x1) to cart");
  // Once the scan is handled the focus is back in the search field without a click, so the next
  // code or a typed search goes there again.
  ASSERT_TRUE(testui::waitUntil([&] { return s->grid()->searchBar()->lineEdit()->hasFocus(); }));
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(s, "1) Coca Cola 1L").isEmpty(); }));
  EXPECT_EQ(s->cartPanel()->totalsLabels(), (QStringList{"Subtotal", "Tax (8.25%)", "TOTAL"}));
  // The tax rate comes from the business profile, and the label and the sum both use it. The total
  // is what 350 plus 8.25% comes to: 350 x 1.0825 = 378.875, shown with two decimals as 378.88.
  EXPECT_EQ(s->cartPanel()->totalText("TOTAL"), "Rs. 378.88");
  testui::waitForRest(fx->root.get(), 2000);
  testui::saveScreenshot(fx->root.get(), "pos_screen_light_1366x768");
}

TEST_F(PosScreenTest, TheCartPanelItsLinesAndTheirDiscountDialog) {
  start(QSize(1366, 768));
  PosScreen* s = screen();
  CartPanel* panel = s->cartPanel();
  // The screen's start-up check has found the open shift, so checkout asks nothing.
  ASSERT_TRUE(testui::waitUntil([&] { return ShiftGate::hasOpenShift(*fx->container); }));
  EXPECT_EQ(labelsWithText(panel, "Cart is empty").size(), 1);
  EXPECT_FALSE(panel->checkoutButton()->isEnabled());
  EXPECT_FALSE(panel->clearButton()->isVisible());
  // Without a tax rate and without discounts the panel leaves those rows out and does not show
  // them as zero. Compare the four rows further down, once a line has a discount.
  EXPECT_EQ(panel->totalsLabels(), (QStringList{"Subtotal", "TOTAL"}));

  // Products are read back from the local store and parsed from JSON, as cached ones are, so the
  // id must be one the fixture has stored. The tea further down is not taken from there and is
  // built directly.
  const auto product = [&](const char* id) {
    return PosProduct::fromJson(fx->hive->productsBox().get(id)->toObject());
  };
  cart().addProduct(product("dhal"), {.qty = 0.25});
  cart().addProduct(product("cola"));
  cart().addProduct(product("charger"), {.batchId = "b1", .saleOptionCode = "W1"});
  // The cart puts the newest line on top, and the panel numbers the lines from there. Added as
  // dhal, cola, charger, they show as 1) Charger, 2) Coca Cola, 3) Red Dhal. The panel follows the
  // cart with a delay, hence the wait for the label before the plain checks.
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(panel, "1) Charger (1 Year Warranty)").isEmpty(); }));
  EXPECT_EQ(labelsWithText(panel, "3) Red Dhal").size(), 1);
  EXPECT_TRUE(panel->checkoutButton()->isEnabled());

  // A cart change keeps the tiles of the lines it left alone; a changed line's
  // tile shows the change in place, and kept lines are numbered anew.
  const auto shownTile = [&](const QString& lineId) -> CartItemTile* {
    // Tiles that were hidden but still hang under the panel must not be taken for the line's
    // current tile, so they are skipped. The search goes by line id because a line's number and
    // place change as others are added.
    for (auto* t : panel->findChildren<CartItemTile*>()) {
      if (!t->isHidden() && t->item().id == lineId) return t;
    }
    return nullptr;
  };
  // The positions follow the newest-first order: the charger was added last and is at 0, the dhal
  // first and is at 2. The ids are kept because these positions hold only until the next add.
  const QString chargerId = cart().state().items.at(0).id;
  const QString dhalId = cart().state().items.at(2).id;
  // A QPointer turns null when its widget is destroyed. If the panel rebuilt the tile, the later
  // comparison would set a new tile against null and fail; a plain pointer could match by chance
  // if the new tile got the old address.
  const QPointer<CartItemTile> chargerTile = shownTile(chargerId);
  const QPointer<CartItemTile> dhalTile = shownTile(dhalId);
  ASSERT_TRUE(chargerTile && dhalTile);
  cart().updateLineDiscount(chargerId, 10);
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(panel, "🏷 Disc -Rs. 10.00").isEmpty(); }));
  // One discounted line changes the whole set of rows: the plain subtotal gives way to a gross
  // one, followed by the item discounts and their sum. The tax row is still absent because the
  // rate is zero.
  EXPECT_EQ(panel->totalsLabels(), (QStringList{"Gross Subtotal", "Item Discounts", "Total Discounts", "TOTAL"}));
  EXPECT_EQ(shownTile(dhalId), dhalTile.data());
  EXPECT_EQ(shownTile(chargerId), chargerTile.data());
  EXPECT_EQ(labelsWithText(chargerTile, "🏷 Disc -Rs. 10.00").size(), 1);
  cart().addProduct(postest::product("tea", "Ceylon Tea", 150));
  // The tea goes on top and pushes the others down by one: tea 1, charger 2, cola 3, dhal 4. The
  // dhal's label must change from 3) to 4) while its tile stays the same object, which is what the
  // next check compares.
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(panel, "4) Red Dhal").isEmpty(); }));
  EXPECT_EQ(shownTile(dhalId), dhalTile.data());
  // The same product again: its line grows and moves to the top in its own tile.
  const QString colaId = cart().state().items.at(2).id;
  const QPointer<CartItemTile> colaTile = shownTile(colaId);
  ASSERT_TRUE(colaTile);
  cart().addProduct(product("cola"));
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(panel, "1) Coca Cola 1L").isEmpty(); }));
  EXPECT_EQ(shownTile(colaId), colaTile.data());
  EXPECT_EQ(colaTile->findChild<QLabel*>("cartLineQuantity")->text(), "2");
  // The cola has left third place for the top, so the order is now cola, tea, charger, dhal. The
  // charger drops from 2 to 3, and the dhal, which was below the cola, keeps number 4.
  EXPECT_EQ(labelsWithText(panel, "3) Charger (1 Year Warranty)").size(), 1);
  EXPECT_EQ(shownTile(dhalId), dhalTile.data());
  // The right number on a tile does not prove that it was moved, so the positions on screen are
  // compared too. This is a wait because a layout places its widgets only after the change has
  // been processed.
  EXPECT_TRUE(testui::waitUntil([&] { return colaTile->y() < shownTile(chargerId)->y(); }));

  // The percent discount of 150 on 200 shows 300 and is held at the unit price.
  auto* tile = shownTile(chargerId);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(labelsWithText(tile, "3) Charger (1 Year Warranty)").size(), 1);
  tile->showEditDiscountDialog();
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; }));
  QWidget* dialog = fx->overlays->topContent();
  for (auto* b : dialog->findChildren<QPushButton*>()) {
    // The mode has to be switched before the value is typed for the 150 to be read as a
    // percentage. The preview label is checked right after setText(), so it must follow the text
    // without a delay.
    if (b->text() == "Percentage (%)") QTest::mouseClick(b, Qt::LeftButton);
  }
  auto* field = dialog->findChild<QLineEdit*>("discountField");
  field->setText("150");
  EXPECT_EQ(dialog->findChild<QLabel*>("effectiveDiscount")->text(), "Effective Discount per item: -Rs. 300.00");
  for (auto* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == "Apply") QTest::mouseClick(b, Qt::LeftButton);
  }
  // The charger is third in the cart, hence index 2. What is stored is an amount of money and not
  // the percentage: 150% of 200 is 300, and the limit at the unit price leaves 200.
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.at(2).lineDiscount == 200; }));

  // Checkout goes to the checkout page (not built yet: its not-available page),
  // once the dialog has closed.
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  QTest::mouseClick(panel->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/checkout"; }));
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/main"; }));
  // The clear button empties the cart on this one click; there is no dialog to answer. The cart
  // has kept its lines over the trip to the checkout page and back, otherwise the button would
  // have nothing to clear.
  QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !labelsWithText(panel, "Cart is empty").isEmpty(); }));
  EXPECT_TRUE(cart().state().items.isEmpty());
}

// A cart line's quantity and discount dialogs take the window's theme: their
// panel is drawn in the theme's colours, every text keeps 4.5:1 against what is
// behind it and none is cut, and the chosen discount mode is the filled segment
// (the mark moves with the choice).
TEST_F(PosScreenTest, TheLineDialogsFollowTheThemeAndMarkTheChosenMode) {
  for (const bool dark : {false, true}) {
    start(QSize(1366, 768), signedIn("business_owner"), business(), dark);
    cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("dhal")->toObject()), {.qty = 0.25});
    CartItemTile* tile = nullptr;
    // The tile is made some time after the cart has changed. The condition stores what it finds in
    // the outer variable, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(
        testui::waitUntil([&] { return (tile = screen()->cartPanel()->findChild<CartItemTile*>()) != nullptr; }));
    const std::string theme = dark ? "dark" : "light";
    // Shared by both dialogs, and called with exactly one overlay open. It returns nothing because
    // GoogleTest's ASSERT macros need a void function; a failed one ends this lambda and marks the
    // test as failed.
    const auto checkDialog = [&](const char* name) {
      ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; })) << name;
      testui::waitForRest(fx->root.get(), 2000);  // the dialog's fade-in
      QWidget* panel = fx->overlays->topPanel();
      QLabel* title = panel->findChildren<QLabel*>().value(0);
      ASSERT_NE(title, nullptr);
      // Lightness runs from 0 to 255, so 128 splits it in the middle: behind the title it must be
      // in the lower half in the dark theme and in the upper half in the light one. A dialog that
      // kept a fixed light panel would fail in the dark round.
      EXPECT_EQ(textaudit::backgroundBehind(title).lightness() < 128, dark) << name << " " << theme;
      const auto dim = textaudit::lowContrastTexts(panel);
      EXPECT_TRUE(dim.isEmpty()) << name << " " << theme << "\n" << textaudit::describe(dim).toStdString();
      const auto cut = textaudit::clippedTexts(panel);
      EXPECT_TRUE(cut.isEmpty()) << name << " " << theme << "\n" << textaudit::describe(cut).toStdString();
      // The description is compared with an empty string, and not merely tested for being empty,
      // so that a failure prints the texts found.
      EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(panel)), QString()) << name << " " << theme;
      testui::saveScreenshot(fx->root.get(),
                             QStringLiteral("pos_line_%1_dialog_%2").arg(name, QString::fromStdString(theme)));
    };

    tile->showEditQuantityDialog();
    checkDialog("quantity");
    OverlayHost::dismiss(fx->overlays->topContent());
    // The first dialog must be gone before the next one opens, because checkDialog waits for a
    // count of exactly one and would otherwise be satisfied by the old dialog.
    ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));

    tile->showEditDiscountDialog();
    checkDialog("discount");
    QWidget* dialog = fx->overlays->topContent();
    auto* fixed = dialog->findChild<QPushButton*>("discountFixedMode");
    auto* percent = dialog->findChild<QPushButton*>("discountPercentMode");
    ASSERT_TRUE(fixed && percent);
    // A dialog on a line without a discount opens in the fixed mode, so that button gives the
    // colour of the chosen segment and the percent button that of the idle one. After the click
    // the two colours must have changed places exactly.
    const QColor chosen = textaudit::backgroundBehind(fixed);
    const QColor idle = textaudit::backgroundBehind(percent);
    EXPECT_GE(textaudit::contrastRatio(chosen, idle), 3.0)
        << theme << " " << chosen.name().toStdString() << " / " << idle.name().toStdString();
    QTest::mouseClick(percent, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(textaudit::backgroundBehind(percent), chosen) << theme;
    EXPECT_EQ(textaudit::backgroundBehind(fixed), idle) << theme;
    // The check is repeated because the fills have swapped: each label now stands on the other
    // colour, and a text colour that did not change along with it could have become hard to read.
    EXPECT_TRUE(textaudit::lowContrastTexts(fx->overlays->topPanel()).isEmpty()) << theme;
    OverlayHost::dismiss(dialog);
    TearDown();
  }
}

TEST_F(PosScreenTest, TheNoticeShowsEachAddAndReplacesAVisibleOneAfterAPause) {
  // With this clock in place of the real one the notice's timers move only when the test calls
  // advance(). Both limits can therefore be checked to the millisecond without real waiting, and
  // the result can be read straight after each call.
  const auto time = std::make_shared<ManualClock>();
  extraOverrides.push_back(clockProvider.overrideWithValue(time));
  start(QSize(1366, 768));
  CartAddedNotification* notice = screen()->notice();
  const auto product = [&](const char* id) {
    return PosProduct::fromJson(fx->hive->productsBox().get(id)->toObject());
  };
  // The text starts with its own space, since it is joined directly to the product name. A
  // weighted quantity drops the decimals when it is whole, 2 giving "2 kg", and has three
  // otherwise, 0.25 giving "0.250 kg"; a counted one is written as x3.
  EXPECT_EQ(CartAddedNotification::quantityText({.quantity = 2, .isWeighted = true}), " (2 kg)");
  EXPECT_EQ(CartAddedNotification::quantityText({.quantity = 3}), " (x3)");
  cart().addProduct(product("dhal"), {.qty = 0.25});
  EXPECT_TRUE(notice->isShown());
  EXPECT_EQ(notice->text(), "Added Red Dhal (0.250 kg) to cart");
  cart().addProduct(product("cola"));
  // The second add takes the visible notice down at once, and its own text comes up only after the
  // gap. Without the gap two adds in a row would look like one notice whose text changed.
  EXPECT_FALSE(notice->isShown());
  time->advance(std::chrono::milliseconds(CartAddedNotification::kReplaceGapMs - 1));
  EXPECT_FALSE(notice->isShown()) << "the replacement waits out the pause";
  time->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(notice->isShown());
  EXPECT_EQ(notice->text(), "Added Coca Cola 1L (x1) to cart");
  // Shown for 2.5 s from then.
  time->advance(std::chrono::milliseconds(CartAddedNotification::kShownMs - 1));
  EXPECT_TRUE(notice->isShown());
  time->advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(notice->isShown());
}

TEST_F(PosScreenTest, ScreenshotsDarkAndNarrow) {
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1366, 768), QSize(500, 800)}) {
      start(size, signedIn("business_owner"), business(), dark);
      cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()));
      testui::waitForRest(fx->root.get(), 2000);
      testui::saveScreenshot(
          fx->root.get(),
          QStringLiteral("pos_screen_%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()));
      EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(fx->root.get())), QString()) << size.width();
      // Of the two sizes only the 500 pixel one is below this limit. There the cart is not on the
      // screen itself but opens as a sheet in an overlay, so it gets a picture of its own.
      if (size.width() < 600) {
        QTest::mouseClick(screen()->viewCartButton(), Qt::LeftButton);
        ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; }));
        testui::waitForRest(fx->root.get(), 2000);
        testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_screen_%1_cart_sheet").arg(dark ? "dark" : "light"));
      }
      TearDown();
    }
  }
}

TEST_F(PosScreenTest, ScreenshotsOfTheCustomerFieldAndSheet) {
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1440, 900), QSize(500, 800)}) {
      start(size, signedIn("business_owner"), business(), dark);
      LocalStoreEntries entries;
      const char* names[] = {"Nimal Perera", "Kasun Silva", "Ann Fernando", "Dilani Jayasuriya"};
      for (int i = 0; i < 4; ++i) {
        PosCustomer c;
        c.serverId = QStringLiteral("cust-%1").arg(i);
        c.name = QString::fromLatin1(names[i]);
        c.phone = QStringLiteral("+9477123456%1").arg(i);
        // The customers are stored as cached one day apart, the fourth last. The picker is
        // expected to list the most recently cached first, so its row 0 is the fourth customer and
        // not the one that comes first by name or by insertion.
        c.cachedAt = QDateTime::fromString(QStringLiteral("2026-01-0%1T00:00:00Z").arg(i + 1), Qt::ISODate);
        entries.emplace_back(c.serverId, c.toJson().toQJson());
      }
      fx->hive->customersBox().putAllNow(entries);
      cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()));
      const QString name = QStringLiteral("pos_customer_%1_%2").arg(dark ? "dark" : "light").arg(size.width());
      CartPanel* panel = nullptr;
      if (size.width() < 600) {
        QTest::mouseClick(screen()->viewCartButton(), Qt::LeftButton);
        ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; }));
        testui::waitForRest(fx->root.get(), 2000);
        // In the narrow window the panel has to be fetched from the open sheet. The overlay's
        // content may be the panel itself or a wrapper around it, so both are tried before the
        // null check below.
        panel = dynamic_cast<CartPanel*>(fx->overlays->topContent());
        if (!panel) panel = fx->overlays->topContent()->findChild<CartPanel*>();
      } else {
        panel = screen()->cartPanel();
      }
      ASSERT_NE(panel, nullptr);
      PosCustomerDropdownField* field = panel->customerField();
      EXPECT_EQ(field->text(), "Walk-in Customer (Default)");
      testui::saveScreenshot(fx->root.get(), name + QStringLiteral("_field"));
      // In the narrow window the cart sheet is already open, so the count starts at 1 there and at
      // 0 in the wide one. Counting from this value lets the same checks serve both: the picker
      // adds one overlay.
      const int before = fx->overlays->count();
      QTest::mouseClick(field, Qt::LeftButton);
      ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == before + 1; }));
      testui::waitForRest(fx->root.get(), 2000);
      testui::saveScreenshot(fx->root.get(), name + QStringLiteral("_sheet"));
      auto* sheet = dynamic_cast<PosCustomerPickerModal*>(fx->overlays->topContent());
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(sheet->candidates()->rowCount(), 4);
      QListView* view = sheet->listView();
      // visualRect() gives the row's place in the coordinates of the viewport, so the click has to
      // go to the viewport and not to the list view around it.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sheet->candidates()->index(0)).center());
      // Choosing a customer closes the picker and nothing else. Back at the starting count, the
      // cart sheet of the narrow window is still open, and with it the field whose text is read
      // next.
      ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == before; }));
      testui::waitForRest(fx->root.get(), 2000);
      EXPECT_EQ(field->text(), "Dilani Jayasuriya (+94771234563)");
      testui::saveScreenshot(fx->root.get(), name + QStringLiteral("_chosen"));
      TearDown();
    }
  }
}

TEST_F(PosScreenTest, TheShiftChipStartUpCheckAndCheckoutGateFollowTheDrawer) {
  const QString path = "/api/v1/dashboard/drawer/shift/current";
  // The back end is set before the screen starts: no shift, a suggested float.
  backendShift = QJsonObject{{"hasActiveShift", false}, {"suggestedOpeningBalance", 5000}};
  start(QSize(1366, 768));
  PosScreen* s = screen();
  // No one has pressed anything yet: the screen's own check at start-up finds no open shift and
  // brings up the dialog. The suggested 5000 from the back end must then be filled in as 5000.00.
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; }, 5000));
  EXPECT_EQ(s->shiftChip()->text(), "Drawer Closed • Start Shift");
  auto* total = fx->overlays->topContent()->findChild<QLineEdit*>("shiftStartTotal");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text(), "5000.00");
  testui::saveScreenshot(fx->root.get(), "pos_screen_shift_start");
  QTest::keyClick(total, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));

  // Checkout asks again; still none: the dialog, and Cancel stays on the screen.
  cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()));
  // The start-up check has already asked the back end, so the count is taken here and compared
  // relative to that. One more request after the click shows that checkout asks afresh and does
  // not rely on the earlier answer.
  const int asked = fx->backend.count("GET", path.toStdString());
  QTest::mouseClick(s->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 1; }, 5000));
  EXPECT_EQ(fx->backend.count("GET", path.toStdString()), asked + 1);
  QTest::keyClick(fx->overlays->topContent()->findChild<QLineEdit*>("shiftStartTotal"), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  // Staying on the page gives no signal to wait for, so a navigation that was wrongly started gets
  // time to show before the location is checked.
  QTest::qWait(50);
  EXPECT_EQ(router->location(), "/pos/main");

  // A shift opened elsewhere meanwhile: checkout goes on without a dialog.
  {
    // The back end can be reading this value for a reply while the test changes it, hence the
    // lock. The assignment at the top of the test needs none, because it is made before start(),
    // when no screen is asking yet.
    std::lock_guard lock(shiftMutex);
    backendShift = QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s3"}, {"shiftNumber", 3}}}};
  }
  QTest::mouseClick(s->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/checkout"; }, 5000));
  EXPECT_EQ(fx->overlays->count(), 0);
  router->pop();
  // The chip was not refreshed by hand: the answer that let checkout go on has also reached it,
  // and the number in its text is the shiftNumber set above.
  ASSERT_TRUE(testui::waitUntil([&] { return s->shiftChip()->text() == "Shift #3 Active"; }));
}

TEST_F(PosScreenTest, WithoutTheDrawerModuleThereIsNoShiftChipOrShiftRequest) {
  start(QSize(1366, 768), signedIn("business_owner"), business(0, QJsonObject{{"module_cash_drawer", false}}));
  PosScreen* s = screen();
  cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()));
  QTest::mouseClick(s->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/pos/checkout"; }, 5000));
  // The checkout page is now in front, so isVisible() could be false just because the whole screen
  // is covered. isVisibleTo() asks whether the chip would show if the screen did, which is the
  // thing meant here.
  EXPECT_FALSE(s->shiftChip()->isVisibleTo(s));
  // Counted after the checkout so that both places that could ask are covered, the check at
  // start-up and the gate in front of the checkout page.
  EXPECT_EQ(fx->backend.count("GET", "/api/v1/dashboard/drawer/shift/current"), 0);
}

// The header's drawer chip kicks the drawer on the default printer and says so.
TEST_F(PosScreenTest, TheDrawerChipOpensTheCashDrawer) {
  auto registry = std::make_shared<PluginRegistry>();
  auto printing = std::make_shared<FakePrinting>();
  // The flag marks the default printer. It is put second on purpose to tell the two rules apart:
  // code that simply took the first printer would send the job to the office one and fail below.
  printing->printers = {{"Office Laser", false}, {"Receipts", true}};
  registry->add(PrintingApi::kRegistrarName, printing);
  extraOverrides.push_back(pluginRegistryProvider.overrideWithValue(registry));
  start(QSize(1366, 768));
  PosScreen* s = screen();
  EXPECT_EQ(s->drawerChip()->text(), "Open Drawer (F11)");
  EXPECT_EQ(s->drawerChip()->toolTip(), "Open Cash Drawer (F11)");
  // A button that took the focus on a click would draw it away from the search field, where the
  // scanner's keys are expected.
  EXPECT_EQ(s->drawerChip()->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(s->drawerChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([] { return postest::toastText() == "Cash drawer opened successfully."; }));
  ASSERT_EQ(printing->rawJobs.size(), 1u);
  EXPECT_EQ(printing->rawJobs[0].printer, "Receipts");
  EXPECT_EQ(printing->rawJobs[0].documentName, "Cash Drawer Kick");
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_header_drawer_chip_wide"));

  printing->printers.clear();
  QTest::mouseClick(s->drawerChip(), Qt::LeftButton);
  ASSERT_TRUE(
      testui::waitUntil([] { return postest::toastText() == "Could not trigger drawer. Check printer connection."; }));
  // The count is still the one job from the first press, so without a printer nothing is handed to
  // the printing plugin and the message does not come from a job that failed.
  EXPECT_EQ(printing->rawJobs.size(), 1u);

  // The window is resized while the screen is open, so the chip has to react to the new width and
  // not just to the one it was built with.
  fx->root->resize(375, 812);
  ASSERT_TRUE(testui::waitUntil([&] { return s->drawerChip()->text() == "Drawer"; }));
  testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_header_drawer_chip_narrow"));
}

TEST_F(PosScreenTest, TheSyncButtonWithNothingPendingSaysSoAndSendsNothing) {
  start(QSize(1366, 768), signedIn("business_owner"), business(0, QJsonObject{{"module_cash_drawer", false}}));
  PosScreen* s = screen();
  SyncNotifier& sync = fx->container->read(syncNotifierProvider);
  // A sync may already be running from the start-up. It has to end first, or the press below would
  // meet a busy notifier and not an idle one with an empty queue.
  ASSERT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
  EXPECT_FALSE(s->syncChip()->isVisibleTo(s));
  EXPECT_EQ(s->syncButton()->toolTip(), "Sync offline bills");
  // The cart panel's customer field asks for the directory once it is shown.
  ASSERT_TRUE(testui::waitUntil([&] { return !fx->backend.requestsTo("GET", "/api/v1/customers").empty(); }));
  QTest::qWait(50);
  // Requests from the start-up are dropped here, after the customer request has been seen, so that
  // the final check speaks about the press alone. The drawer module is off for the same reason:
  // its shift check would send a request of its own.
  fx->backend.clearRequests();
  QTest::mouseClick(s->syncButton(), Qt::LeftButton);
  EXPECT_EQ(postest::toastText(), "All offline bills are already synced");
  QTest::qWait(200);
  // The toast is read a second time after a pause, because a sync started by mistake would replace
  // the text when it ended.
  EXPECT_EQ(postest::toastText(), "All offline bills are already synced");
  EXPECT_TRUE(fx->backend.requests().empty());
}

// Sales the checkout queued while the back end did not take them: the chip
// counts them, and a sync the user starts names how many go up and how many
// are still waiting when it ends (refused sales not among them).
TEST_F(PosScreenTest, ThePendingChipAndTheSyncToastsFollowTheQueuedSales) {
  using Route = PosSalesServer::Route;
  enum class Press { chip, button };
  struct Case {
    const char* name;
    int queued;
    // Sets up the back end for the user's sync.
    std::function<void(PosSalesServer&, TestBackend&)> serve;
    Press press;
    const char* closing;
  };
  // The slow batch is held until the ring has been looked at.
  const std::shared_ptr<ReplyGate> slowBatch = ReplyGate::make();
  // A batch that fails is followed by one create per sale, and the scripted replies are used in
  // order. In the first case no create is scripted, so all three are taken. In the second the 400
  // is a refusal and the two 503 leave their sales queued: 3 - 1 = 2 still waiting. In the third
  // nothing is reached and both stay.
  const Case cases[] = {
      {"slow uploads, all taken", 3,
       [slowBatch](PosSalesServer& server, TestBackend&) {
         server.script(Route::batch, {.status = 503, .message = "Busy", .gate = slowBatch});
       },
       Press::chip, "All offline bills synced successfully!"},
      {"one refused, two answered with errors", 3,
       [](PosSalesServer& server, TestBackend&) {
         server.script(Route::batch, {.status = 503, .message = "Busy"});
         server.script(Route::create, {.status = 400, .message = "Duplicate serial number IMEI-1"});
         server.script(Route::create, {.status = 503, .message = "Service Unavailable"});
         server.script(Route::create, {.status = 503, .message = "Service Unavailable"});
       },
       Press::button, "2 bill(s) could not be synced. Check connection."},
      {"back end stopped", 2, [](PosSalesServer&, TestBackend& backend) { backend.stop(); }, Press::chip,
       "2 bill(s) could not be synced. Check connection."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(QSize(1366, 768), signedIn("business_owner"), business(0, QJsonObject{{"module_cash_drawer", false}}));
    PosScreen* s = screen();
    PosSalesServer server(fx->backend);
    SyncNotifier& sync = fx->container->read(syncNotifierProvider);
    ASSERT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
    // The checkout's offline path: the sale is queued and an upload tried, which fails.
    for (int i = 1; i <= c.queued; ++i) {
      server.script(Route::batch, {.status = 503, .message = "Busy"});
      // By round i the queue holds i sales, so the failed batch needs i failed creates behind it.
      // For three sales that makes 1 + 2 + 3 = 6 over the set-up. With one too few, a sale would
      // be taken here and the pending count below would be short.
      for (int k = 0; k < i; ++k) server.script(Route::create, {.status = 503, .message = "Busy"});
      OfflineSale sale;
      sale.payload = OrderedJson::object();
      sale.payload.insert(QStringLiteral("localId"), QStringLiteral("L%1").arg(i));
      sale.payload.insert(QStringLiteral("grandTotal"), 100);
      (void)tasktest::awaitTask(fx->container->read(posSaleQueueProvider).recordOfflineSale(std::move(sale)));
      tasktest::awaitTask(sync.drainQueue());
    }
    const QString count = QString::number(c.queued);
    ASSERT_EQ(sync.state().pendingCount, c.queued);
    ASSERT_TRUE(testui::waitUntil([&] { return s->syncChip()->isVisible(); }));
    EXPECT_EQ(s->syncChip()->text(), count + " pending • Sync Now");
    EXPECT_EQ(s->syncButton()->toolTip(), "Sync " + count + " offline bill(s) now");
    auto* ring = s->findChild<QLabel*>("syncRing");
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(s->syncButton()->property("badge").toInt(), c.queued);
    EXPECT_FALSE(s->syncButton()->property("busy").toBool());

    // The replies for the user's sync are set up only now. Any earlier and the uploads tried while
    // queueing would have used them up.
    c.serve(server, fx->backend);
    // The chip and the button are of different types, and the conditional needs a common one,
    // hence the cast to QWidget.
    QTest::mouseClick(c.press == Press::chip ? static_cast<QWidget*>(s->syncChip()) : s->syncButton(), Qt::LeftButton);
    EXPECT_EQ(postest::toastText(), "Syncing " + count + " offline bill(s)...");
    // This picks out the first case, the one whose batch is held by the gate: the second uses the
    // button and the third has two sales. In the others nothing holds the sync, so its busy state
    // could be over before it is looked at.
    if (c.queued == 3 && c.press == Press::chip) {
      // While the slow batch is out: a ring in place of the chip, and no second run.
      ASSERT_TRUE(testui::waitUntil([&] { return ring->isVisible(); }));
      EXPECT_FALSE(s->syncChip()->isVisible());
      EXPECT_FALSE(s->syncButton()->isEnabled());
      EXPECT_TRUE(s->syncButton()->property("busy").toBool());
      testui::saveScreenshot(fx->root.get(), QStringLiteral("pos_screen_header_syncing"));
      // The held batch is answered from here on. Without this the sync could not end and the
      // closing toast would never come.
      slowBatch->open();
    }
    ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText() == c.closing; }, 15000))
        << postest::toastText().toStdString();
    EXPECT_FALSE(ring->isVisible());
    EXPECT_TRUE(s->syncButton()->isEnabled());
    EXPECT_FALSE(s->syncButton()->property("busy").toBool());
    EXPECT_EQ(s->syncButton()->property("badge").toInt(), sync.state().pendingCount);
    TearDown();
  }
}

// The header's refresh refills the cached catalogue from the back end; while it
// runs the button shows a ring and takes no second press.
TEST_F(PosScreenTest, TheHeaderRefreshRefillsTheCatalogueAndSaysHowItEnded) {
  struct Case {
    const char* name;
    bool offline;
    int categoriesStatus;
    const char* closing;
  };
  for (const Case& c : {Case{"refilled", false, 200, "Products updated successfully!"},
                        Case{"categories failed", false, 500, "Failed to refresh: Catalogue down"},
                        Case{"offline", true, 200, "Offline: products were not refreshed."}}) {
    SCOPED_TRACE(c.name);
    auto plugins = std::make_shared<PluginRegistry>();
    auto network = std::make_shared<FakeNetworkStatus>();
    network->kinds = {c.offline ? ConnectionKind::None : ConnectionKind::Wifi};
    plugins->add(NetworkStatusApi::kRegistrarName, network);
    extraOverrides.push_back(pluginRegistryProvider.overrideWithValue(plugins));
    start(QSize(1366, 768), signedIn("business_owner"), business(0, QJsonObject{{"module_cash_drawer", false}}));
    PosScreen* s = screen();
    // The categories' reply is held while the busy button is pressed again.
    const std::shared_ptr<ReplyGate> categoriesHeld = ReplyGate::make();
    fx->backend.on("GET", "/api/v1/categories", [status = c.categoriesStatus, categoriesHeld](const RecordedRequest&) {
      ScriptedResponse r = status == 200
                               ? ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "c1"}, {"name", "Tea"}}})
                               : ScriptedResponse::message(status, "Catalogue down");
      // The reply is held for the success and for the failure alike, so both online cases have a
      // stretch in which the button is surely busy.
      r.gate = categoriesHeld;
      return r;
    });
    fx->backend.onJson("GET", "/api/v1/customers", 200, QJsonObject{{"data", QJsonArray{}}});
    // The new catalogue has a product the fixture did not store and lacks the cola it did. That
    // makes a replacement visible from both sides: the milk must come in and the cola must go. One
    // page in total ends the paging after this reply.
    fx->backend.on("GET", "/api/v1/products", [](const RecordedRequest&) {
      return ScriptedResponse::data(
          QJsonObject{{"docs", QJsonArray{QJsonObject{{"_id", "milk"}, {"name", "Fresh Milk"}, {"sellingPrice", 420}}}},
                      {"total", 1},
                      {"pages", 1}});
    });
    QToolButton* refresh = s->refreshButton();
    EXPECT_EQ(refresh->toolTip(), "Refresh Products & Data");
    EXPECT_EQ(refresh->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(refresh->isEnabled());
    QTest::mouseClick(refresh, Qt::LeftButton);
    // Offline the warm-up ends at once, and its closing toast replaces this one.
    if (!c.offline) {
      EXPECT_EQ(postest::toastText(), "Fetching updated products...");
      ASSERT_TRUE(testui::waitUntil([&] { return !refresh->isEnabled(); }));
      EXPECT_TRUE(refresh->property("busy").toBool());
      // Pressed again while the reply is held. The request count further down is still one for the
      // online cases, which shows that this press started no second refresh.
      QTest::mouseClick(refresh, Qt::LeftButton);
      categoriesHeld->open();
    }
    ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText() == c.closing; }, 10000))
        << postest::toastText().toStdString();
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_FALSE(refresh->property("busy").toBool());
    EXPECT_EQ(fx->backend.count("GET", "/api/v1/categories"), c.offline ? 0 : 1);
    // The stored catalogue is replaced only by a refill that came through.
    EXPECT_EQ(fx->hive->productsBox().containsKey("milk"), c.categoriesStatus == 200 && !c.offline);
    EXPECT_EQ(fx->hive->productsBox().containsKey("cola"), c.categoriesStatus != 200 || c.offline);
    TearDown();
  }
}

TEST_F(PosScreenTest, ScreenshotsOfTheHeaderWithThePendingChip) {
  for (const bool dark : {false, true}) {
    start(QSize(1366, 768), signedIn("business_owner"), business(0, QJsonObject{{"module_cash_drawer", false}}), dark);
    PosSalesServer server(fx->backend);
    SyncNotifier& sync = fx->container->read(syncNotifierProvider);
    ASSERT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
    // Stopped only after the start-up sync has ended, so that the three sales queued next cannot
    // be uploaded. The drain below fails, they stay pending, and the chip has something to show.
    fx->backend.stop();
    for (int i = 1; i <= 3; ++i) {
      OfflineSale sale;
      sale.payload = OrderedJson::object();
      sale.payload.insert(QStringLiteral("localId"), QStringLiteral("L%1").arg(i));
      (void)tasktest::awaitTask(fx->container->read(posSaleQueueProvider).recordOfflineSale(std::move(sale)));
    }
    tasktest::awaitTask(sync.drainQueue());
    ASSERT_TRUE(testui::waitUntil([&] { return screen()->syncChip()->isVisible(); }));
    testui::saveRestingScreenshot(fx->root.get(),
                                  QStringLiteral("pos_screen_header_pending_%1").arg(dark ? "dark" : "light"));
    TearDown();
  }
}

}  // namespace

// While a sale is saved the cart takes no lines: a scan, a typed code or a
// tapped product says so instead of "not found", and nothing is added.
TEST_F(PosScreenTest, AScanOrATapWhileASaleIsSavedSaysToWait) {
  start(QSize(1366, 768));
  PosScreen* s = screen();
  QLineEdit* search = s->grid()->searchBar()->lineEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));
  // The cart counts as busy for as long as this object lives. It is held by a pointer so that the
  // test can end the checkout in the middle with reset().
  auto saving = std::make_unique<cart_test::HeldCheckout>(cart());
  ASSERT_TRUE(cart().isCheckoutBusy());
  for (const QChar ch : QStringLiteral("4791234567890")) QTest::keyClick(search, ch.toLatin1());
  QTest::keyClick(search, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText() == "Please wait: the sale is being saved."; }));
  QTest::qWait(50);
  EXPECT_TRUE(cart().state().items.isEmpty());
  // The wait message and the "not found" one could come by different ways, a toast and a snack
  // bar. The snack bars are therefore searched as well, or a wrong second message would go
  // unnoticed.
  EXPECT_TRUE(fx->snackBars.texts().filter("not found").isEmpty());

  // A tapped tile, the other way in.
  AppToast::dismiss();
  // The tap is expected to give the same words as the scan. The old toast must be gone first, or
  // the next wait would pass on what was left of it.
  ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText().isEmpty(); }));
  QListView* view = s->grid()->view();
  const auto tap = [&](const QString& key) {
    // The row is looked up by product key, so the test does not depend on how the grid sorts. A
    // key that is not in the model gives -1, which the check below stops before it is used as a
    // row.
    const int row = static_cast<int>(s->grid()->model()->keys().indexOf(key));
    ASSERT_GE(row, 0) << key.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(s->grid()->model()->index(row)).center());
  };
  tap(QStringLiteral("cola"));
  ASSERT_TRUE(testui::waitUntil([&] { return postest::toastText() == "Please wait: the sale is being saved."; }));
  EXPECT_TRUE(cart().state().items.isEmpty());

  saving.reset();
  ASSERT_TRUE(testui::waitUntil([&] { return !cart().isCheckoutBusy(); }));
  // The same tap that was turned away now adds a line. This shows that the click does hit the
  // product, so the empty cart before was due to the held checkout and not to a missed tile.
  tap(QStringLiteral("cola"));
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.size() == 1; }));
}
