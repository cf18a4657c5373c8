/*
 * Runs the checkout of a cart and checks what it leaves behind: the request sent, the stock in the
 * local store, the queue of unsent sales and the cart itself. CheckoutEnv stores one product and
 * offers helpers to fill the cart, sign in and read the queue; a test arranges the back end's
 * answer before it awaits checkout(). An accepted sale empties the cart, a failure of the
 * connection or back end queues the sale and still takes its stock off, and a refusal leaves
 * everything as it was. Further tests cover edited sales, held carts and the lock during saving.
 */
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/cart_test_support.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/errors/api_exception.h"
#include "core/errors/error_text.h"
#include "core/utils/ordered_json.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <utility>

namespace {

using pos_test::bodyKeys;
using pos_test::PosEnv;
using tasktest::awaitTask;

// The product's stock of 10 is not the sum of its two batches of 4, so the two counts can be
// checked apart: 1.5 sold from bA leaves 8.5 for the product and 2.5 for the batch.
PosProduct rowThreeProduct() {
  PosProduct p;
  p.serverId = QStringLiteral("A");
  p.name = QStringLiteral("Rice");
  p.sellingPrice = 1000;
  p.cashDiscount = 5;
  p.cashDiscountType = QStringLiteral("percentage");
  p.hasServiceCharge = true;
  p.serviceChargePercentage = 10;
  p.currentStock = 10;
  // A chosen batch's own discount decides: these carry the product's.
  for (const auto& [id, price] : {std::pair{"bA", 1000.0}, std::pair{"bB", 900.0}}) {
    // Designated initialisers have to follow the order in which ProductBatchModel declares its
    // fields; reordering them there breaks the build here.
    p.batches.append(ProductBatchModel{.id = id,
                                       .sellingPrice = price,
                                       .cashDiscount = 5,
                                       .cashDiscountType = QStringLiteral("percentage"),
                                       .stockLevel = 4});
  }
  return p;
}

// A fresh environment with product A already in the local store, under the server id by which
// stored() reads it back.
struct CheckoutEnv {
  PosEnv env;
  CheckoutEnv() {
    const PosProduct p = rowThreeProduct();
    env.hive->productsBox().putNow(p.serverId, p.toJson().toQJson());
  }
  CartNotifier& cart() { return env.container->read(cartNotifierProvider); }
  // The owner's stored session, restored: the queue's upload sends only the
  // signed-in business's sales.
  void signIn() {
    // The session has to be in the store before authProvider is read, so that the restore finds
    // it. A failed ASSERT here ends only this helper; the calling test goes on.
    testscope::storeSession(*env.storage);
    AuthNotifier& auth = env.container->read(authProvider);
    ASSERT_TRUE(testui::waitUntil([&] { return auth.state().status == AuthStatus::authenticated; }));
  }
  // Reads the box on every call and so shows what a checkout wrote, not what the cart still holds.
  // The id must exist, because the result of get() is used unchecked.
  PosProduct stored(const QString& id = QStringLiteral("A")) {
    return PosProduct::fromJson(env.hive->productsBox().get(id)->toObject());
  }
  // The cart of row 3: 1000 x 1.5 with 5 % cash off, 10 % service, 100 off
  // the order, 15 % tax, 2000 tendered.
  void fillRowThree() {
    cart().addProduct(stored(), {.batchId = QStringLiteral("bA"), .qty = 1.5});
    cart().setDiscountAmount(100);
    cart().setTaxRate(15);
    cart().setAmountTendered(2000);
  }
  // The first queued sale, or an empty object when the queue is empty; polling code can then look
  // up a key without a check of its own.
  QJsonObject entry() {
    const QStringList keys = env.queue().keys();
    return keys.isEmpty() ? QJsonObject{} : env.queue().get(keys.first())->toObject();
  }
};

// A sale with two kinds of line: "A" is in the local store, while "ghost" has no product there.
// The editing tests depend on that difference.
PosSaleModel savedSale() {
  PosSaleModel sale;
  sale.id = QStringLiteral("S1");
  sale.saleNumber = QStringLiteral("POS-0007");
  sale.taxRate = 15;
  PosSaleItem line;
  line.productId = QStringLiteral("A");
  line.title = QStringLiteral("Rice");
  line.quantity = 1;
  line.unitPrice = 1000;
  line.batchId = QStringLiteral("bA");
  line.serviceChargePercent = 10;
  line.serialNumbers = {"SN-1"};
  PosSaleItem gone;
  gone.productId = QStringLiteral("ghost");
  gone.title = QStringLiteral("Old cable");
  gone.quantity = 2;
  gone.unitPrice = 150;
  sale.items = {line, gone};
  return sale;
}

TEST(CartCheckout, UploadsTheSaleAndTakesItsStockOff) {
  CheckoutEnv s;
  s.env.backend.onJson("POST", "/api/v1/pos-sales", 201,
                       QJsonObject{{"success", true}, {"data", QJsonObject{{"saleNumber", "POS-0042"}}}});
  s.fillRowThree();
  const std::optional<CheckoutResult> result = awaitTask(s.cart().checkout());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->saleNumber, "POS-0042");
  EXPECT_TRUE(result->synced);
  EXPECT_FALSE(result->edited);
  EXPECT_TRUE(s.cart().state().items.isEmpty());

