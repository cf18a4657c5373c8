// The batch and price picker opened over a test page: merged batches, options
// chosen by key, typed prices, the single submit, the refresh limit against a
// slow test back end, and a failed add.

#include "features/pos/presentation/widgets/pos_screen/pos_batch_price_dialog.h"

#include "features/pos/presentation/providers/cart_notifier.h"

#include "pos_screen_test_support.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Goes through fromStored with the stored field names, so the tests' batches pass the model's own
// parser. Without an options argument the batch carries an empty list.
ProductBatchModel batch(const QString& id, const QString& number, double price, double stock,
                        const QJsonArray& options = {}) {
  return ProductBatchModel::fromStored(QJsonObject{{"_id", id},
                                                   {"batchNumber", number},
                                                   {"sellingPrice", price},
                                                   {"stockLevel", stock},
                                                   {"sellingOptions", options}});
}

// A batch as the back end sends it.
QJsonObject batchJson(const QString& id, const QString& number, double price, double stock) {
  // Builds the model and writes it back out, so a scripted reply has the field names and number
  // forms the model itself produces.
  return batch(id, number, price, stock).toJson().toQJson().toObject();
}

// What one call of the picker's callback passed on. The ids stay optional, so a test can tell an
// absent batch or code from an empty one.
struct Added {
  double price;
  std::optional<QString> batchId, batchNumber, code;
};

// One picker runs at a time: open starts it, add collects what it hands over, and wait fills the
// answer when it is done. Nothing here is reset between two calls of open, so a test that opens
// twice must clear the answer itself, or the second wait for it would end at once.
class PickerTest : public ::testing::Test {
 protected:
  // The root has to be shown, because the tests send keys to the focused dialog and a widget in a
  // hidden window does not get the focus.
  PickerTest() {
    auto* layout = new QVBoxLayout(fx.page);
    layout->addWidget(new QWidget);
    fx.root->show();
  }

  // Opens the picker for the product; its answer lands in `answer`.
  void open(PosProduct product) {
    // The lambda is no coroutine itself; it passes its values as arguments to the static add,
    // whose frame keeps its own copies. The last argument of the callback is not recorded.
    PosBatchPriceDialog::Callback callback = [this](double price, std::optional<QString> id, std::optional<QString> no,
                                                    std::optional<QString> code, double) {
      return add(this, Added{price, id, no, code});
    };
    // The task starts running here and is kept in the fixture while the test drives the event
    // loop. Page and container belong to fx and must outlive it.
    running = std::make_unique<QCoro::Task<>>(
        wait(this, PosBatchPriceDialog::show(fx.page, callback, product, *fx.container)));
  }
  static QCoro::Task<> add(PickerTest* self, Added added) {
    // Thrown inside the coroutine, so the error travels in the returned task and reaches whoever
    // awaits it, not the caller that merely creates the task.
    if (self->failAdds) throw std::runtime_error("Cart is locked");
    self->added.push_back(added);
    co_return;
  }
  // The answer is set after the dialog's task has finished, so has_value() doubles as the sign
  // that the picker is done, with true or false telling how it ended.
  static QCoro::Task<> wait(PickerTest* self, QCoro::Task<bool> shown) { self->answer = co_await std::move(shown); }
  PosBatchPriceDialog* dialog() {
    // The long limit is needed because show may first wait for fresh batches before any overlay
    // appears; the slow back end test below sees more than a second pass.
    EXPECT_TRUE(testui::waitUntil([&] { return fx.overlays->count() == 1; }, 5000));
    auto* d = qobject_cast<PosBatchPriceDialog*>(fx.overlays->topContent());
    // Keys sent before the dialog has the focus could miss it. ASSERT cannot be used in a function
    // that returns a value, so each caller checks the result for null.
    EXPECT_TRUE(d && testui::waitUntil([&] { return d->hasFocus(); }));
    return d;
  }
  // Texts come in the order findChildren meets the buttons, and the tests' at(0) and at(1) depend
  // on that order.
  static QStringList chipTexts(QWidget* d, const char* name) {
    QStringList out;
    for (auto* b : d->findChildren<QPushButton*>(name)) out << b->text();
    return out;
  }

