// The direct-checkout layout of the sale screen: the layout toggle, the focused
// panel's entry line (quantities, scans, quick tender, Enter to pay, the weight
// dialog) and its suggestion box (local matches, the server fallback), the
// product tile's stock of other branches, and the cart line's serial badge.

#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/providers/pos_layout_provider.h"
#include "features/pos/presentation/providers/product_grid_providers.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/widgets/pos_screen/cross_branch_stock_panel.h"
#include "features/pos/presentation/widgets/pos_screen/focused_cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/pos_product_list_view.h"
#include "features/pos/presentation/widgets/pos_screen/product_tile.h"

#include "pos_screen_fixture.h"
#include "support/reply_gate.h"

#include <QListView>

namespace {

using posscreen::business;
using posscreen::signedIn;

// Builds a catalogue product with a chosen creation time, which the suggestion box sorts by. The
// tests pass ISO text ending in "Z", so the times are UTC and their order does not depend on the
// machine's zone.
PosProduct made(const QString& id, const QString& name, double price, const QString& createdAt) {
  PosProduct p = postest::product(id, name, price);
  p.createdAt = QDateTime::fromString(createdAt, Qt::ISODate);
  return p;
}

// Most tests come in through startFocused(), which ends with the entry line focused. Tests that
// exercise the toggle itself, or must script a server reply before the panel searches, call
// start() and switch layouts on their own.
class PosFocusedTest : public posscreen::PosScreenTest {
 protected:
  // Fill extraProducts before calling this, as the tests do, because start() brings the screen up.
  // An ASSERT that fails in here leaves only this helper, and the calling test goes on.
  void startFocused(QSize size = QSize(1366, 768), bool dark = false) {
    start(size, signedIn("business_owner"), business(), dark);
    // This flips the mode rather than setting it, so it relies on start() having come up in the
    // grid layout.
    fx->container->read(posLayoutProvider).toggleLayoutMode();
    ASSERT_TRUE(testui::waitUntil([&] { return panel() != nullptr; }));
    // Below 600 wide the phone layout stands whatever the mode.
    if (size.width() < 600) return;
    ASSERT_TRUE(testui::waitUntil([&] { return panel()->isVisible(); }));
    // Focus is waited for apart from visibility, so a test that types straight into entry() begins
    // with the line active.
    ASSERT_TRUE(testui::waitUntil([&] { return entry()->hasFocus(); }));
    // The payment panel's checkout, counted instead of run.
    fx->container->read(posFocusControllerProvider).onCheckout = [this](bool) { ++checkouts; };
  }
  // Null while the screen is missing or the grid layout stands, so it also serves as the test for
  // which layout is shown. entry() dereferences it unchecked and is for use once the panel exists.
  FocusedCartPanel* panel() const { return screen() ? screen()->focusedPanel() : nullptr; }
  QLineEdit* entry() const { return panel()->entryEdit(); }
  // Types like a scanner: the characters, then Return. The line is not cleared first, so leftover
  // text would be joined to the new code. An empty text sends Return alone, which is how the
  // pay-on-Enter cases are driven.
  void enter(const QString& text) {
    entry()->setFocus();
    QTest::keyClicks(entry(), text);
    QTest::keyClick(entry(), Qt::Key_Return);
  }
  // Adds up every cart line of the product, so the result is the same whether repeated scans grow
  // one line or make several. A product that is not in the cart gives 0.
  double quantityOf(const QString& id) const {
    double q = 0;
    for (const CartItem& item : cart().state().items) {
      if (item.product.serverId == id) q += item.quantity;
    }
    return q;
  }
  // The newest message, or an empty string before the first one. The list is not cleared between
  // steps, so each wait needs a text that differs from the message before it.
  QString lastSnack() const { return fx->snackBars.texts().isEmpty() ? QString() : fx->snackBars.texts().last(); }
  // Counts calls of the replaced checkout callback. GoogleTest builds a new fixture for each test,
  // so it starts at 0 every time.
  int checkouts = 0;
};

TEST_F(PosFocusedTest, TheToggleSwapsTheLayoutsAndKeepsTheCart) {
  // Starts in the grid layout on purpose, since the click on the toggle is what is being tested.
  start(QSize(1366, 768));
  cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()));
  QTest::mouseClick(screen()->layoutToggle(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return panel() != nullptr && panel()->isVisible(); }));
  auto* row = fx->root->findChild<QWidget*>("focusedCheckoutLayoutRow");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isVisible());
  EXPECT_FALSE(screen()->grid()->isVisible());
  EXPECT_TRUE(screen()->summaryPanel()->isVisible());
  EXPECT_EQ(screen()->layoutToggle()->toolTip(), "Switch to Product Grid View");
  EXPECT_EQ(cart().state().items.size(), 1);
  // The controller's search target has to move with the layout. If it stayed on the grid's search
  // bar, a request to focus the search would go to a hidden widget.
  EXPECT_EQ(fx->container->read(posFocusControllerProvider).target(PosFocusTarget::search), entry());
  // The chosen mode is stored as 1. The fallback of -1 makes a missing preference fail instead of
  // passing for a stored value.
  EXPECT_EQ(fx->container->read(preferencesProvider).getInt(PosLayoutNotifier::kPreferenceKey).value_or(-1), 1);
  QTest::mouseClick(screen()->layoutToggle(), Qt::LeftButton);
  // Back in the grid the focused panel must be gone, not merely hidden, hence the null check.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->grid()->isVisible() && panel() == nullptr; }));
  EXPECT_EQ(cart().state().items.size(), 1);
  EXPECT_EQ(fx->container->read(posFocusControllerProvider).target(PosFocusTarget::search),
            screen()->grid()->searchBar()->lineEdit());
}