  const auto posts = s.env.backend.requestsTo("POST", "/api/v1/pos-sales");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = posts[0].json().toObject();
  // The local id doubles as the idempotency key, so a repeated upload of this sale can be
  // recognised as the same one.
  EXPECT_EQ(posts[0].header("idempotency-key"), result->localId);
  EXPECT_EQ(body.value("localId").toString(), result->localId);
  // The keys are compared in the order they were sent. That cannot be read from body, because a
  // QJsonObject sorts its keys.
  EXPECT_EQ(bodyKeys(posts[0]),
            (QStringList{"localId", "customerId", "customerName", "items", "subtotal", "discountAmount", "taxRate",
                         "grandTotal", "serviceCharge", "amountTendered", "change", "paymentMethod", "cashSource",
                         "paymentStatus", "issueDate", "createdBy", "createdByName", "cashierName"}));
  EXPECT_EQ(body.value("customerName").toString(), "Walk-in Customer");
  // A missing key would read as undefined, for which isNull() is false: the id must be sent, and
  // sent as null.
  EXPECT_TRUE(body.value("customerId").isNull());
  EXPECT_DOUBLE_EQ(body.value("discountAmount").toDouble(), 100);
  // 1000 x 1.5 is 1500, and 5 % off leaves 1425 for the line. Service is 10 % of that, 142.5. Then
  // 1425 + 142.5 - 100 = 1467.5, and 15 % tax makes 1687.625. From the 2000 tendered, 312.375 is
  // given back.
  EXPECT_DOUBLE_EQ(body.value("serviceCharge").toDouble(), 142.5);
  EXPECT_DOUBLE_EQ(body.value("grandTotal").toDouble(), 1687.625);
  EXPECT_DOUBLE_EQ(body.value("change").toDouble(), 312.375);
  EXPECT_DOUBLE_EQ(body.value("items").toArray()[0].toObject().value("total").toDouble(), 1425);
  // On a direct upload the number comes from the reply; a queued sale carries a local one in its
  // payload, as the test with the back end down shows.
  EXPECT_FALSE(body.contains("saleNumber"));
  EXPECT_EQ(body.value("paymentStatus").toString(), "paid");

  EXPECT_DOUBLE_EQ(s.stored().currentStock, 8.5);
  EXPECT_DOUBLE_EQ(s.stored().batches[0].stockLevel, 2.5);
  EXPECT_TRUE(s.env.queue().isEmpty());
}

TEST(CartCheckout, OnlyACardOrBankPaymentCarriesItsBankAccount) {
  CheckoutEnv s;
  s.env.backend.onJson("POST", "/api/v1/pos-sales", 201, QJsonObject{{"data", QJsonObject{{"saleNumber", "POS-1"}}}});
  const struct {
    const char* method;
    bool carriesAccount;
  } cases[] = {{"cash", false}, {"credit", false}, {"card", true}, {"bank_transfer", true}};
  for (const auto& c : cases) {
    // Each checkout empties the cart, so every round adds its line again; four rounds of one unit
    // stay within the stock of 10.
    s.cart().addProduct(s.stored());
    // The account is chosen under card and only then is the method under test set. Cash and credit
    // thus start with an account that must not reach the request.
    s.cart().setPaymentMethod(QStringLiteral("card"));
    s.cart().setBankAccountId(QStringLiteral("bank-1"));
    s.cart().setPaymentMethod(QString::fromLatin1(c.method));
    s.cart().setAmountTendered(5000);
    (void)awaitTask(s.cart().checkout());
    // The requests of all rounds pile up in one back end, so the last one belongs to this case.
    const QJsonObject body = s.env.backend.requestsTo("POST", "/api/v1/pos-sales").back().json().toObject();
    EXPECT_EQ(body.contains("bankAccountId"), c.carriesAccount) << c.method;
    if (c.carriesAccount) {
      EXPECT_EQ(body.value("bankAccountId").toString(), "bank-1");
    }
  }
}

