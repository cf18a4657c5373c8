/*
 * Checks what a sale takes from stock and how a cart is put on hold and brought back. The stock
 * tests call CartStockUpdate::changes, which returns pairs of product id and updated record, and
 * read the new levels from that JSON. The hold tests run a CartNotifier on a CatalogueEnv: holding
 * moves the cart into a stored record, and resuming fills the cart from it, using the catalogue as
 * it is at that moment. Dropping the held carts table makes storage fail, to show that the cart
 * survives.
 */
#include "features/pos/cart_test_support.h"
#include "features/pos/domain/services/cart_stock_update.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/held_carts_provider.h"
#include "features/products/products_test_support.h"

#include "support/task_result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using cart_test::batch;
using cart_test::dropTable;
using cart_test::item;
using products_test::CatalogueEnv;
using tasktest::awaitTask;

// The whole product goes into the line because its snapshot stands in when the catalogue no longer
// has that product. Without a batchId, the stock update itself chooses the batches to draw from.
CartItem sold(const PosProduct& p, double quantity, double price, std::optional<QString> batchId = std::nullopt) {
  CartItem l;
  l.product = p;
  l.quantity = quantity;
  l.unitPrice = price;
  l.batchId = std::move(batchId);
  return l;
}

// Here batch is a position in the record's array, not a batch id, and it must exist. A missing
// stockLevel would read as 0 too.
double levelOf(const QJsonObject& record, int batch) {
  return record.value("batches").toArray()[batch].toObject().value("stockLevel").toDouble();
}

TEST(CartStockUpdateTest, TakesFromTheBatchesAtThePriceThenFromAnyWithStock) {
  CatalogueEnv env;
  PosProduct tea = item("tea", 100);
  tea.batches = {batch("A", 100, 3), batch("B", 120, 10)};
  PosProduct plain = item("plain", 10);
  env.cache({tea, plain});

  // After the catalogue come the lines as saved before, the lines as they are now, and the ids of
  // made-up products.
  const auto changes = CartStockUpdate::changes(env.products(), {}, {sold(tea, 5, 100), sold(plain, 2, 10)}, {});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].first, "tea");
  // Of the 5 units sold at 100, batch A gives its 3; the other 2 come from B despite its price of
  // 120, leaving 10 - 2 = 8.
  EXPECT_EQ(levelOf(changes[0].second, 0), 0);
  EXPECT_EQ(levelOf(changes[0].second, 1), 8);
  EXPECT_EQ(changes[0].second.value("currentStock").toDouble(), 5);
  EXPECT_EQ(changes[1].second.value("currentStock").toDouble(), 8);  // no batches: the stock alone

  // An edit of 2 units of batch A saved with 3: one unit below the level before.
  const auto edit = CartStockUpdate::changes(env.products(), {{"tea", 2, 100, QStringLiteral("A")}},
                                             {sold(tea, 3, 100, QStringLiteral("A"))}, {});
  ASSERT_EQ(edit.size(), 1u);
  // Counted from A's 3 again, not from 0: changes computes records without writing them, so the
  // sale above left the catalogue as it was.
  EXPECT_EQ(levelOf(edit[0].second, 0), 2);
  EXPECT_EQ(edit[0].second.value("currentStock").toDouble(), 9);

  // A product the catalogue lost: its snapshot carries the change, unless it was
  // made up for a loaded sale; a saved line of a lost product is not put back.
  const PosProduct gone = item("gone", 5);
  const auto lost =
      CartStockUpdate::changes(env.products(), {{"ghost", 1, 5, std::nullopt}},
                               {sold(gone, 1, 5), sold(item("placeholder", 5), 1, 5)}, {QStringLiteral("placeholder")});
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].first, "gone");
  EXPECT_EQ(lost[0].second.value("currentStock").toDouble(), 9);
}