TEST_F(PosFocusedTest, TheEntryLineReadsQuantitiesCodesAndTenders) {
  PosProduct tea = postest::product("tea", "Tea Box", 150);
  tea.barcode = QStringLiteral("TEA-BOX-01");
  PosProduct upper = postest::product("upper", "Coffee Tin", 150);
  upper.barcode = QStringLiteral("CoF-77-X");
  extraProducts = {tea, upper};
  startFocused();
  // A quantity may stand before the code or after it, with or without spaces around the "*". Both
  // forms add 3, so the quantity goes from 0 to 3 and then to 6.
  enter("3*TEA-BOX-01");
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("tea") == 3; }));
  QTest::qWait(300);  // past the repeated-scan guard
  enter("TEA-BOX-01 * 3");
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("tea") == 6; }));
  EXPECT_EQ(entry()->text(), "") << "a scan empties the line";
  // Both sides numbers: the left one is the quantity ("2*5" is 2 of code 5).
  EXPECT_EQ(FocusedCartPanel::parseBarcodeAndQty("2*5").quantity, 2);
  EXPECT_EQ(FocusedCartPanel::parseBarcodeAndQty("2*5").code, "5");
  // With nothing to the left of the "*" there is no quantity to read, so the whole text stays the
  // code.
  EXPECT_EQ(FocusedCartPanel::parseBarcodeAndQty("*123").code, "*123");

  // Two "*": one of the whole text, which matches nothing.
  enter("2*3*4");
  // The message quotes the whole text, which shows that no part of it was split off as a quantity.
  ASSERT_TRUE(testui::waitUntil([&] { return lastSnack() == "Barcode / Product not found: 2*3*4"; }));
  enter("#abc");
  ASSERT_TRUE(testui::waitUntil([&] { return lastSnack() == "Barcode / Product not found: #abc"; }));
  EXPECT_TRUE(entry()->hasFocus());

  // A cached barcode in another letter case is added 150 ms after the last key.
  entry()->setFocus();
  QTest::keyClicks(entry(), "cof-77-x");
  // Read straight after the last key, before the pause has run out, so nothing may have been added
  // yet.
  EXPECT_EQ(quantityOf("upper"), 0);
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("upper") == 1; }, 2000));

  // Quick tender: below the total only records it; at or above it checks out.
  cart().cancelEditing();
  // The custom price fixes the total at 450, so the tenders of 300 and 500 used below fall on
  // either side of it.
  cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("charger")->toObject()), {.customPrice = 450});
  // Card is set first so that the change to cash can only come from the quick tender.
  cart().setPaymentMethod(QStringLiteral("card"));
  enter("/300");
  EXPECT_EQ(cart().state().paymentMethod, "cash");
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 300);
  EXPECT_EQ(checkouts, 0);
  enter("/500");
  // 500 covers the 450 due. The amount is recorded as typed, not cut down to the total, and the
  // checkout count goes from 0 to 1.
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 500);
  EXPECT_EQ(checkouts, 1);
  // Enter on an empty line with cash and nothing tendered: the exact amount.
  cart().setAmountTendered(0);
  enter("");
  // The method is still cash from the quick tender, so Enter fills in the total of 450 and checks
  // out a second time.
  EXPECT_DOUBLE_EQ(cart().state().amountTendered, 450);
  EXPECT_EQ(checkouts, 2);
  // Empties the cart, so the next Enter has nothing to pay for and the count must stay at 2.
  cart().cancelEditing();
  enter("");
  EXPECT_EQ(checkouts, 2) << "an empty cart does not pay";
}