TEST(CartCheckout, BackEndDownQueuesTheSaleWithItsStockAndStartsADrain) {
  CheckoutEnv s;
  s.signIn();
  s.env.backend.stop();
  s.fillRowThree();
  // The capital and the trailing space are deliberate input: the payload below must hold "credit",
  // and its status must be unpaid in spite of the 2000 tendered.
  s.cart().setPaymentMethod(QStringLiteral("Credit "));
  const std::optional<CheckoutResult> result = awaitTask(s.cart().checkout());
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->synced);
  // With no reply to take a number from, the sale gets a local one, which the queue entry and its
  // payload must both repeat.
  EXPECT_EQ(result->saleNumber, "POS-1");

  const QJsonObject entry = s.entry();
  EXPECT_EQ(entry.value("localId").toString(), result->localId);
  EXPECT_EQ(entry.value("saleNumber").toString(), "POS-1");
  // The fallbacks -1 and true are the opposite of what is expected, so a missing key fails the
  // check instead of passing as 0 or false.
  EXPECT_EQ(entry.value("retryCount").toInt(-1), 0);
  EXPECT_FALSE(entry.value("isEdit").toBool(true));
  // The sale sits in the entry as a string of JSON, so it needs a second parse.
  const QJsonObject payload = QJsonDocument::fromJson(entry.value("invoiceJson").toString().toUtf8()).object();
  EXPECT_EQ(payload.value("saleNumber").toString(), "POS-1");
  EXPECT_EQ(payload.value("paymentMethod").toString(), "credit");
  EXPECT_EQ(payload.value("paymentStatus").toString(), "unpaid");
  EXPECT_EQ(payload.value("createdBy").toString(), "u1");
  EXPECT_EQ(payload.value("cashierName").toString(), "Nimal Perera");
  EXPECT_DOUBLE_EQ(s.stored().currentStock, 8.5);
  // The drain ran and found the back end still away.
  EXPECT_TRUE(testui::waitUntil([&] { return s.entry().value("lastError").isString(); }, 10000));
}

TEST(CartCheckout, RefusesSerialisedLinesWithoutTheirSerials) {
  CheckoutEnv s;
  PosProduct phone = s.stored();
  phone.name = QStringLiteral("Phone");
  phone.trackingMethod = QStringLiteral("SERIALIZED");
  s.cart().addProduct(phone, {.qty = 2});
  // One serial for a quantity of 2, which is the mismatch the message has to report.
  s.cart().updateItemSerials(s.cart().state().items[0].id, {"IMEI-1"});
  const auto result = tasktest::run(s.cart().checkout());
  const auto error = tasktest::errorAs<CartCheckoutError>(result.error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "Please scan exactly 2 serial number(s) for \"Phone\". Currently scanned: 1.");
  EXPECT_DOUBLE_EQ(s.stored().currentStock, 10);
  EXPECT_EQ(s.cart().state().items.size(), 1);
  // The refusal comes before any request, and the stock and the line are untouched, so the missing
  // serial can be scanned and the checkout tried again.
  EXPECT_EQ(s.env.backend.requests().size(), 0u);
}