  // Declared before the running task and so destroyed after it: the task refers to this fixture's
  // page and container.
  postest::PosScreenFixture fx;
  std::unique_ptr<QCoro::Task<>> running;
  std::optional<bool> answer;
  std::vector<Added> added;
  bool failAdds = false;
};

TEST_F(PickerTest, MergesBatchesOfOnePriceAndMarksTheFirstAsNext) {
  PosProduct p = postest::product("p1", "Charger", 100);
  // B1 and B2 share the price 100 and merge into one chip with 3 + 2 = 5 in stock. B3 stands alone
  // at 120, and B4 has no stock and gets no chip, which leaves two.
  p.batches = {batch("a", "B1", 100, 3), batch("b", "B2", 100.0, 2), batch("c", "B3", 120, 4), batch("d", "B4", 90, 0)};
  open(p);
  PosBatchPriceDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  const QStringList chips = chipTexts(d, "batchChip");
  ASSERT_EQ(chips.size(), 2);
  EXPECT_TRUE(chips.at(0).contains("FIFO NEXT"));
  EXPECT_TRUE(chips.at(0).contains("B1 (+1 batches) • 5 in stock"));
  EXPECT_TRUE(chips.at(1).contains("Rs. 120.00"));
  EXPECT_FALSE(chips.at(1).contains("FIFO NEXT"));
  EXPECT_EQ(d->priceField()->text(), "100.00");
  EXPECT_EQ(d->hintText(), "Keys 1-2 / ← →: Batch  •  Tab/W: Warranty Option  •  ↓: Custom MRP  •  ↵ Enter: Add");
  QTest::qWait(30);
  testui::saveScreenshot(fx.root.get(), "pos_picker_batches");

  // Arrow Left on the first wraps to the last; 1 comes back.
  QTest::keyClick(d, Qt::Key_Left);
  EXPECT_EQ(d->priceField()->text(), "120.00");
  QTest::keyClick(d, Qt::Key_1);
  EXPECT_EQ(d->priceField()->text(), "100.00");
  QTest::keyClick(d, Qt::Key_Return);
  // The second Enter follows directly on the first, before the answer is waited for. A single
  // entry in the added list shows that it did not add again.
  QTest::keyClick(d, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(*answer);
  ASSERT_EQ(added.size(), 1u);
  // A merged chip adds under the id of its first batch, here B1's, not B2's.
  EXPECT_EQ(added[0].batchId, "a");
  EXPECT_EQ(added[0].price, 100);
}

TEST_F(PickerTest, WarrantyOptionsByKeyAndATypedPriceThatMatchesNone) {
  // STD and W1Y make two chips, as OLD is inactive. W1Y has no label, so its chip text is made
  // from the warranty flag and the 365 days.
  const QJsonArray options{
      QJsonObject{{"code", "STD"}, {"label", "Without Warranty"}, {"price", 9500}},
      QJsonObject{{"code", "W1Y"}, {"price", 10500.0}, {"isWarrantyIncluded", true}, {"warrantyDurationDays", 365}},
      QJsonObject{{"code", "OLD"}, {"price", 9000}, {"isActive", false}}};
  PosProduct p = postest::product("p2", "Phone X", 9500);
  // The same options written with 10500 and 10500.0 merge.
  QJsonArray sameOptions = options;
  // toObject() returns a copy, so the changed option has to be put back into the array. The
  // original options keep their 10500.0.
  QJsonObject w = sameOptions[1].toObject();
  w["price"] = 10500;
  sameOptions[1] = w;
  p.batches = {batch("a", "B1", 9500, 1, options), batch("b", "B2", 9500, 1, sameOptions)};
  open(p);
  PosBatchPriceDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  // Both batches cost 9500 and their options are equal by value, so they merge although one price
  // was written as 10500.0 and the other as 10500.
  EXPECT_EQ(chipTexts(d, "batchChip").size(), 1);
  EXPECT_EQ(chipTexts(d, "optionChip").size(), 2);
  EXPECT_TRUE(chipTexts(d, "optionChip").at(1).contains("With Warranty (365 Days)"));
  EXPECT_EQ(d->priceField()->text(), "9500.00");
  EXPECT_EQ(d->selectedOptionCode(), "STD");
  QTest::keyClick(d, Qt::Key_W);
  EXPECT_EQ(d->priceField()->text(), "10500.00");
  QTest::qWait(30);
  testui::saveScreenshot(fx.root.get(), "pos_picker_options");
  // Tab goes on from the second option and wraps round to the first, back to 9500. The dialog
  // takes the key itself, so the focus does not move to another widget.
  QTest::keyClick(d, Qt::Key_Tab);
  EXPECT_EQ(d->priceField()->text(), "9500.00");
  EXPECT_TRUE(d->hasFocus());

  QTest::keyClick(d, Qt::Key_Down);
  ASSERT_TRUE(d->priceField()->hasFocus());
  // Reached by the keyboard, the price is replaced by what is typed, and only
  // an amount is taken.
  QTest::keyClicks(d->priceField(), "10500x");
  EXPECT_EQ(d->priceField()->text(), "10500");
  // The x is refused, and the remaining 10500 equals the price of W1Y, so typing a known price
  // selects its option.
  EXPECT_EQ(d->selectedOptionCode(), "W1Y");
  d->priceField()->selectAll();
  QTest::keyClicks(d->priceField(), "10000");
  // 10000 lies between 9500 and 10500 and equals neither, so no option stays selected.
  EXPECT_FALSE(d->selectedOptionCode().has_value());
  // The keypad's Enter is a different key code from Return and has to submit from within the price
  // field too.
  QTest::keyClick(d->priceField(), Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_TRUE(testui::waitUntil([&] { return answer.has_value(); }));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].price, 10000);
  // Even with no option selected the add carries a code, that of the first option, together with
  // the typed price.
  EXPECT_EQ(added[0].code, "STD");
}