// "12" is also the start of the cached PLU "123": the pause does not add the
// PLU-12 product; Enter does.
TEST_F(PosFocusedTest, AShortPluThatBeginsALongerOneWaitsForEnter) {
  // Three weighed products: code "12" begins "123", while "45" begins no other code. Only the
  // first must wait for Enter.
  PosProduct twelve = postest::product("plu12", "Carrots", 300);
  twelve.isWeighted = true;
  twelve.pluCode = QStringLiteral("12");
  PosProduct longer = postest::product("plu123", "Beans", 320);
  longer.isWeighted = true;
  longer.pluCode = QStringLiteral("123");
  PosProduct only = postest::product("plu45", "Leeks", 280);
  only.isWeighted = true;
  only.pluCode = QStringLiteral("45");
  extraProducts = {twelve, longer, only};
  startFocused();
  QTest::keyClicks(entry(), "12");
  // Well over the 150 ms pause, so an automatic add would have shown by now.
  QTest::qWait(400);
  EXPECT_TRUE(cart().state().items.isEmpty());
  EXPECT_EQ(entry()->text(), "12");
  QTest::keyClick(entry(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("plu12") == 1; }));
  // A PLU that begins no other is added on the pause.
  QTest::keyClicks(entry(), "45");
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("plu45") == 1; }, 2000));
}