TEST(CartCheckout, OverlappingCheckoutsSendOneSale) {
  CheckoutEnv s;
  auto answer = ReplyGate::make();
  s.env.backend.on("POST", "/api/v1/pos-sales", [answer](const RecordedRequest&) {
    ScriptedResponse r =
        ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", QJsonObject{{"saleNumber", "POS-9"}}}});
    // The gate keeps the first sale unanswered until both checkouts have been called; without it
    // the first might be finished before the second starts.
    r.gate = answer;
    return r;
  });
  s.fillRowThree();
  QCoro::Task<std::optional<CheckoutResult>> first = s.cart().checkout();
  QCoro::Task<std::optional<CheckoutResult>> second = s.cart().checkout();
  answer->open();
  const std::optional<CheckoutResult> a = awaitTask(std::move(first));
  const std::optional<CheckoutResult> b = awaitTask(std::move(second));
  ASSERT_TRUE(a);
  EXPECT_EQ(s.env.backend.count("POST", "/api/v1/pos-sales"), 1);
  // The second call gets the result of the first, local id included, and not an empty or a new
  // one.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->saleNumber, "POS-9");
  // A second deduction would leave 7 instead of 8.5.
  EXPECT_DOUBLE_EQ(s.stored().currentStock, 8.5);  // taken off once
}

TEST(CartCheckout, ARefusalOfTheSaleIsReportedAndNothingIsWritten) {
  CheckoutEnv s;
  s.env.backend.on("POST", "/api/v1/pos-sales",
                   [](const RecordedRequest&) { return ScriptedResponse::message(400, "Bank account is required"); });
  s.fillRowThree();
  // run() hands the exception back in result.error, so that its type and text can be checked.
  const auto result = tasktest::run(s.cart().checkout());
  const auto error = tasktest::errorAs<ApiException>(result.error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), "Bank account is required");
  EXPECT_TRUE(s.env.queue().isEmpty());
  EXPECT_DOUBLE_EQ(s.stored().currentStock, 10);
  EXPECT_EQ(s.cart().state().items.size(), 1);

  // A server fault, or an answer without the saved sale, is queued instead.
  s.env.backend.on("POST", "/api/v1/pos-sales", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  // The refused sale left the cart filled, so this checkout needs no new lines. The 200 reply has
  // no data to prove that the sale was saved, hence the queue.
  EXPECT_FALSE(awaitTask(s.cart().checkout()).value().synced);
  EXPECT_EQ(s.env.queue().length(), 1);
}

// Every failure of the connection or of the back end itself queues the sale;
// only a refusal of the sale is reported (above).
TEST(CartCheckout, EveryFailureOfTheConnectionOrTheBackEndQueuesTheSale) {
  // 401, 408 and 429 are 4xx codes like the 400 above, but they say nothing against the sale
  // itself, so they queue it. A reply cut off after its 201 leaves open whether the sale was
  // recorded, and is queued too.
  const struct {
    const char* name;
    ScriptedResponse reply;
  } cases[] = {
      {"500", ScriptedResponse::message(500, "Internal error")},
      {"503", ScriptedResponse::message(503, "Unavailable")},
      {"reply cut off after its 201 status line",
       ScriptedResponse::cutOff(201, R"({"success":true,"data":{"saleNumber":"X"}})", 8)},
      {"408", ScriptedResponse::message(408, "Request timeout")},
      {"401", ScriptedResponse::message(401, "Token expired")},
      {"429", ScriptedResponse::message(429, "Too many requests")},
  };
  for (const auto& c : cases) {
    // A new environment for each case, so a queue length of 1 means that this very reply queued
    // the sale.
    CheckoutEnv s;
    const ScriptedResponse reply = c.reply;
    s.env.backend.on("POST", "/api/v1/pos-sales", [reply](const RecordedRequest&) { return reply; });
    s.fillRowThree();
    const auto result = tasktest::run(s.cart().checkout());
    ASSERT_FALSE(result.error) << c.name << ": " << ErrorText::of(result.error).toStdString();
    // Two optionals lie inside each other, the outer from run() and the inner from checkout();
    // both must be filled before the result is read.
    ASSERT_TRUE(result.value && *result.value) << c.name;
    EXPECT_FALSE((*result.value)->synced) << c.name;
    EXPECT_EQ(s.env.queue().length(), 1) << c.name;
    EXPECT_TRUE(s.cart().state().items.isEmpty()) << c.name;
  }
}

