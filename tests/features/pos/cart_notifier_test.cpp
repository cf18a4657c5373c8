/*
 * Drives CartNotifier through its calls and reads the resulting state: how lines are added and
 * merged, which discount a line gets, how edits, splits and scans behave, and what signing out
 * clears. The adding, discount and edit tests need just a bare ProviderContainer, while the
 * scanning tests use ScanEnv, which pairs a cached catalogue with a clock moved by hand. A scan
 * looks up the code, may fetch fresh batches, and then adds a line or opens the picker. New lines
 * go to position 0, which the checks on items[0] rely on.
 */
#include "features/pos/presentation/providers/cart_notifier.h"

#include "features/pos/cart_test_support.h"
#include "features/products/products_test_support.h"

#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/task_result.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

using cart_test::batch;
using cart_test::batchesJson;
using cart_test::item;
using products_test::CatalogueEnv;
using tasktest::awaitTask;

TEST(CartAdding, MergesEqualLinesAndTakesTheOnlyBatchInStock) {
  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  const PosProduct tea = item("tea", 100);
  cart.addProduct(tea);
  cart.addProduct(tea);
  ASSERT_EQ(cart.state().items.size(), 1);
  EXPECT_EQ(cart.state().items[0].quantity, 2);
  // A price 0.0005 away from the line's still counts as equal, while 100.002, off by 0.002, opens
  // a new line. An exact comparison of doubles would split lines over rounding noise.
  cart.addProduct(tea, {.customPrice = 100.0005});
  EXPECT_EQ(cart.state().items.size(), 1);
  cart.addProduct(tea, {.customPrice = 100.002});
  ASSERT_EQ(cart.state().items.size(), 2);
  EXPECT_EQ(cart.state().items[0].unitPrice, 100.002);  // the new line on top

  const auto& notice = container.read(cartNotificationProvider).state();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->productName, "Item tea");
  EXPECT_EQ(notice->quantity, 1);  // what was just added

  PosProduct rice = item("rice", 50);
  rice.batches = {batch("b0", 50, 0), batch("b1", 50, 4)};
  rice.warrantyDuration = QStringLiteral("1 year");
  cart.addProduct(rice);
  const CartItem& line = cart.state().items[0];
  // b0 is empty, which leaves b1 as the sole candidate, so the line takes it without the caller
  // naming a batch.
  EXPECT_EQ(line.batchId, "b1");
  EXPECT_EQ(line.batchNumber, "B-b1");
  // The batch has no selling options: the product's own warranty wording.
  EXPECT_EQ(line.saleOptionLabel, "1 year");
  EXPECT_EQ(line.warrantyDurationDays, 365);
  EXPECT_TRUE(line.isWarrantyIncluded);
}

TEST(CartAdding, ALineWithoutBatchMergesIntoTheNewestOfTwoBatchedLines) {
  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  PosProduct p = item("p", 80);
  p.batches = {batch("b1", 80, 2), batch("b2", 80, 2)};
  cart.addProduct(p, {.batchId = QStringLiteral("b1")});
  cart.addProduct(p, {.batchId = QStringLiteral("b2")});
  // Both batches have stock, so neither is chosen automatically. The add then joins the line on
  // top, b2, instead of opening a third one.
  cart.addProduct(p);
  ASSERT_EQ(cart.state().items.size(), 2);
  EXPECT_EQ(cart.state().items[0].batchId, "b2");
  EXPECT_EQ(cart.state().items[0].quantity, 2);
}