// The search word is "cola". Each product differs in one respect, so the resulting list shows
// which rule kept, dropped or placed it.
TEST_F(PosFocusedTest, SuggestionsListLocalMatchesNewestFirstInTheCategory) {
  PosProduct old = made("c-old", "Cola Classic", 200, "2025-01-01T00:00:00Z");
  PosProduct fresh = made("c-new", "Cherry Cola", 220, "2026-05-01T00:00:00Z");
  PosProduct bySku = made("c-sku", "Soda Water", 150, "2026-02-01T00:00:00Z");
  // The name has no "cola" in it, so this one can only be found by its SKU, and in the other
  // letter case.
  bySku.sku = QStringLiteral("COLA-77");
  PosProduct other = made("c-cat", "Cola Candy", 50, "2026-06-01T00:00:00Z");
  other.categoryId = QStringLiteral("c2");
  // The newest match of all. It would head the list if ingredients were offered, so its absence
  // shows that they are left out.
  PosProduct ingredient = made("c-ing", "Cola Syrup", 10, "2026-07-01T00:00:00Z");
  ingredient.productType = QStringLiteral("ingredient");
  extraProducts = {old, fresh, bySku, other, ingredient};
  startFocused();
  QTest::keyClicks(entry(), "cola");
  // suggestionBox() can be null while no box is up, so it is tested before isVisible() is asked.
  ASSERT_TRUE(testui::waitUntil([&] { return panel()->suggestionBox() && panel()->suggestionBox()->isVisible(); }));
  PosProductListView* list = panel()->suggestionList();
  // Newest first: the fixture's drink has no creation time and sorts by its update time.
  EXPECT_EQ(list->model()->keys(), (QStringList{"c-cat", "c-new", "c-sku", "cola", "c-old"}));
  EXPECT_EQ(list->headerText(), "Search Results (5 products)");
  EXPECT_TRUE(list->showsScrollHint());
  EXPECT_TRUE(entry()->hasFocus()) << "the box never takes the focus";
  testui::saveRestingScreenshot(fx->root.get(), "pos_focused_suggestions_light_1366x768");
  // The chosen category narrows it.
  fx->container->read(selectedCategoryProvider).set(QStringLiteral("c2"));
  // The category was changed without typing, so the overlay is refreshed by hand before the list
  // is read.
  panel()->updateOverlay();
  EXPECT_EQ(list->model()->keys(), QStringList{"c-cat"});
  EXPECT_EQ(list->headerText(), "Search Results (1 product)");
  // A click on a row adds it and empties the line.
  fx->container->read(selectedCategoryProvider).set(QStringLiteral("ALL"));
  panel()->updateOverlay();
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list. Row 0 is "c-cat" again because all categories are back.
  const QRect first = list->list()->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, first.center());
  ASSERT_TRUE(testui::waitUntil([&] { return quantityOf("c-cat") == 1; }));
  EXPECT_EQ(entry()->text(), "");
  EXPECT_EQ(panel()->suggestionBox(), nullptr);
  // Seven digits from 2: a code being typed, no box.
  entry()->setFocus();
  QTest::keyClicks(entry(), "2012345");
  QTest::qWait(300);
  // Passes both when there is no box and when one exists but is hidden.
  EXPECT_EQ(panel()->suggestionBox() && panel()->suggestionBox()->isVisible(), false);
}