// While a sale is being saved every change of a line is refused, not only
// adding: the bill recorded is the bill that was read.
TEST(CartCheckout, WhileASaleIsSavedNoLineChanges) {
  CheckoutEnv s;
  CartNotifier& cart = s.cart();
  PosProduct second = cart_test::item(QStringLiteral("B"), 250);
  second.barcode = QStringLiteral("4790001");
  // Stored as well as added to the cart, so that addByBarcode() has a product to find and would
  // change the cart if it were let through.
  s.env.hive->productsBox().putNow(second.serverId, second.toJson().toQJson());
  cart.addProduct(s.stored(), {.qty = 3});
  cart.addProduct(second);
  // Holding empties the cart, so the same two lines are added again afterwards. The kept id gives
  // resumeCart() a real cart to bring back.
  const QString held = awaitTask(cart.holdCart());
  cart.addProduct(s.stored(), {.qty = 3});
  cart.addProduct(second);
  // Joins the lines, the payment method and the id of the edited sale into one string, so that a
  // single comparison covers what the calls below could alter. Other fields, such as the discount
  // on the order, are not part of it.
  const auto fingerprint = [&cart] {
    OrderedJson lines = OrderedJson::array();
    for (const CartItem& line : cart.state().items) lines.append(line.toJson());
    return QString::fromUtf8(lines.toJson()) + cart.state().paymentMethod +
           cart.state().editingSaleId.value_or(QString());
  };

  using Change = std::function<void(CartNotifier&, const QString& first, const QString& last)>;
  // Each entry gets the ids of the first and the last line and uses what it needs. The arguments
  // differ from what the cart holds, such as quantity 7 against 3, so that a change let through
  // would show.
  const std::vector<std::pair<const char*, Change>> changes = {
      {"addProduct", [&](CartNotifier& c, auto&, auto&) { c.addProduct(second); }},
      {"addByBarcode", [](CartNotifier& c, auto&, auto&) { (void)awaitTask(c.addByBarcode("4790001", {})); }},
      {"updateQuantity", [](CartNotifier& c, auto& id, auto&) { c.updateQuantity(id, 7); }},
      {"updateQuantity to 0", [](CartNotifier& c, auto& id, auto&) { c.updateQuantity(id, 0); }},
      {"incrementQty", [](CartNotifier& c, auto& id, auto&) { c.incrementQty(id); }},
      {"decrementQty", [](CartNotifier& c, auto& id, auto&) { c.decrementQty(id); }},
      {"incrementLastItemQty", [](CartNotifier& c, auto&, auto&) { c.incrementLastItemQty(); }},
      {"decrementLastItemQty", [](CartNotifier& c, auto&, auto&) { c.decrementLastItemQty(); }},
      {"removeItem", [](CartNotifier& c, auto&, auto& id) { c.removeItem(id); }},
      {"updateUnitPrice", [](CartNotifier& c, auto& id, auto&) { c.updateUnitPrice(id, 10); }},
      {"splitItemToNewPrice", [](CartNotifier& c, auto&, auto& id) { c.splitItemToNewPrice(id, 10, 1); }},
      {"updateItemSerials", [](CartNotifier& c, auto& id, auto&) { c.updateItemSerials(id, {"SN-9"}); }},
      {"updateLineDiscount", [](CartNotifier& c, auto& id, auto&) { c.updateLineDiscount(id, 5); }},
      {"setPaymentMethod", [](CartNotifier& c, auto&, auto&) { c.setPaymentMethod(QStringLiteral("card")); }},
      {"cancelEditing", [](CartNotifier& c, auto&, auto&) { c.cancelEditing(); }},
      {"holdCart", [](CartNotifier& c, auto&, auto&) { (void)awaitTask(c.holdCart()); }},
      {"resumeCart", [&](CartNotifier& c, auto&, auto&) { awaitTask(c.resumeCart(held)); }},
      {"loadSaleForEditing", [](CartNotifier& c, auto&, auto&) { c.loadSaleForEditing(savedSale()); }},
  };

  // Keeps a checkout unfinished until release(). It must come after the cart has been filled,
  // since from here on lines are refused.
  cart_test::HeldCheckout saving(cart);
  ASSERT_TRUE(cart.state().isSaving);
  const QString before = fingerprint();
  const QString first = cart.state().items.first().id;
  const QString last = cart.state().items.last().id;
  for (const auto& [name, change] : changes) {
    // The changes run one after another on the same cart, and the check follows each one, so a
    // failure names the call that got through.
    change(cart, first, last);
    EXPECT_EQ(fingerprint(), before) << name;
  }
  EXPECT_TRUE(s.env.hive->heldCartsBox().get(held).has_value());  // not resumed

  // The held checkout ends without recording: the cart is open again.
  saving.release();
  ASSERT_TRUE(testui::waitUntil([&] { return !cart.state().isSaving; }));
  EXPECT_EQ(s.env.backend.count("POST", "/api/v1/pos-sales"), 0);
  // Shows that the lock is lifted, and also that the fingerprint does notice a changed quantity;
  // otherwise the loop above would prove nothing.
  cart.incrementQty(first);
  EXPECT_NE(fingerprint(), before);
}