TEST_F(PickerTest, OpensOnTheCachedBatchesWhenTheBackEndIsSlowAndKeepsFreshOnes) {
  // Slower than the wait for fresh batches: held until the back end stops.
  const std::shared_ptr<ReplyGate> slowBatches = ReplyGate::make();
  // The handler holds its own share of the gate, and the reply stays held for as long as the test
  // looks at this dialog.
  fx.backend.on("GET", "/api/v1/products/slow/batches", [slowBatches](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{batchJson("f", "F1", 777, 5)});
    r.gate = slowBatches;
    return r;
  });
  PosProduct slow = postest::product("slow", "Slow", 100);
  slow.batches = {batch("a", "B1", 150, 2), batch("b", "B2", 160, 2)};
  QElapsedTimer clock;
  clock.start();
  open(slow);
  ASSERT_TRUE(testui::waitUntil([&] { return fx.overlays->count() == 1; }, 5000));
  const qint64 openedAfter = clock.elapsed();
  // The opening must have waited for the fresh batches, but not for long: the bounds put it
  // between 1.4 and 1.99 seconds.
  EXPECT_GE(openedAfter, 1400);
  EXPECT_LT(openedAfter, 1990);
  // The shared dialog() helper is not used here, since it also waits for the focus and the time
  // had to be read as soon as the overlay was up.
  auto* d = qobject_cast<PosBatchPriceDialog*>(fx.overlays->topContent());
  ASSERT_NE(d, nullptr);
  // 150 is the cached price of B1; the held reply would have shown 777.
  EXPECT_EQ(d->priceField()->text(), "150.00");
  QTest::keyClick(d, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(*answer);
  EXPECT_TRUE(added.empty());

  // A quick reply with stock replaces the batches, in the dialog and the store.
  answer.reset();
  fx.backend.onJson("GET", "/api/v1/products/fast/batches", 200,
                    QJsonObject{{"data", QJsonArray{batchJson("f", "F1", 777, 5), batchJson("g", "G1", 1, 0)}}});
  PosProduct fast = postest::product("fast", "Fast", 100);
  fast.batches = {batch("a", "B1", 150, 2)};
  open(fast);
  d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->priceField()->text(), "777.00");
  const auto stored = PosProduct::fromJson(fx.hive->productsBox().get("fast")->toObject());
  // The reply had two batches, but G1 has no stock and is not stored. The cached B1 is gone as
  // well, so F1 alone remains.
  ASSERT_EQ(stored.batches.size(), 1);
  EXPECT_EQ(stored.batches.at(0).batchNumber, "F1");
  QTest::keyClick(d, Qt::Key_Escape);
}