TEST_F(PosFocusedTest, ALocalMissAsksTheServerOncePerQuery) {
  start(QSize(1366, 768));
  // The server's answer to the first search waits while the panel says it asks.
  const std::shared_ptr<ReplyGate> asking = ReplyGate::make();
  // Searches not named here get an empty list. The gate is captured as a shared pointer, so it
  // lives as long as the handler that may still hold a reply on it.
  fx->backend.on("GET", "/api/v1/products", [asking](const RecordedRequest& r) {
    ScriptedResponse reply = ScriptedResponse::data(QJsonArray{});
    if (r.param("search") == "fanta") {
      reply = ScriptedResponse::data(QJsonArray{QJsonObject{
          {"_id", "srv-fanta"}, {"name", "Fanta Orange 1L"}, {"sellingPrice", 330}, {"productType", "product"}}});
      // The reply stays back until asking->open(), so the "Searching server" message can be
      // observed without racing the answer.
      reply.gate = asking;
    }
    if (r.param("search") == "broken") reply = ScriptedResponse::message(500, "Search is down");
    return reply;
  });
  fx->container->read(posLayoutProvider).toggleLayoutMode();
  ASSERT_TRUE(testui::waitUntil([&] { return panel() != nullptr && entry()->hasFocus(); }));
  QTest::keyClicks(entry(), "Fanta");
  ASSERT_TRUE(testui::waitUntil([&] { return panel()->suggestionMessage() == "Searching server for \"fanta\"..."; }));
  asking->open();
  ASSERT_TRUE(
      testui::waitUntil([&] { return panel()->suggestionList()->model()->keys() == QStringList{"srv-fanta"}; }, 4000));
  // Five letters were typed but only one request went out, so the panel waits for typing to settle
  // before it asks.
  EXPECT_EQ(fx->backend.requestsTo("GET", "/api/v1/products").size(), 1u);
  // The search text is sent in lower case, although "Fanta" was typed.
  EXPECT_EQ(fx->backend.requestsTo("GET", "/api/v1/products")[0].query, "page=1&limit=50&search=fanta");
  EXPECT_TRUE(fx->hive->productsBox().get("srv-fanta").has_value()) << "kept in the cache";
  // The same text again asks nothing (it is found locally now anyway).
  entry()->clear();
  QTest::keyClicks(entry(), "zzq");
  ASSERT_TRUE(
      testui::waitUntil([&] { return panel()->suggestionMessage().startsWith("No products found matching"); }, 4000));
  entry()->clear();
  QTest::keyClicks(entry(), "zzq");
  // Leaves time for a repeated request to arrive. The total must stay at 2: one for "fanta" and
  // one for "zzq".
  QTest::qWait(500);
  EXPECT_EQ(fx->backend.requestsTo("GET", "/api/v1/products").size(), 2u);
  // A failure shows its message; a later search without results shows none.
  entry()->clear();
  QTest::keyClicks(entry(), "broken");
  ASSERT_TRUE(testui::waitUntil([&] { return panel()->suggestionMessage().contains("Server message: "); }, 4000));
  EXPECT_TRUE(panel()->suggestionMessage().contains("Search is down"));
  testui::saveScreenshot(fx->root.get(), "pos_focused_no_results_light_1366x768");
  entry()->clear();
  QTest::keyClicks(entry(), "nothing");
  ASSERT_TRUE(testui::waitUntil(
      [&] { return panel()->suggestionMessage().startsWith("No products found matching \"nothing\""); }, 4000));
  // The error of the earlier search must not linger beside the result of a search that succeeded.
  EXPECT_FALSE(panel()->suggestionMessage().contains("Server message: "));
}

TEST_F(PosFocusedTest, TheWeightDialogWritesTheBusinessCurrency) {
  PosProduct loose = postest::product("rice", "Loose Rice", 250);
  loose.isWeighted = true;
  // The code is text, so its leading zero has to survive into the dialog's label.
  loose.pluCode = QStringLiteral("0101");
  loose.measurementUnit = QStringLiteral("kg");
  extraProducts = {loose};
  startFocused();
  panel()->handleProductSelected(loose);
  QWidget* dialog = nullptr;
  // The assignment inside the condition is intended: it polls for the dialog and keeps the pointer
  // once there is one.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = fx->overlays->topContent()) != nullptr; }));
  QStringList texts;
  for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("PLU: 0101 • Rate: Rs. 250.00 / kg")) << texts.join(" | ").toStdString();
  auto* field = dialog->findChild<QLineEdit*>("weightField");
  // Selects what the field already holds so that the typed weight replaces it. Half a kilogram at
  // 250.00 gives the 125.00 checked next.
  field->selectAll();
  QTest::keyClicks(field, "0.5");
  EXPECT_EQ(dialog->findChild<QLabel*>("lineSubtotal")->text(), "Line Subtotal: Rs. 125.00");
  OverlayHost::dismiss(dialog);
  // The first dialog must be gone before the second is opened, or the next wait would find the old
  // one on top.
  ASSERT_TRUE(testui::waitUntil([&] { return fx->overlays->count() == 0; }));
  // Another currency: its symbol, never a fixed "Rs.".
  BusinessModel dollars = business();
  dollars.currency = QStringLiteral("USD");
  fx->container->read(businessProvider).updateBusinessState(dollars);
  panel()->handleProductSelected(loose);
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = fx->overlays->topContent()) != nullptr; }));
  texts.clear();
  for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("PLU: 0101 • Rate: $ 250.00 / kg")) << texts.join(" | ").toStdString();
}