TEST(CartCheckout, AFailedQueueWriteLeavesTheStockAndTheCart) {
  CheckoutEnv s;
  s.env.backend.stop();
  s.fillRowThree();
  // With the back end stopped and the queue's table gone, the sale can be kept nowhere. The stock
  // may therefore be taken off only after the queue write has succeeded; in the other order 8.5
  // and 2.5 would remain.
  cart_test::dropTable(*s.env.hive, "c_pos_un_synced_invoices");
  EXPECT_TRUE(tasktest::run(s.cart().checkout()).error);
  EXPECT_DOUBLE_EQ(s.stored().currentStock, 10);
  EXPECT_DOUBLE_EQ(s.stored().batches[0].stockLevel, 4);
  EXPECT_EQ(s.cart().state().items.size(), 1);
}

TEST(CartCheckout, AnAcceptedSaleIsDoneEvenWhenTheStockCannotBeWritten) {
  CheckoutEnv s;
  s.env.backend.onJson("POST", "/api/v1/pos-sales", 201,
                       QJsonObject{{"success", true}, {"data", QJsonObject{{"saleNumber", "POS-0043"}}}});
  s.fillRowThree();
  // Dropped only after the cart is filled, because fillRowThree() reads the product from this very
  // table.
  cart_test::dropTable(*s.env.hive, "c_pos_products");
  const std::optional<CheckoutResult> result = awaitTask(s.cart().checkout());
  ASSERT_TRUE(result);
  // The back end already has the sale. Reporting an error here would invite a second checkout of
  // the same goods, so the failed stock write must not change the result.
  EXPECT_TRUE(result->synced);
  EXPECT_EQ(result->saleNumber, "POS-0043");
  EXPECT_TRUE(s.cart().state().items.isEmpty());
  EXPECT_TRUE(s.env.queue().isEmpty());
}

TEST(CartEditing, AFailedEditIsQueuedAsAChangeAndKeepsItsLines) {
  CheckoutEnv s;
  s.env.backend.stop();
  s.cart().loadSaleForEditing(savedSale());
  const CartState& loaded = s.cart().state();
  ASSERT_TRUE(loaded.isEditing());
  ASSERT_EQ(loaded.items.size(), 2);
  EXPECT_EQ(loaded.items[0].serviceChargePercent, 10);
  EXPECT_EQ(loaded.items[0].serialNumbers, QStringList{"SN-1"});
  // The store has no product "ghost", so the line gets a made-up one, named after the line's title
  // and with a stock of 999.
  EXPECT_EQ(loaded.items[1].product.currentStock, 999);
  EXPECT_EQ(loaded.items[1].product.name, "Old cable");
  s.cart().incrementQty(loaded.items[0].id);  // 1 -> 2 of batch bA
  // The quantity is now 2, so a second serial goes with it.
  s.cart().updateItemSerials(s.cart().state().items[0].id, {"SN-1", "SN-2"});

  const std::optional<CheckoutResult> result = awaitTask(s.cart().checkout());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->edited);
  EXPECT_EQ(result->saleNumber, "POS-0007");
  const QJsonObject entry = s.entry();
  // The mark and the sale's id tell the queue that this is a change of S1 and not a new sale; the
  // number stays the one the sale already had.
  EXPECT_TRUE(entry.value("isEdit").toBool());
  EXPECT_EQ(entry.value("saleId").toString(), "S1");
  EXPECT_EQ(entry.value("saleNumber").toString(), "POS-0007");
  const QJsonObject payload = QJsonDocument::fromJson(entry.value("invoiceJson").toString().toUtf8()).object();
  EXPECT_TRUE(payload.contains("editedBy"));
  EXPECT_FALSE(payload.contains("createdBy"));
  // 2 x 1000 with no discount on the line, of which 10 % is 200: the charge is worked out again
  // for the new quantity.
  EXPECT_DOUBLE_EQ(payload.value("items").toArray()[0].toObject().value("serviceChargeAmount").toDouble(), 200);
  // One more unit of bA than before the edit; the made-up product stays out.
  EXPECT_DOUBLE_EQ(s.stored().batches[0].stockLevel, 3);
  EXPECT_FALSE(s.env.hive->productsBox().containsKey("ghost"));
}