TEST_F(PickerTest, AFailedAddIsReportedAndAnsweredFalse) {
  failAdds = true;
  PosProduct p = postest::product("p3", "Cable", 250);
  open(p);
  PosBatchPriceDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  // No batches: the price field with the product's price and the short hint.
  EXPECT_EQ(d->hintText(), "↵ Enter: Add to Cart  •  Esc: Cancel");
  EXPECT_EQ(d->priceField()->text(), "250.00");
  QTest::keyClick(d, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return answer.has_value(); }));
  // The user confirmed, yet the answer is false, because the add itself threw. The toast carries
  // the text of that exception.
  EXPECT_FALSE(*answer);
  EXPECT_EQ(postest::toastText(), "Error adding to cart: Cart is locked");
}

// A scanned product with several prices and no cached batches: the scan and
// the picker it opens read one answer of the back end and write the product
// once.
TEST_F(PickerTest, AMultiPriceScanWithoutCachedBatchesFetchesAndWritesOnce) {
  fx.backend.onJson("GET", "/api/v1/products/multi/batches", 200,
                    QJsonObject{{"data", QJsonArray{batchJson("a", "M1", 100, 3), batchJson("b", "M2", 120, 2)}}});
  PosProduct multi = postest::product("multi", "Multi", 100);
  multi.barcode = QStringLiteral("4790009000001");
  fx.put({multi});
  int writes = 0;
  // Connected after the product was put into the store, so the count is about the writes of the
  // scan. An event that names several keys counts once.
  QObject::connect(&fx.hive->productsBox(), &LocalCollection::changed, &fx.hive->productsBox(),
                   [&writes](const LocalStoreEvent& event) {
                     if (event.keys.contains(QStringLiteral("multi"))) ++writes;
                   });
  CartNotifier& cart = fx.container->read(cartNotifierProvider);
  PosBatchPriceDialog::Callback callback = [this](double price, std::optional<QString> id, std::optional<QString> no,
                                                  std::optional<QString> code, double) {
    return add(this, Added{price, id, no, code});
  };
  QWidget* page = fx.page;
  ProviderContainer* container = fx.container.get();
  // This lambda is a coroutine and reads its captures through the closure object, so the closure
  // is moved along into the scan and must live until they have been read.
  CartNotifier::MultiplePricesCallback picker = [page, callback, container](PosProduct product) -> QCoro::Task<> {
    QCoro::Task<bool> shown = PosBatchPriceDialog::show(page, callback, std::move(product), *container);
    co_await std::move(shown);
  };
  // Without captures on purpose: parameters are copied into the coroutine's frame, whereas
  // captures would die with the temporary lambda at the end of this statement.
  running =
      std::make_unique<QCoro::Task<>>([](CartNotifier* c, CartNotifier::MultiplePricesCallback p) -> QCoro::Task<> {
        QCoro::Task<bool> scan = c->addByBarcode(QStringLiteral("4790009000001"), std::move(p));
        co_await std::move(scan);
      }(&cart, std::move(picker)));
  PosBatchPriceDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(chipTexts(d, "batchChip").size(), 2);
  EXPECT_EQ(fx.backend.count("GET", "/api/v1/products/multi/batches"), 1);
  EXPECT_EQ(writes, 1);
  const auto stored = PosProduct::fromJson(fx.hive->productsBox().get("multi")->toObject());
  EXPECT_EQ(stored.batches.size(), 2);
  QTest::keyClick(d, Qt::Key_Escape);
  // The picker was opened by the scan and not by open(), so the fixture's answer stays empty and
  // the closed overlay is the sign to wait for.
  ASSERT_TRUE(testui::waitUntil([&] { return fx.overlays->count() == 0; }));
}

}  // namespace