TEST(CartDiscounts, OptionOverBatchOverProductKeyByKey) {
  PosProduct p = item("p", 200);
  p.cardDiscount = 5;
  p.cardDiscountType = QStringLiteral("fixed");
  ProductBatchModel b = batch("b1", 200, 3);
  b.cardDiscountType = "percentage";
  b.sellingOptions = {QJsonObject{{"code", "STD"}, {"price", 200}, {"cardDiscount", 15}}};
  p.batches = {b};
  // Amount and type are looked up separately: 15 comes from the option, which has no type, and
  // "percentage" from the batch. 15 % of 200 is 30.
  EXPECT_DOUBLE_EQ(CartNotifier::computeLineDiscount(p, "card", QStringLiteral("b1"), std::nullopt, 200), 30);
  // Without a batch id neither the batch nor its option is consulted, so the product's fixed 5
  // applies.
  EXPECT_DOUBLE_EQ(CartNotifier::computeLineDiscount(p, "card", std::nullopt, std::nullopt, 200), 5);

  PosProduct legacy = item("l", 100);
  legacy.cashDiscount = 0;
  legacy.discount = 8;
  legacy.discountType = QStringLiteral("fixed");
  // A cashDiscount of 0 counts as not set and lets the general discount of 8 through. Credit has
  // no such fallback and gets 0.
  EXPECT_DOUBLE_EQ(CartNotifier::computeLineDiscount(legacy, "cash", std::nullopt, std::nullopt, 100), 8);
  EXPECT_DOUBLE_EQ(CartNotifier::computeLineDiscount(legacy, "credit", std::nullopt, std::nullopt, 100), 0);

  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  cart.addProduct(legacy);
  const QString id = cart.state().items[0].id;
  EXPECT_EQ(cart.state().items[0].lineDiscount, 8);
  cart.updateLineDiscount(id, 500);
  // A line discount is capped at the unit price, so 500 becomes 100.
  EXPECT_EQ(cart.state().items[0].lineDiscount, 100);
  cart.setPaymentMethod("cash");  // the same method keeps a hand-set discount
  EXPECT_EQ(cart.state().items[0].lineDiscount, 100);
  // A real change of method recalculates the discount from the product, so the hand-set 100 is
  // lost and does not return with cash.
  cart.setPaymentMethod("credit");
  EXPECT_EQ(cart.state().items[0].lineDiscount, 0);
  cart.setPaymentMethod("cash");
  EXPECT_EQ(cart.state().items[0].lineDiscount, 8);
}

TEST(CartEdits, QuantitiesSplitsAndOrderDiscounts) {
  ProviderContainer container;
  CartNotifier& cart = container.read(cartNotifierProvider);
  PosProduct rice = item("rice", 100);
  rice.isWeighted = true;
  cart.addProduct(rice, {.qty = 0.102});
  cart.addProduct(item("tea", 100), {.qty = 3});
  const QString tea = cart.state().items[0].id;
  const QString riceId = cart.state().items[1].id;

  cart.updateQuantity(tea, 2.34567);
  // Quantities are kept to three decimals.
  EXPECT_EQ(cart.state().items[0].quantity, 2.346);
  cart.updateQuantity(tea, 3);
  EXPECT_TRUE(cart.incrementLastItemQty());  // the newest line, at position 0
  EXPECT_EQ(cart.state().items[0].quantity, 4);
  cart.decrementQty(riceId);
  // A weighted line goes down by 0.1, not by 1. The next step would pass below zero and removes
  // the line.
  EXPECT_EQ(cart.state().items[1].quantity, 0.002);
  cart.decrementQty(riceId);
  EXPECT_EQ(cart.state().items.size(), 1);

  cart.updateLineDiscount(tea, 30);
  cart.updateUnitPrice(tea, 20);
  // The discount of 30 is cut to the new price, so the line total cannot turn negative.
  EXPECT_EQ(cart.state().items[0].lineDiscount, 20);
  cart.updateUnitPrice(tea, 100, {.batchId = QStringLiteral("b9")});
  // One of the 4 units moves to a line of its own. The source line keeps its id, so later calls
  // still reach it through tea.
  cart.splitItemToNewPrice(tea, 90, 1, {.saleOptionCode = QStringLiteral("X")});
  ASSERT_EQ(cart.state().items.size(), 2);
  EXPECT_EQ(cart.state().items[0].quantity, 3);
  EXPECT_EQ(cart.state().items[1].quantity, 1);  // right after the source line
  EXPECT_EQ(cart.state().items[1].unitPrice, 90);
  // Price and option match the earlier split line, so the unit joins it, leaving 2 and 2.
  cart.splitItemToNewPrice(tea, 90, 1, {.saleOptionCode = QStringLiteral("X")});
  ASSERT_EQ(cart.state().items.size(), 2);
  EXPECT_EQ(cart.state().items[1].quantity, 2);
  // 0.0004 rounds to 0 at three decimals, so nothing is split off.
  cart.splitItemToNewPrice(tea, 90, 0.0004);
  EXPECT_EQ(cart.state().items[0].quantity, 2);
  // Asking for 5 when the line has 2 reprices the whole line in place, with no empty source line
  // left behind. Its batch stays because no other is given.
  cart.splitItemToNewPrice(tea, 70, 5);
  EXPECT_EQ(cart.state().items[0].unitPrice, 70);
  EXPECT_EQ(cart.state().items[0].batchId, "b9");
  // A negative quantity removes the line; what remains is the split line at 90.
  cart.updateQuantity(tea, -1);
  EXPECT_EQ(cart.state().items.size(), 1);

  cart.setDiscountPercent(150);
  EXPECT_EQ(cart.state().discountPercent, 100);
  // Percentage and amount exclude each other: setting the amount resets the percentage.
  cart.setDiscountAmount(20);
  EXPECT_EQ(cart.state().discountPercent, 0);
  EXPECT_EQ(cart.state().discountAmount, 20);
  PosCustomer buyer;
  buyer.serverId = QStringLiteral("c1");
  cart.setCustomer(buyer);
  cart.setBankAccountId(QStringLiteral("acc"));
  // For the bank account nullopt means "leave as it is", while for the customer below it means
  // "clear".
  cart.setBankAccountId(std::nullopt);
  EXPECT_EQ(cart.state().bankAccountId, "acc");
  cart.setCustomer(std::nullopt);
  EXPECT_FALSE(cart.state().customer);
}