TEST_F(PosFocusedTest, ScreenshotsOfTheFocusedLayout) {
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1366, 768), QSize(500, 800)}) {
      // At 500 wide startFocused() returns early, so those pictures show the phone layout.
      startFocused(size, dark);
      cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("cola")->toObject()), {.qty = 2});
      cart().addProduct(PosProduct::fromJson(fx->hive->productsBox().get("dhal")->toObject()), {.qty = 0.5});
      testui::saveRestingScreenshot(
          fx->root.get(),
          QStringLiteral("pos_focused_%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()));
      // Takes the screen down so that the next round can start again in another size and theme.
      // GoogleTest calls TearDown() once more after the body, so it has to bear running twice in a
      // row.
      TearDown();
    }
  }
}

TEST_F(PosFocusedTest, TheStockLabelShowsTheOtherBranches) {
  start(QSize(1366, 768));
  int answer = 0;
  std::mutex m;
  // The handler holds the counter and the mutex by reference, so both must live for as long as
  // requests can come in. The lock allows calls from a thread other than the test's.
  fx->backend.on("GET", "/api/v1/products/cola/stock-across-branches", [&](const RecordedRequest&) {
    std::lock_guard lock(m);
    // Only the first request fails. The retry below gets the branch list.
    if (answer++ == 0) return ScriptedResponse::message(503, "Branch stock is unavailable");
    // One branch names its id "locationId" and the other "_id"; both must become cards. "canSell"
    // decides between RETAIL and WAREHOUSE in the card's text.
    return ScriptedResponse::data(QJsonObject{
        {"inTransitCount", 3},
        {"locations",
         QJsonArray{QJsonObject{{"locationId", "loc-2"}, {"name", "Kandy"}, {"stockLevel", 4}, {"canSell", true}},
                    QJsonObject{{"_id", "loc-w"}, {"name", "Store Room"}, {"stockLevel", 0}, {"canSell", false}}}}});
  });
  QListView* view = screen()->grid()->view();
  const int row = static_cast<int>(screen()->grid()->model()->keys().indexOf("cola"));
  // indexOf() gives -1 for a product that is not listed, which must not be used as a row.
  ASSERT_GE(row, 0);
  const QModelIndex index = screen()->grid()->model()->index(row, 0);
  const auto data = index.data(ProductTile::kTileRole).value<ProductTileData>();
  // The label is painted as part of the tile and is no widget of its own, so its place is worked
  // out from the tile's rectangle. There is no value when the tile shows no label.
  const std::optional<QRect> chip = ProductTile::stockChipRect(view->visualRect(index), data);
  ASSERT_TRUE(chip.has_value());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, chip->center());
  CrossBranchStockPanel* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (sheet = dynamic_cast<CrossBranchStockPanel*>(fx->overlays->topContent())) != nullptr; }));
  EXPECT_TRUE(cart().state().items.isEmpty()) << "the label does not add the product";
  ASSERT_TRUE(testui::waitUntil([&] { return !sheet->errorText().isEmpty(); }, 4000));
  EXPECT_EQ(sheet->errorText(), "Branch stock is unavailable");
  testui::saveRestingScreenshot(fx->root.get(), "pos_branch_stock_error_light_1366x768");
  QTest::mouseClick(sheet->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->cardTexts().size() == 2; }, 4000));
  EXPECT_EQ(sheet->cardTexts(),
            (QStringList{"Kandy | RETAIL | Available: 4 units", "Store Room | WAREHOUSE | Available: 0 units"}));
  // Two branches but one button. The location opened below shows that it belongs to Kandy, the
  // branch with 4 units.
  EXPECT_EQ(sheet->requestButtons().size(), 1);
  EXPECT_EQ(sheet->transitText(), "3 units currently in transit across branches");
  testui::saveRestingScreenshot(fx->root.get(), "pos_branch_stock_light_1366x768");
  QTest::mouseClick(sheet->requestButtons().at(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location().startsWith("/stock-transfers/create"); }, 4000))
      << router->location().toStdString();
  EXPECT_EQ(router->location(), "/stock-transfers/create?productId=cola&fromLocationId=loc-2");
  // Ids are percent-encoded. A bare "&" in a product id would otherwise start another query
  // parameter and cut the id short.
  EXPECT_EQ(CrossBranchStockPanel::transferLocation("a b&c", "x/y"),
            "/stock-transfers/create?productId=a%20b%26c&fromLocationId=x%2Fy");
}