TEST(CartEditing, AHeldEditResumesAsTheSameChange) {
  CheckoutEnv s;
  s.env.backend.onJson("PUT", "/api/v1/pos-sales/S1", 200, QJsonObject{{"success", true}, {"data", QJsonObject{}}});
  s.cart().loadSaleForEditing(savedSale());
  const QString holdId = awaitTask(s.cart().holdCart());
  // Holding also ends the edit in the open cart, so the next sale rung up there is a new one.
  EXPECT_FALSE(s.cart().state().isEditing());
  const QJsonObject record = s.env.hive->heldCartsBox().get(holdId)->toObject();
  EXPECT_EQ(record.value("editingSaleId").toString(), "S1");
  // Both original lines go into the hold, even though only one of them comes back as a cart line
  // below; they are restored as savedSaleItems.
  EXPECT_EQ(record.value("savedSaleItems").toArray().size(), 2);
  EXPECT_FALSE(record.contains("paymentMethod"));  // held under cash

  awaitTask(s.cart().resumeCart(holdId));
  ASSERT_TRUE(s.cart().state().isEditing());
  EXPECT_EQ(s.cart().state().editingSaleNumber, "POS-0007");
  EXPECT_EQ(s.cart().state().savedSaleItems.size(), 2);
  EXPECT_EQ(s.cart().state().items.size(), 1);  // the line of the lost product is dropped
  const std::optional<CheckoutResult> result = awaitTask(s.cart().checkout());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->synced);
  EXPECT_EQ(s.env.backend.count("PUT", "/api/v1/pos-sales/S1"), 1);
  // A resumed edit sent as a POST would record the sale a second time.
  EXPECT_EQ(s.env.backend.count("POST", "/api/v1/pos-sales"), 0);
}

}  // namespace

// A customer added while the back end was out of reach exists only on this
// device: the sale names it but sends no id the back end would refuse; a
// customer of the back end goes with its id.
TEST(CartCheckout, ACustomerKeptOnlyOnTheDeviceIsSentByNameWithoutAnId) {
  // The id "cust-demo-1" does not look like the 24 hex digits of the last case and is still sent:
  // an id is held back for being made on the device, not for its form.
  const struct {
    QString id;
    bool sendsId;
  } cases[] = {{PosCustomer::makeLocalId(), false},
               {QStringLiteral("cust-demo-1"), true},
               {QStringLiteral("65f1c0ffee0123456789abcd"), true}};
  for (const auto& c : cases) {
    CheckoutEnv s;
    s.env.backend.onJson("POST", "/api/v1/pos-sales", 201,
                         QJsonObject{{"success", true}, {"data", QJsonObject{{"saleNumber", "POS-0042"}}}});
    s.fillRowThree();
    PosCustomer ann;
    ann.serverId = c.id;
    ann.name = QStringLiteral("Ann");
    s.cart().setCustomer(ann);
    ASSERT_TRUE(awaitTask(s.cart().checkout()));
    const auto posts = s.env.backend.requestsTo("POST", "/api/v1/pos-sales");
    ASSERT_EQ(posts.size(), 1u);
    const QJsonObject body = posts[0].json().toObject();
    EXPECT_EQ(body.value("customerName").toString(), "Ann") << c.id.toStdString();
    if (c.sendsId) {
      EXPECT_EQ(body.value("customerId").toString(), c.id);
    } else {
      // The key is still sent, with null, just as for a walk-in customer; only the name tells the
      // two apart.
      EXPECT_TRUE(body.value("customerId").isNull()) << c.id.toStdString();
    }
  }
}