// Plays the picker and just counts its calls. The counter is held by pointer, so it must outlive
// the task.
QCoro::Task<> countPick(int* calls) {
  ++*calls;
  co_return;
}

PosProduct weighedWithPlu(const char* id, const char* plu) {
  PosProduct p = item(QString::fromLatin1(id), 1234.5);
  p.isWeighted = true;
  p.pluCode = QString::fromLatin1(plu);
  return p;
}

// A catalogue cached in "pos_products" and a cart whose scan guard reads a
// clock of the test's own.
struct ScanEnv {
  // Declared before env because env's initialiser captures it, and members are initialised in that
  // order. Sharing it lets a test move the time that the cart's guard reads.
  std::shared_ptr<qint64> clockMs = std::make_shared<qint64>(1000000);
  CatalogueEnv env{{cartNotifierProvider.overrideWith(
      [clock = clockMs](Ref& ref) { return std::make_shared<CartNotifier>(ref, [clock] { return *clock; }); })}};
  int pickerCalls = 0;

  // The codes collide on purpose: "101" is both a barcode and a PLU, and "21010100000" is a
  // barcode shaped like a scale code. The SKU carries stray spaces and capitals.
  ScanEnv() {
    PosProduct coded = item("a-coded", 40);
    coded.barcode = QStringLiteral("101");
    coded.description = QStringLiteral("Loose leaf");
    PosProduct scanned = item("m-scanned", 60);
    scanned.barcode = QStringLiteral("21010100000");
    PosProduct sku = item("s-sku", 75);
    sku.sku = QStringLiteral(" TEA-1 ");
    env.cache({weighedWithPlu("k-weighed", "101"), coded, scanned, sku, weighedWithPlu("z-six", "123456")});
  }

  CartNotifier& cart() { return env.container->read(cartNotifierProvider); }
  // Hands back the running task, so a test can act while the scan is under way. The callback
  // captures this, so the ScanEnv must outlive the task.
  QCoro::Task<bool> start(const QString& code, double qty = 1) {
    return cart().addByBarcode(
        code, [this](const PosProduct&) { return countPick(&pickerCalls); }, qty);
  }
  bool scan(const QString& code, double qty = 1) { return awaitTask(start(code, qty)); }
  [[nodiscard]] QString top() const {
    const auto& items = env.container->read(cartNotifierProvider).state().items;
    return items.isEmpty() ? QString() : items[0].product.serverId;
  }
  // Needs a line in the cart: unlike top(), it does not check for an empty one.
  [[nodiscard]] double topQty() const { return env.container->read(cartNotifierProvider).state().items[0].quantity; }
};

// The clock stands still here, yet the scans get through: the guard holds back a repeat of the
// same code, not a different one.
TEST(CartScanning, ScaleCodesBarcodesPluAndSkuInThatOrder) {
  ScanEnv s;
  EXPECT_TRUE(s.scan(QStringLiteral("2101010125") + QStringLiteral("07"), 3));
  EXPECT_EQ(s.top(), "k-weighed");
  EXPECT_EQ(s.topQty(), 1.25);  // the weight, not the caller's quantity

  // A weight of 0 is not a scale code: looked up as a barcode.
  EXPECT_TRUE(s.scan(QStringLiteral("21010100000")));
  EXPECT_EQ(s.top(), "m-scanned");

  // "101" is a barcode and a PLU: the barcode wins.
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_EQ(s.top(), "a-coded");
  // A typed PLU gets the caller's quantity in kilograms; "0101" is PLU 101.
  EXPECT_TRUE(s.scan(QStringLiteral("0101"), 0.5));
  EXPECT_EQ(s.top(), "k-weighed");
  // The 0.5 joins the 1.25 from the scale code, and the merged line moves back above the two added
  // since.
  EXPECT_EQ(s.topQty(), 1.75);
  // Spaces and case are ignored on both sides, as the stored SKU is " TEA-1 ".
  EXPECT_TRUE(s.scan(QStringLiteral(" tea-1 ")));
  EXPECT_EQ(s.top(), "s-sku");
  // Six digits are never a PLU.
  EXPECT_FALSE(s.scan(QStringLiteral("123456")));
  EXPECT_FALSE(s.scan(QStringLiteral("   ")));
}