TEST_F(PosFocusedTest, TheSerialBadgeOpensTheScanningPicker) {
  PosProduct phone = postest::product("imei", "Phone Z", 50000, 3);
  phone.trackingMethod = QStringLiteral("SERIALIZED");
  extraProducts = {phone};
  start(QSize(1366, 768));
  // The reply mixes an object holding a list, a blank entry and a bare string with spaces around
  // it, so the picker opens on uneven data.
  fx->backend.on("GET", "/api/v1/products/imei/serials", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"serialNumbers", QJsonArray{"S1", " "}}}, " S2 "});
  });
  cart().addProduct(phone, {.qty = 3});
  const QString id = cart().state().items.at(0).id;
  // Four serials for a quantity of 3: one too many, so the picker opens at "4 / 3".
  cart().updateItemSerials(id, {"A", "B", "C", "D"});
  QLabel* badge = nullptr;
  // The search can also return hidden badges, so only a visible one is taken for the click.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (auto* l : screen()->cartPanel()->findChildren<QLabel*>("serialBadge")) {
      if (l->isVisible()) badge = l;
    }
    return badge != nullptr;
  }));
  QTest::mouseClick(badge, Qt::LeftButton);
  QWidget* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = fx->overlays->topContent()) != nullptr; }));
  QLabel* count = sheet->findChild<QLabel*>("serialCount");
  ASSERT_NE(count, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return count->text() == "4 / 3"; }));
  // The sheet takes 82 percent of the overlay's height; the 2 pixels allow for rounding.
  EXPECT_NEAR(fx->overlays->topPanel()->height(), fx->overlays->height() * 0.82, 2);
  // A wedge scan into the search: its Enter toggles the code, which is refused
  // while the count is full.
  auto* search = sheet->findChild<AppSearchBar*>();
  ASSERT_NE(search, nullptr);
  search->lineEdit()->setFocus();
  QTest::keyClicks(search->lineEdit(), "S2");
  QTest::keyClick(search->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return lastSnack() == "Already selected 3 required serials."; }));
  EXPECT_EQ(count->text(), "4 / 3");
  testui::saveRestingScreenshot(fx->root.get(), "pos_serial_picker_light_1366x768");
  // One removed (scanning a chosen code again): 3 / 3, then Confirm.
  search->lineEdit()->clear();
  // "D" is already chosen, so scanning it takes it out again even though the count is over the
  // limit: 4 becomes 3.
  QTest::keyClicks(search->lineEdit(), "D");
  QTest::keyClick(search->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return count->text() == "3 / 3"; }));
  QPushButton* confirm = nullptr;
  for (auto* b : sheet->findChildren<QPushButton*>()) {
    // Matched by the start of its text, because the rest of the label carries the changing count.
    if (b->text().startsWith("Confirm (")) confirm = b;
  }
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->text(), "Confirm (3/3 Serials)");
  QTest::mouseClick(confirm, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return cart().state().items.at(0).serialNumbers.size() == 3; }));
  // The removed "D" is gone and the others keep their order.
  EXPECT_EQ(cart().state().items.at(0).serialNumbers, (QStringList{"A", "B", "C"}));
}

}  // namespace