TEST(CartHolds, HoldAndResumeOnce) {
  CatalogueEnv env;
  PosProduct tea = item("tea", 200);
  tea.cashDiscount = 10;
  tea.cardDiscount = 20;
  PosProduct gone = item("gone", 50);
  env.cache({tea, gone});
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  HeldCartsNotifier& held = env.container->read(heldCartsProvider);
  // Holding an empty cart yields an empty id and stores no record.
  EXPECT_EQ(awaitTask(cart.holdCart()), "");
  EXPECT_TRUE(env.hive->heldCartsBox().isEmpty());

  cart.setPaymentMethod("card");
  cart.addProduct(gone);
  cart.addProduct(tea);
  // New lines go on top, so index 0 is tea, the line that survives the resume.
  cart.updateItemSerials(cart.state().items[0].id, {"S1"});
  cart.setDiscountPercent(10);
  const double subtotal = cart.state().subtotal();  // 180 (card price) + 50
  const QString holdId = awaitTask(cart.holdCart());
  EXPECT_TRUE(cart.state().items.isEmpty());
  ASSERT_EQ(held.state().size(), 1);
  const QJsonObject record = held.state()[0];
  EXPECT_EQ(record.value("label").toString(), QStringLiteral("Hold #") + holdId.left(5));
  EXPECT_EQ(record.value("label").toString().size(), 11);
  EXPECT_EQ(record.value("subtotal").toDouble(), subtotal);
  EXPECT_DOUBLE_EQ(record.value("discountAmount").toDouble(), 23);  // 10 % as an amount
  EXPECT_EQ(record.value("paymentMethod").toString(), "card");

  QCoro::waitFor(env.products().remove(QStringLiteral("gone")));
  awaitTask(cart.resumeCart(holdId));
  EXPECT_TRUE(held.state().isEmpty());
  const CartState& s = cart.state();
  ASSERT_EQ(s.items.size(), 1);  // the line whose product left the catalogue is dropped
  EXPECT_EQ(s.items[0].serialNumbers, QStringList{"S1"});
  EXPECT_EQ(s.items[0].lineDiscount, 10);  // priced for cash again, not the card's 20
  EXPECT_EQ(s.paymentMethod, "cash");
  // The sum fixed at hold time comes back as it was; 10 % of the 190 now in the cart would be 19.
  EXPECT_DOUBLE_EQ(s.discountAmount, 23);
  EXPECT_EQ(s.discountPercent, 0);

  cart.addProduct(tea);
  awaitTask(cart.resumeCart(holdId));  // gone: nothing changes
  EXPECT_EQ(cart.state().items[0].quantity, 2);
}

TEST(CartHolds, AFailedDeletionFailsTheResumeAndKeepsTheCart) {
  CatalogueEnv env;
  env.cache({item("tea", 100)});
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  cart.addProduct(item("tea", 100));
  const QString holdId = awaitTask(cart.holdCart());
  cart.addProduct(item("tea", 100), {.qty = 4});
  dropTable(*env.hive, "c_pos_held_carts");
  // The held record has to go before the cart is replaced; otherwise a failed deletion would leave
  // the same goods both in the cart and on hold. The 4 units differ from the held 1, so the kept
  // cart can be told from a restored one.
  const auto result = tasktest::run(cart.resumeCart(holdId));
  EXPECT_TRUE(result.error);
  ASSERT_EQ(cart.state().items.size(), 1);
  EXPECT_EQ(cart.state().items[0].quantity, 4);
}

TEST(CartHolds, AFailedWriteKeepsTheCart) {
  CatalogueEnv env;
  CartNotifier& cart = env.container->read(cartNotifierProvider);
  cart.addProduct(item("tea", 100));
  dropTable(*env.hive, "c_pos_held_carts");
  // The cart may be emptied only after the record is stored; the reverse order would lose the
  // lines when the write fails.
  EXPECT_TRUE(tasktest::run(cart.holdCart()).error);
  EXPECT_EQ(cart.state().items.size(), 1);
}

}  // namespace