TEST(CartScanning, RepeatedScansWithin250MsAddOnceAndAMissCanBeRetriedAtOnce) {
  ScanEnv s;
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  *s.clockMs += 249;
  // A dropped repeat still returns true, so true does not mean that something was added.
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_EQ(s.topQty(), 1);
  *s.clockMs += 250;
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_EQ(s.topQty(), 2);
  *s.clockMs += 250;
  // Exactly 250 ms after the previous add is already outside the window.
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_EQ(s.topQty(), 3);

  EXPECT_FALSE(s.scan(QStringLiteral("NEW-1")));
  PosProduct fresh = item("n-new", 10);
  fresh.barcode = QStringLiteral("new-1");
  s.env.cache({fresh});
  EXPECT_TRUE(s.scan(QStringLiteral("NEW-1")));  // same clock: the miss left no guard
  EXPECT_EQ(s.top(), "n-new");
}

TEST(CartScanning, FreshBatchesWithSeveralPricesOpenThePicker) {
  ScanEnv s;
  s.env.backend.on("GET", "/api/v1/products/:id/batches", [](const RecordedRequest&) {
    return ScriptedResponse::data(batchesJson({batch("b1", 40, 3), batch("b2", 45, 2), batch("b3", 50, 0)}));
  });
  // Two batches in stock at 40 and 45 leave the price open, so the picker is called and the scan
  // itself adds nothing. The empty b3 has no say in this.
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_EQ(s.pickerCalls, 1);
  EXPECT_TRUE(s.cart().state().items.isEmpty());
  const PosProduct stored = PosProduct::fromJson(s.env.products().get("a-coded")->toObject());
  ASSERT_EQ(stored.batches.size(), 2);  // the batches in stock
  EXPECT_EQ(stored.batches[1].id, "b2");
  // Only the batches changed: the rest of the record is as it was stored.
  EXPECT_EQ(stored.description, "Loose leaf");
}

TEST(CartScanning, ASlowBatchFetchAddsAtTheCachedPriceAndDropsTheRepeatedScan) {
  ScanEnv s;
  // The batches never come in time: held until the back end stops.
  const std::shared_ptr<ReplyGate> slowBatches = ReplyGate::make();
  s.env.backend.on("GET", "/api/v1/products/:id/batches", [slowBatches](const RecordedRequest&) {
    // Prices unlike the cached 40, so any use of this reply would show in the unit price or in the
    // picker count.
    ScriptedResponse r = ScriptedResponse::data(batchesJson({batch("b1", 99, 3), batch("b2", 98, 2)}));
    r.gate = slowBatches;
    return r;
  });
  // Real time, because the cart's own clock stands still in this test. It bounds how long a scan
  // may wait for the batches before it falls back to the cached product.
  QElapsedTimer clock;
  clock.start();
  // Started without waiting, so that the second scan arrives while the first is still held up by
  // the fetch.
  QCoro::Task<bool> first = s.start(QStringLiteral("101"));
  // The guard was set before the fetch: the same code now is dropped.
  EXPECT_TRUE(s.scan(QStringLiteral("101")));
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_LT(clock.elapsed(), 1400);
  ASSERT_EQ(s.cart().state().items.size(), 1);
  EXPECT_EQ(s.cart().state().items[0].unitPrice, 40);
  EXPECT_EQ(s.topQty(), 1);
  EXPECT_EQ(s.pickerCalls, 0);
}

TEST(CartSignOut, EmptiesTheCartAndForgetsTheLastScan) {
  CatalogueEnv env;
  PosProduct coded = item("a-coded", 40);
  coded.barcode = QStringLiteral("101");
  env.cache({coded});
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  int picks = 0;
  const auto pick = [&picks](const PosProduct&) { return countPick(&picks); };
  EXPECT_TRUE(awaitTask(cart.addByBarcode(QStringLiteral("101"), pick)));
  cart.setDiscountPercent(5);
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(cart.state().items.isEmpty());
  EXPECT_EQ(cart.state().discountPercent, 0);
  // The notice names a product of the ended session, so it has to go along with the lines.
  EXPECT_FALSE(env.container->read(cartNotificationProvider).state());
  // Within 250 ms of the first scan, yet added: the guard went with the session.
  EXPECT_TRUE(awaitTask(cart.addByBarcode(QStringLiteral("101"), pick)));
  EXPECT_EQ(cart.state().items.size(), 1);
}

}  // namespace
